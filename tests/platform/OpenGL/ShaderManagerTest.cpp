#include <gtest/gtest.h>

#include <filesystem>

#include <epoxy/gl.h>

#include <map>
#include <queue>
#include <string>
#include <vector>

#include "BuildInfo.h"
#include "Framework/NewFramework/BaseApplication/BasePointers.h"
#include "Framework/NewFramework/Graphics/Render/RenderOperation.h"
#include "Framework/NewFramework/Graphics/Render/RenderQueue.h"
#include "Framework/NewFramework/Graphics/Render/RenderToTexture.h"
#include "Framework/NewFramework/Graphics/Shaders/BuiltInShaders.h"
#include "Framework/NewFramework/Graphics/Shaders/ShaderManager.h"
#include "Framework/NewFramework/IO/BaseFileIO.h"
#include "Framework/NewFramework/Platform/OpenGL/OSXRenderLayer.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"
#include "Framework/NewFramework/Platform/OSXFileIO.h"
#include "tests/Support/CaptureLog.h"
#include "tests/Support/ScopedEnv.h"
#include "tests/Support/TempDir.h"
#include "tests/platform/Support/GLTestWindow.h"

namespace
{
// Shader files in a temporary resource folder, read through the real file access.
class CShaderFiles
{
public:
    CShaderFiles() : m_env("KESH5_RESOURCES", m_root.Path().c_str())
    {
        m_root.WriteFile("Assets/.keep", "");
        m_pFileIO = std::make_unique<OSXFileIO>();
    }
    void Write(const std::string& name, const std::string& text) { m_root.WriteFile(name, text); }
    void RemoveAll() { std::filesystem::remove_all(m_root.Path() / "Assets/Shaders"); }
    CBaseFileIO* FileIO() { return m_pFileIO.get(); }

private:
    CTempDir m_root;
    CScopedEnv m_env;
    std::unique_ptr<CBaseFileIO> m_pFileIO;
};

const char* const kTintVert = "attribute vec4 Pos; uniform mat4 ModelViewProj; void main(void) { gl_Position = "
                              "ModelViewProj * Pos; }";
const char* const kTintFrag = "uniform vec4 Tint; void main(void) { gl_FragColor = Tint; }";
const char* const kPlainVert = "attribute vec4 Pos; void main(void) { gl_Position = Pos; }";

size_t Id(const char* name)
{
    return StringHelper::CalculateFNV(name);
}

class ShaderManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CRenderQueue::DestroySingleton();
        CRenderToTexture::DestroyInstance();
        ASSERT_EQ(window.Open(1024, 768), "");
        ASSERT_TRUE(window.view.MakeContextCurrent());
        pointers.m_pFileIO = files.FileIO();
        manager = std::make_unique<CShaderManager>(&pointers, "2.1");
    }
    void TearDown() override
    {
        manager.reset();
        window.view.ReleaseContext();
    }

    static GLint CurrentProgram()
    {
        GLint program = 0;
        glGetIntegerv(GL_CURRENT_PROGRAM, &program);
        return program;
    }

    CGLTestWindow window;
    CShaderFiles files;
    IBasePointers pointers;
    std::unique_ptr<CShaderManager> manager;
};
} // namespace

TEST_F(ShaderManagerTest, TheBuiltInShadersCompileAndKnowTheirUniforms)
{
    ASSERT_TRUE(manager->AddShader("default", c_sDefaultVertShader, c_sDefaultFragShader));
    ASSERT_TRUE(manager->AddShader("coloured", c_sColouredVertShader, c_sColouredFragShader));
    ASSERT_TRUE(manager->AddShader("overdraw", c_sOverdrawVertShader, c_sOverdrawFragShader));
    ASSERT_TRUE(manager->AddShader("default_premultiplyalpha", c_sDefaultPreMultiplyAlphaVertShader,
                                   c_sDefaultPreMultiplyAlphaFragShader));

    SShaderInfo* textured = manager->GetShader(Id("default"));
    ASSERT_NE(textured, nullptr);
    EXPECT_EQ(textured->name, "default");
    ASSERT_NE(textured->GetCommonParameter(COMMON_SHADER_PARAM_MODEL_VIEW_PROJ), nullptr);
    EXPECT_EQ(textured->GetCommonParameter(COMMON_SHADER_PARAM_MODEL_VIEW_PROJ)->byteSize, 64u);
    ASSERT_NE(textured->GetParameter(std::string("Texture")), nullptr);
    EXPECT_EQ(textured->GetParameter(Id("Texture")), textured->GetParameter(std::string("Texture")));
    EXPECT_EQ(glGetAttribLocation(textured->program, "TexCoordIn"), 3);
    EXPECT_EQ(glGetAttribLocation(textured->program, "SrcColour"), 1);
}

// The shaders the game ships as content compile, with the uniforms the text object, the
// greyed-out sprites and the locked cards' colourizing set.
TEST_F(ShaderManagerTest, TheShippedShadersCompileAndKnowTheirUniforms)
{
    CScopedEnv shipped("KESH5_RESOURCES", KESH5_RESOURCE_DIR);
    OSXFileIO shippedFiles;
    IBasePointers shippedPointers;
    shippedPointers.m_pFileIO = &shippedFiles;
    CShaderManager shippedManager(&shippedPointers, "2.1");

    const std::map<std::string, std::vector<std::string>> uniforms = {
        {"sdf_font", {"Texture", "ColourTop", "ColourBottom", "GradMarginTop", "GradMarginBottom"}},
        {"sdf_font_outline",
         {"Texture", "ColourTop", "ColourBottom", "GradMarginTop", "GradMarginBottom", "OutlineColour",
          "OutlineWidth"}},
        {"saturation_default_alpha", {"Texture", "saturation"}},
        {"colourize_single", {"Texture", "gradientColour"}},
        {"colourize_single_temp", {"Texture", "gradientColour"}}};
    CCaptureLog log;
    for (const auto& [name, parameters] : uniforms)
    {
        ASSERT_TRUE(shippedManager.AddShader(name)) << name;
        SShaderInfo* shader = shippedManager.GetShader(Id(name.c_str()));
        ASSERT_NE(shader, nullptr) << name;
        EXPECT_NE(shader->GetCommonParameter(COMMON_SHADER_PARAM_MODEL_VIEW_PROJ), nullptr) << name;
        for (const std::string& parameter : parameters)
            EXPECT_NE(shader->GetParameter(parameter), nullptr) << name << " " << parameter;
    }
    EXPECT_TRUE(log.lines.empty()) << log.lines.front();
}

