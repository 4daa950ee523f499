#include "Framework/NewFramework/Graphics/Shaders/ShaderManager.h"

#include <memory>

#include <epoxy/gl.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "Framework/NewFramework/Analytics/REZodedudad.h"
#include "Framework/NewFramework/Analytics/REZodedudadData.h"
#include "Framework/NewFramework/BaseApplication/BasePointers.h"
#include "Framework/NewFramework/Debug/BRAssert.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/IO/BaseFileIO.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"

const char* const CShaderManager::g_attribute_names[13] = {
    "Pos",         "SrcColour",   "Normal",      "TexCoordIn",  "TexCoord1In",   "TexCoord2In", "TexCoord3In",
    "TexCoord4In", "TexCoord5In", "TexCoord6In", "TexCoord7In", "MatrixIndices", "BoneWeights"};

namespace
{
// The uniform names of eCommonShaderParams.
const char* const g_CommonShaderParams[COMMON_SHADER_PARAM_COUNT] = {"ModelViewProj"};

const char* const kShaderFolder = "Assets/Shaders/";

// Desktop GLSL has no precision qualifiers; sources written with them compile once these are
// defined away.
const char* const kPrecisionDefines = "#define lowp\n\t\t\t#define mediump\n\t\t\t#define highp\n";

size_t HashName(const std::string& name)
{
    return StringHelper::CalculateFNV(name.c_str(), 2166136261ull, 16777619ull);
}

void ReportShaderError(const char* type, const std::string& name, const std::string& info)
{
    REZodedudadData data("ShaderError");
    data.AddPair("type", type);
    data.AddPair("name", name);
    data.AddPair("info", info);
    REZodedudad::Instance()->SendDataEvent(data, true, AnalyticsEventGroups::Framework, 2);
}
} // namespace

SShaderParameter::SShaderParameter(int32_t location_, uint32_t type_, int32_t count_, uint32_t byteSize_)
    : location(location_), type(type_), count(count_), value(std::calloc(std::max<uint32_t>(byteSize_, 1), 1)),
      byteSize(byteSize_)
{
}

SShaderParameter::~SShaderParameter()
{
    std::free(value);
}

void SShaderParameter::SetValue(const void* data, unsigned int size, unsigned int offset)
{
    if (!data || size == 0)
        return;
    if (offset >= byteSize)
    {
        LOG_ERROR("Shader parameter write at offset %u is past its %u bytes", offset, byteSize);
        return;
    }
    if (static_cast<uint64_t>(offset) + size > byteSize)
    {
        LOG_ERROR("Shader parameter write of %u bytes at offset %u is cut to its %u bytes", size, offset, byteSize);
        size = byteSize - offset;
    }

    unsigned char* target = static_cast<unsigned char*>(value) + offset;
    if (std::memcmp(target, data, size) == 0)
        return;
    std::memcpy(target, data, size);
    changed = true;
}

SShaderParameter* SShaderInfo::GetParameter(const std::string& parameterName) const
{
    auto it = parametersByName.find(parameterName);
    return it == parametersByName.end() ? nullptr : it->second;
}

SShaderParameter* SShaderInfo::GetParameter(size_t hash) const
{
    auto it = parametersByHash.find(hash);
    return it == parametersByHash.end() ? nullptr : it->second;
}

SShaderParameter* SShaderInfo::GetCommonParameter(eCommonShaderParams which) const
{
    if (which < 0 || which >= COMMON_SHADER_PARAM_COUNT)
        return nullptr;
    return commonParameters[which];
}

CShaderManager::CShaderManager(IBasePointers* pointers, const std::string& version)
    : m_pBasePointers(pointers), m_pFileIO(pointers ? pointers->m_pFileIO : nullptr), m_version(version)
{
}

CShaderManager::~CShaderManager() = default;

bool CShaderManager::ReadSource(const std::string& path, std::string& text) const
{
    if (!m_pFileIO)
        return false;
    // A source written for this GL version wins over the plain one.
    for (const std::string& name : {path + "." + m_version, path})
    {
        if (!m_pFileIO->FileExists(name, m_pFileIO->m_assetPolicy))
            continue;
        std::unique_ptr<IFile> file(m_pFileIO->OpenFile(name, m_pFileIO->m_assetPolicy, eFileOpenMode_Read));
        if (file && file->ReadString(text))
            return true;
    }
    return false;
}

