#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class CBaseFileIO;
class IBasePointers;

// The uniforms every shader may have and the render layer sets itself.
enum eCommonShaderParams
{
    COMMON_SHADER_PARAM_MODEL_VIEW_PROJ = 0,
    COMMON_SHADER_PARAM_COUNT
};

// One active uniform with a CPU copy of its value, sent to OpenGL only when it changed.
struct SShaderParameter
{
    SShaderParameter(int32_t location, uint32_t type, int32_t count, uint32_t byteSize);
    ~SShaderParameter();
    SShaderParameter(const SShaderParameter&) = delete;
    SShaderParameter& operator=(const SShaderParameter&) = delete;

    // Writes size bytes at byte offset of the value and marks it changed if they differ. A write
    // that would run past the value is cut to fit and logged; one that starts past it is refused.
    void SetValue(const void* data, unsigned int size, unsigned int offset);

    int32_t location;
    uint32_t type; // the OpenGL uniform type
    int32_t count; // array size reported by OpenGL
    void* value;   // byteSize bytes from calloc
    uint32_t byteSize;
    bool changed = false;
};

// One linked program and its uniforms.
struct SShaderInfo
{
    SShaderParameter* GetParameter(const std::string& name) const;
    SShaderParameter* GetParameter(size_t hash) const;
    SShaderParameter* GetCommonParameter(eCommonShaderParams which) const;

    uint32_t program = 0;
    std::string name;
    size_t id = 0;
    std::unordered_map<std::string, SShaderParameter*> parametersByName;
    std::unordered_map<size_t, SShaderParameter*> parametersByHash;
    SShaderParameter* commonParameters[COMMON_SHADER_PARAM_COUNT] = {};
    std::vector<std::unique_ptr<SShaderParameter>> parameters; // owns what the maps point to
};

// Compiles and links GLSL programs, keeps them by shader id (the 32-bit FNV-1a hash of the name)
// and holds a CPU copy of every uniform, so values can be set at any time and reach OpenGL only
// when they changed and the shader is in use. Render thread only; the render layer owns it.
class CShaderManager
{
public:
    // version: the OpenGL version as "major.minor", which picks version-specific source files.
    CShaderManager(IBasePointers* pointers, const std::string& version);
    virtual ~CShaderManager();
    CShaderManager(const CShaderManager&) = delete;
    CShaderManager& operator=(const CShaderManager&) = delete;

    // Reads "Assets/Shaders/<name>.vert" and ".frag" (preferring "<file>.<version>") and adds the
    // shader; true at once when a shader of that name exists.
    bool AddShader(const std::string& name);
    // Compiles and links; replaces a shader of the same name.
    bool AddShader(const std::string& name, const std::string& vertexSource, const std::string& fragmentSource);
    // A shader object, or 0 after reporting the compile log.
    unsigned int CompileShader(const std::string& name, unsigned int type, const std::string& source);

    SShaderInfo* GetShader(size_t id) const;
    // Selects the program and sends its changed parameters; false for an unknown id.
    bool UseShader(size_t id);
    // Sends every changed parameter of the shader (which must be the program in use).
    void CommitVariableChanges(SShaderInfo* shader);
    static void SetParameter(const SShaderParameter* parameter);
    // Bytes of count elements of an OpenGL uniform type; 0 (logged) for an unknown type.
    static unsigned int GetParameterSize(unsigned int type, int count);

    // The vertex attribute names bound to locations 0 to 12 before every link.
    static const char* const g_attribute_names[13];

    const std::string& GetVersion() const { return m_version; }

private:
    // Reads a shader source file, preferring the variant for this OpenGL version.
    bool ReadSource(const std::string& path, std::string& text) const;

    IBasePointers* m_pBasePointers;
    CBaseFileIO* m_pFileIO;
    std::string m_version;
    std::map<size_t, std::unique_ptr<SShaderInfo>> m_shaders;
};