TEST_F(ShaderManagerTest, AddingFromSourceAgainReplacesTheShader)
{
    ASSERT_TRUE(manager->AddShader("tint", kTintVert, kTintFrag));
    const GLuint first = manager->GetShader(Id("tint"))->program;
    ASSERT_TRUE(manager->AddShader("tint", kTintVert, kTintFrag));
    EXPECT_NE(manager->GetShader(Id("tint"))->program, first);
}

TEST_F(ShaderManagerTest, FilesAreReadOnceAndTheVersionedFileIsPreferred)
{
    files.Write("Assets/Shaders/tint.vert.2.1", kTintVert);
    files.Write("Assets/Shaders/tint.vert", "this does not compile");
    files.Write("Assets/Shaders/tint.frag", kTintFrag);

    ASSERT_TRUE(manager->AddShader("tint"));
    // Once added, the shader is not read again.
    files.RemoveAll();
    ASSERT_TRUE(manager->AddShader("tint"));
    EXPECT_NE(manager->GetShader(Id("tint"))->GetParameter(std::string("Tint")), nullptr);
}

TEST_F(ShaderManagerTest, AMissingFileIsReportedAndNothingIsAdded)
{
    CCaptureLog log;
    files.Write("Assets/Shaders/lonely.vert", kPlainVert);
    EXPECT_FALSE(manager->AddShader("lonely"));
    EXPECT_FALSE(manager->AddShader("absent"));
    EXPECT_EQ(manager->GetShader(Id("lonely")), nullptr);
    EXPECT_TRUE(log.HasLineEndingWith("Could not find fragment shader at path 'Assets/Shaders/lonely.frag'."));
    EXPECT_TRUE(log.HasLineEndingWith("Could not find vertex shader at path 'Assets/Shaders/absent.vert'."));
}

TEST_F(ShaderManagerTest, ACompileFailureIsAssertedAndNothingIsAdded)
{
    CCaptureLog log;
    EXPECT_FALSE(manager->AddShader("broken", "void main(void) { not glsl }", kTintFrag));
    EXPECT_EQ(manager->GetShader(Id("broken")), nullptr);
    bool asserted = false;
    for (const std::string& line : log.lines)
        asserted |= line.find("Shader problems for shader 'broken.vert'") != std::string::npos;
    EXPECT_TRUE(asserted);
}

TEST_F(ShaderManagerTest, SourcesWithPrecisionQualifiersCompile)
{
    const char* fragment = "uniform lowp vec4 Tint; void main(void) { highp vec4 c = Tint; gl_FragColor = c; }";
    EXPECT_TRUE(manager->AddShader("qualified", kTintVert, fragment));
}

TEST_F(ShaderManagerTest, AProgramWithoutTheMatrixHasNoCommonParameter)
{
    ASSERT_TRUE(manager->AddShader("plain", kPlainVert, "void main(void) { gl_FragColor = vec4(1.0); }"));
    EXPECT_EQ(manager->GetShader(Id("plain"))->GetCommonParameter(COMMON_SHADER_PARAM_MODEL_VIEW_PROJ), nullptr);
}

TEST_F(ShaderManagerTest, UsingAnUnknownShaderKeepsTheCurrentProgram)
{
    ASSERT_TRUE(manager->AddShader("tint", kTintVert, kTintFrag));
    ASSERT_TRUE(manager->UseShader(Id("tint")));
    const GLint program = CurrentProgram();

    CCaptureLog log;
    EXPECT_FALSE(manager->UseShader(Id("nothing")));
    EXPECT_EQ(CurrentProgram(), program);
    EXPECT_EQ(log.lines.size(), 1u);
}

TEST_F(ShaderManagerTest, AParameterSetWhileAnotherShaderIsInUseArrivesWhenItsShaderIsUsed)
{
    ASSERT_TRUE(manager->AddShader("tint", kTintVert, kTintFrag));
    ASSERT_TRUE(manager->AddShader("plain", kPlainVert, "void main(void) { gl_FragColor = vec4(1.0); }"));
    ASSERT_TRUE(manager->UseShader(Id("plain")));

    SShaderInfo* tint = manager->GetShader(Id("tint"));
    SShaderParameter* parameter = tint->GetParameter(std::string("Tint"));
    const float colour[4] = {0.25f, 0.5f, 0.75f, 1.0f};
    parameter->SetValue(colour, sizeof(colour), 0);
    float sent[4] = {};
    glGetUniformfv(tint->program, parameter->location, sent);
    EXPECT_EQ(sent[0], 0.0f);

    ASSERT_TRUE(manager->UseShader(Id("tint")));
    glGetUniformfv(tint->program, parameter->location, sent);
    EXPECT_EQ(sent[1], 0.5f);
    EXPECT_FALSE(parameter->changed);
}