bool CShaderManager::AddShader(const std::string& name)
{
    if (GetShader(HashName(name)))
        return true;

    const std::string vertexPath = kShaderFolder + name + ".vert";
    std::string vertexSource;
    if (!ReadSource(vertexPath, vertexSource))
    {
        LOG_ERROR("Could not find vertex shader at path '%s'.", vertexPath.c_str());
        return false;
    }

    const std::string fragmentPath = kShaderFolder + name + ".frag";
    std::string fragmentSource;
    if (!ReadSource(fragmentPath, fragmentSource))
    {
        LOG_ERROR("Could not find fragment shader at path '%s'.", fragmentPath.c_str());
        return false;
    }

    return AddShader(name, vertexSource, fragmentSource);
}

bool CShaderManager::AddShader(const std::string& name, const std::string& vertexSource,
                               const std::string& fragmentSource)
{
    // Compile both stages.
    const GLuint vertexShader = CompileShader(name + ".vert", GL_VERTEX_SHADER, vertexSource);
    if (vertexShader == 0)
        return false;
    const GLuint fragmentShader = CompileShader(name + ".frag", GL_FRAGMENT_SHADER, fragmentSource);
    if (fragmentShader == 0)
        return false;

    // Link with the attribute names at their fixed locations.
    const GLuint program = glCreateProgram();
    glAttachShader(program, vertexShader);
    glAttachShader(program, fragmentShader);
    for (GLuint location = 0; location < 13; ++location)
        glBindAttribLocation(program, location, g_attribute_names[location]);
    glLinkProgram(program);
    GLint linked = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);

    // A failed link is reported.
    if (linked != GL_TRUE)
    {
        char log[256] = {};
        glGetProgramInfoLog(program, sizeof(log), nullptr, log);
        ReportShaderError("link", name, log);
        LOG_ERROR("%s", log);
        return false;
    }

    // Every active uniform gets a CPU copy.
    auto info = std::make_unique<SShaderInfo>();
    info->program = program;
    info->name = name;
    info->id = HashName(name);

    GLint uniformCount = 0;
    glGetProgramiv(program, GL_ACTIVE_UNIFORMS, &uniformCount);
    for (GLint i = 0; i < uniformCount; ++i)
    {
        char uniformName[256] = {};
        GLint size = 0;
        GLenum type = 0;
        glGetActiveUniform(program, static_cast<GLuint>(i), 255, nullptr, &size, &type, uniformName);
        const GLint location = glGetUniformLocation(program, uniformName);
        auto parameter = std::make_unique<SShaderParameter>(location, type, size, GetParameterSize(type, size));
        info->parametersByName[uniformName] = parameter.get();
        info->parametersByHash[HashName(uniformName)] = parameter.get();
        info->parameters.push_back(std::move(parameter));
    }

    // Store it, replacing a shader of the same name.
    info->commonParameters[COMMON_SHADER_PARAM_MODEL_VIEW_PROJ] =
        info->GetParameter(std::string(g_CommonShaderParams[COMMON_SHADER_PARAM_MODEL_VIEW_PROJ]));
    m_shaders[info->id] = std::move(info);
    return true;
}

unsigned int CShaderManager::CompileShader(const std::string& name, unsigned int type, const std::string& source)
{
    // A shader object.
    const GLuint shader = glCreateShader(type);
    if (shader == 0)
    {
        LOG_ERROR("glCreateShader returned 0.");
        const GLenum error = glGetError();
        if (error != GL_NO_ERROR)
            LOG_ERROR("GL error: %x\n", error);
        return 0;
    }

    // Precision qualifiers defined away unless the source does it itself.
    std::string text = source;
    if (text.find("#define lowp") == std::string::npos)
        text = kPrecisionDefines + text;

    // Compile.
    const char* sources[1] = {text.c_str()};
    glShaderSource(shader, 1, sources, nullptr);
    glCompileShader(shader);
    GLint compiled = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);

    // A failed compile is reported.
    if (compiled != GL_TRUE)
    {
        char log[1024] = {};
        glGetShaderInfoLog(shader, sizeof(log), nullptr, log);
        ReportShaderError("compile", name, log);
        const std::string message = StringHelper::Format("Shader problems for shader '%s':\n%s", name.c_str(), log);
        BR_ASSERT(false, message.c_str());
        return 0;
    }
    return shader;
}

SShaderInfo* CShaderManager::GetShader(size_t id) const
{
    auto it = m_shaders.find(id);
    return it == m_shaders.end() ? nullptr : it->second.get();
}

bool CShaderManager::UseShader(size_t id)
{
    SShaderInfo* shader = GetShader(id);
    if (!shader)
    {
        LOG_ERROR("Tried to use nonexistant shader id '%lu'.", static_cast<unsigned long>(id));
        return false;
    }
    glUseProgram(shader->program);
    CommitVariableChanges(shader);
    return true;
}

void CShaderManager::CommitVariableChanges(SShaderInfo* shader)
{
    if (!shader)
        return;
    for (const std::unique_ptr<SShaderParameter>& parameter : shader->parameters)
    {
        if (!parameter->changed)
            continue;
        SetParameter(parameter.get());
        parameter->changed = false;
    }
}

void CShaderManager::SetParameter(const SShaderParameter* parameter)
{
    const GLint location = parameter->location;
    const GLsizei count = parameter->count;
    const void* value = parameter->value;
    switch (parameter->type)
    {
    case GL_INT:
    case GL_BOOL:
    case GL_SAMPLER_2D:
    case GL_SAMPLER_CUBE:
        glUniform1iv(location, count, static_cast<const GLint*>(value));
        break;
    case GL_FLOAT:
        glUniform1fv(location, count, static_cast<const GLfloat*>(value));
        break;
    case GL_FLOAT_VEC2:
        glUniform2fv(location, count, static_cast<const GLfloat*>(value));
        break;
    case GL_INT_VEC2:
    case GL_BOOL_VEC2:
        glUniform2iv(location, count, static_cast<const GLint*>(value));
        break;
    case GL_FLOAT_VEC3:
        glUniform3fv(location, count, static_cast<const GLfloat*>(value));
        break;
    case GL_INT_VEC3:
    case GL_BOOL_VEC3:
        glUniform3iv(location, count, static_cast<const GLint*>(value));
        break;
    case GL_FLOAT_VEC4:
        glUniform4fv(location, count, static_cast<const GLfloat*>(value));
        break;
    case GL_INT_VEC4:
    case GL_BOOL_VEC4:
        glUniform4iv(location, count, static_cast<const GLint*>(value));
        break;
    case GL_FLOAT_MAT2:
        glUniformMatrix2fv(location, count, GL_FALSE, static_cast<const GLfloat*>(value));
        break;
    case GL_FLOAT_MAT3:
        glUniformMatrix3fv(location, count, GL_FALSE, static_cast<const GLfloat*>(value));
        break;
    case GL_FLOAT_MAT4:
        glUniformMatrix4fv(location, count, GL_FALSE, static_cast<const GLfloat*>(value));
        break;
    default:
        LOG_ERROR("Unknown shader parameter type %lu", static_cast<unsigned long>(parameter->type));
        break;
    }
}

unsigned int CShaderManager::GetParameterSize(unsigned int type, int count)
{
    unsigned int bytes = 0;
    switch (type)
    {
    case GL_INT:
    case GL_BOOL:
    case GL_SAMPLER_2D:
    case GL_SAMPLER_CUBE:
    case GL_FLOAT:
        bytes = 4;
        break;
    case GL_FLOAT_VEC2:
    case GL_INT_VEC2:
    case GL_BOOL_VEC2:
        bytes = 8;
        break;
    case GL_FLOAT_VEC3:
    case GL_INT_VEC3:
    case GL_BOOL_VEC3:
        bytes = 12;
        break;
    case GL_FLOAT_VEC4:
    case GL_INT_VEC4:
    case GL_BOOL_VEC4:
    case GL_FLOAT_MAT2:
        bytes = 16;
        break;
    case GL_FLOAT_MAT3:
        bytes = 36;
        break;
    case GL_FLOAT_MAT4:
        bytes = 64;
        break;
    default:
        LOG_ERROR("Unknown shader parameter type %lu", static_cast<unsigned long>(type));
        return 0;
    }
    return count > 0 ? static_cast<unsigned int>(count) * bytes : 0;
}
