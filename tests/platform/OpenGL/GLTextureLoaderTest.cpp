// test-labels: threads
#include <gtest/gtest.h>

#include <epoxy/gl.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <queue>
#include <string>
#include <vector>

#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/Graphics/Management/Texture.h"
#include "Framework/NewFramework/Graphics/Management/TextureLoader.h"
#include "Framework/NewFramework/Graphics/Render/RenderBatch.h"
#include "Framework/NewFramework/Graphics/Render/RenderOperation.h"
#include "Framework/NewFramework/Graphics/Render/RenderQueue.h"
#include "Framework/NewFramework/Graphics/Render/RenderSystem.h"
#include "Framework/NewFramework/Graphics/Render/RenderToTexture.h"
#include "Framework/NewFramework/Graphics/Render/VertexTypes.h"
#include "Framework/NewFramework/Platform/OSXFileIO.h"
#include "Framework/NewFramework/Platform/OpenGL/GLTextureLoader.h"
#include "Framework/NewFramework/Platform/OpenGL/OSXRenderLayer.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"
#include "tests/Support/CaptureLog.h"
#include "tests/Support/FakeTextureDecoders.h"
#include "tests/Support/ScopedEnv.h"
#include "tests/Support/TempDir.h"
#include "tests/platform/Support/GLTestWindow.h"

namespace
{
constexpr int kGLTextureLoaderWidth = 1024; // twice the 512 × 384 design
constexpr int kGLTextureLoaderHeight = 768;

using Bytes = std::vector<unsigned char>;

// The listener on the test's thread, where the render layer made the window's context current.
class GLTextureLoaderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CRenderQueue::DestroySingleton();
        CRenderToTexture::DestroyInstance();
        CGlobalVariables::DestroyInstance();
        ASSERT_EQ(window.Open(kGLTextureLoaderWidth, kGLTextureLoaderHeight), "");
        layer.LoadAPI(nullptr, window.view.GetRenderView());
        ASSERT_NE(layer.GetShaderManager(), nullptr);
        m_bSavedFlags = CRenderSystem::m_bFlags;
        CGlobalVariables::Instance()->maxTextureSize = 4096;
    }
    void TearDown() override
    {
        CRenderSystem::m_bFlags = m_bSavedFlags;
        layer.EndThread();
        CRenderQueue::DestroySingleton();
        CRenderToTexture::DestroyInstance();
        CGlobalVariables::DestroyInstance();
    }

    // A texture of the kind whose pixel block repeats one pixel's bytes.
    static std::unique_ptr<CTexture> Texture(eTextureType type, int width, int height, const Bytes& pixel)
    {
        auto texture = std::make_unique<CTexture>();
        texture->m_sName = "test";
        texture->m_eType = type;
        texture->m_iWidth = width;
        texture->m_iHeight = height;
        if (pixel.size() == 3)
            texture->m_eSourceFormat = texture->m_eTargetFormat = PIXEL_FORMAT_RGB_888;
        auto* block = static_cast<unsigned char*>(std::malloc(pixel.size() * static_cast<size_t>(width * height)));
        for (int i = 0; i < width * height; ++i)
            std::memcpy(block + pixel.size() * static_cast<size_t>(i), pixel.data(), pixel.size());
        texture->ReplacePixelData(block);
        return texture;
    }

    static GLuint NameOf(const CTexture& texture) { return static_cast<GLuint>(texture.m_iPlatformData); }

    static GLint LevelParameter(GLuint name, GLenum parameter)
    {
        GLint value = -1;
        glBindTexture(GL_TEXTURE_2D, name);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, parameter, &value);
        return value;
    }
    static GLint Parameter(GLuint name, GLenum parameter)
    {
        GLint value = -1;
        glBindTexture(GL_TEXTURE_2D, name);
        glGetTexParameteriv(GL_TEXTURE_2D, parameter, &value);
        return value;
    }
    // The RGBA bytes of one texel of the OpenGL texture.
    static Bytes TexelOf(GLuint name, int x, int y)
    {
        const GLint width = LevelParameter(name, GL_TEXTURE_WIDTH);
        const GLint height = LevelParameter(name, GL_TEXTURE_HEIGHT);
        Bytes all(static_cast<size_t>(width * height * 4));
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, all.data());
        const auto offset = static_cast<long>((y * width + x) * 4);
        return Bytes(all.begin() + offset, all.begin() + offset + 4);
    }
    static void Delete(const CTexture& texture)
    {
        const GLuint name = NameOf(texture);
        glDeleteTextures(1, &name);
    }

    CGLTestWindow window;
    OSXRenderLayer layer;
    GLTextureLoader listener;
    CFakeTextureDecoders decoders;
    bool m_bSavedFlags = false;
};
} // namespace

TEST_F(GLTextureLoaderTest, APngTextureIsUploadedAtItsSizeOrTheNextPowersOfTwo)
{
    const struct
    {
        bool npot;
        GLint width;
        GLint height;
    } cases[] = {{false, 128, 64}, {true, 100, 60}};
    for (const auto& c : cases)
    {
        CRenderSystem::m_bFlags = c.npot;
        auto texture = Texture(TEXTURE_TYPE_PNG, 100, 60, {10, 20, 30, 40});
        listener.TextureEvent(TEXTURE_LOADED, texture.get());

        const GLuint name = NameOf(*texture);
        ASSERT_TRUE(glIsTexture(name)) << c.npot;
        EXPECT_EQ(LevelParameter(name, GL_TEXTURE_WIDTH), c.width);
        EXPECT_EQ(LevelParameter(name, GL_TEXTURE_HEIGHT), c.height);
        EXPECT_EQ(TexelOf(name, 0, 0), (Bytes{10, 20, 30, 40}));
        EXPECT_EQ(TexelOf(name, 99, 59), (Bytes{10, 20, 30, 40}));
        EXPECT_EQ(texture->m_iWidth, 100);
        EXPECT_EQ(texture->m_iHeight, 60);
        EXPECT_EQ(texture->m_pPixelData, nullptr);
        EXPECT_EQ(Parameter(name, GL_TEXTURE_MIN_FILTER), GL_LINEAR);
        EXPECT_EQ(Parameter(name, GL_TEXTURE_MAG_FILTER), GL_LINEAR);
        Delete(*texture);
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(GLTextureLoaderTest, AnOversizedPngIsLoggedAndStillUploadedWhileAJpgIsNotLogged)
{
    CGlobalVariables::Instance()->maxTextureSize = 64;
    const struct
    {
        eTextureType type;
        bool npot;
        const char* message; // empty: none
    } cases[] = {
        {TEXTURE_TYPE_PNG, true, "texture \"test\" has too large dimensions of (100, 60), max is (64, 64)"},
        {TEXTURE_TYPE_PNG, false, "texture \"test\" has too large dimensions of (128, 64), max is (64, 64)"},
        {TEXTURE_TYPE_JPG, true, ""},
        {TEXTURE_TYPE_JPG, false, ""},
    };
    for (const auto& c : cases)
    {
        CRenderSystem::m_bFlags = c.npot;
        CCaptureLog log;
        auto texture = Texture(c.type, 100, 60, c.type == TEXTURE_TYPE_JPG ? Bytes{1, 2, 3} : Bytes{1, 2, 3, 4});
        listener.TextureEvent(TEXTURE_LOADED, texture.get());
        if (*c.message)
            EXPECT_TRUE(log.HasLineEndingWith(c.message)) << c.message;
        else
            EXPECT_TRUE(log.lines.empty());
        EXPECT_GE(LevelParameter(NameOf(*texture), GL_TEXTURE_WIDTH), 100);
        EXPECT_EQ(TexelOf(NameOf(*texture), 0, 0),
                  c.type == TEXTURE_TYPE_JPG ? (Bytes{1, 2, 3, 255}) : (Bytes{1, 2, 3, 4}));
        Delete(*texture);
    }
}

TEST_F(GLTextureLoaderTest, OnlyWrapOneRepeats)
{
    const struct
    {
        int wrap;
        GLint expected;
    } cases[] = {{1, GL_REPEAT}, {0, GL_CLAMP_TO_EDGE}, {2, GL_CLAMP_TO_EDGE}};
    for (const auto& c : cases)
    {
        auto texture = Texture(TEXTURE_TYPE_PNG, 2, 2, {0, 0, 0, 255});
        texture->m_iWrap = c.wrap;
        listener.TextureEvent(TEXTURE_LOADED, texture.get());
        EXPECT_EQ(Parameter(NameOf(*texture), GL_TEXTURE_WRAP_S), c.expected) << c.wrap;
        EXPECT_EQ(Parameter(NameOf(*texture), GL_TEXTURE_WRAP_T), c.expected) << c.wrap;
        Delete(*texture);
    }
}

TEST_F(GLTextureLoaderTest, ConvertedPixelsAreUploadedInTheTargetFormat)
{
    CRenderSystem::m_bFlags = true;
    // 2 × 2 images: each row of two-byte pixels is four bytes, as the upload's alignment wants.
    decoders.SetConversion(PIXEL_FORMAT_RGBA_8888, PIXEL_FORMAT_RGB_565,
                           Bytes{0x00, 0xF8, 0x00, 0xF8, 0x00, 0xF8, 0x00, 0xF8});
    decoders.SetConversion(PIXEL_FORMAT_RGBA_8888, PIXEL_FORMAT_GA_88, Bytes{100, 200, 100, 200, 100, 200, 100, 200});
    const struct
    {
        eTextureType type;
        ePixelFormat source;
        ePixelFormat target;
        Bytes pixel;
        Bytes expected; // the texel read back as RGBA
        GLint alphaBits;
    } cases[] = {
        // The red of 0xF800; RGB has no alpha of its own.
        {TEXTURE_TYPE_PNG, PIXEL_FORMAT_RGBA_8888, PIXEL_FORMAT_RGB_565, {1, 2, 3, 4}, {255, 0, 0, 255}, 0},
        // Read back as RGBA, luminance comes out in red alone.
        {TEXTURE_TYPE_PNG, PIXEL_FORMAT_RGBA_8888, PIXEL_FORMAT_GA_88, {1, 2, 3, 4}, {100, 0, 0, 200}, 8},
        {TEXTURE_TYPE_JPG, PIXEL_FORMAT_RGBA_8888, PIXEL_FORMAT_RGB_565, {1, 2, 3, 4}, {255, 0, 0, 255}, 0},
        // No conversion exists for these: the source pixels go up in the source format.
        {TEXTURE_TYPE_PNG, PIXEL_FORMAT_RGB_888, PIXEL_FORMAT_RGBA_4444, {7, 8, 9}, {7, 8, 9, 255}, 0},
        {TEXTURE_TYPE_PNG, PIXEL_FORMAT_RGBA_8888, PIXEL_FORMAT_RGBA_5551, {7, 8, 9, 10}, {7, 8, 9, 10}, 8},
    };
    for (const auto& c : cases)
    {
        auto texture = Texture(c.type, c.pixel.size() == 3 ? 4 : 2, 2, c.pixel);
        texture->m_eSourceFormat = c.source;
        texture->m_eTargetFormat = c.target;
        listener.TextureEvent(TEXTURE_LOADED, texture.get());
        EXPECT_EQ(TexelOf(NameOf(*texture), 1, 1), c.expected) << c.source << " to " << c.target;
        EXPECT_EQ(LevelParameter(NameOf(*texture), GL_TEXTURE_ALPHA_SIZE) > 0, c.alphaBits > 0)
            << c.source << " to " << c.target;
        ASSERT_FALSE(decoders.Conversions().empty());
        EXPECT_EQ(decoders.Conversions().back(),
                  (std::vector<unsigned int>{static_cast<unsigned int>(c.source), static_cast<unsigned int>(c.target),
                                             static_cast<unsigned int>(texture->m_iWidth), 2u}));
        EXPECT_EQ(texture->m_pPixelData, nullptr);
        Delete(*texture);
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(GLTextureLoaderTest, SameFormatsAreNotConverted)
{
    auto texture = Texture(TEXTURE_TYPE_PNG, 2, 2, {1, 2, 3, 4});
    listener.TextureEvent(TEXTURE_LOADED, texture.get());
    EXPECT_TRUE(decoders.Conversions().empty());
    Delete(*texture);
}

TEST_F(GLTextureLoaderTest, APvrTextureGetsANameButNoImage)
{
    for (bool keep : {false, true})
    {
        auto texture = Texture(TEXTURE_TYPE_PVR, 8, 8, {1});
        texture->m_bKeepPixelData = keep;
        listener.TextureEvent(TEXTURE_LOADED, texture.get());
        EXPECT_TRUE(glIsTexture(NameOf(*texture)));
        EXPECT_EQ(LevelParameter(NameOf(*texture), GL_TEXTURE_WIDTH), 0);
        EXPECT_EQ(texture->m_pPixelData != nullptr, keep);
        Delete(*texture);
    }
}

TEST_F(GLTextureLoaderTest, AnEmptyTextureIsAllocatedAtItsSizeOrTheNextPowersOfTwo)
{
    const struct
    {
        bool npot;
        GLint width;
        GLint height;
    } cases[] = {{false, 64, 32}, {true, 33, 17}};
    for (const auto& c : cases)
    {
        CRenderSystem::m_bFlags = c.npot;
        CTexture texture;
        texture.m_eType = TEXTURE_TYPE_EMPTY;
        texture.m_iWidth = 33;
        texture.m_iHeight = 17;
        listener.TextureEvent(TEXTURE_LOADED, &texture);
        EXPECT_EQ(LevelParameter(NameOf(texture), GL_TEXTURE_WIDTH), c.width);
        EXPECT_EQ(LevelParameter(NameOf(texture), GL_TEXTURE_HEIGHT), c.height);
        Delete(texture);
    }
}

TEST_F(GLTextureLoaderTest, AnUpdateUploadsTheWholeBlockAsRgbaBytes)
{
    auto texture = Texture(TEXTURE_TYPE_PNG, 2, 2, {1, 1, 1, 1});
    texture->m_bKeepPixelData = true;
    listener.TextureEvent(TEXTURE_LOADED, texture.get());
    // The formats say RGB; the block is taken as RGBA anyway.
    texture->m_eSourceFormat = texture->m_eTargetFormat = PIXEL_FORMAT_RGB_888;
    const Bytes changed = {50, 60, 70, 80};
    for (int i = 0; i < 4; ++i)
        std::memcpy(texture->m_pPixelData + i * 4, changed.data(), 4);
    listener.TextureEvent(TEXTURE_UPDATED, texture.get());
    EXPECT_EQ(TexelOf(NameOf(*texture), 1, 1), changed);
    EXPECT_TRUE(decoders.Conversions().empty());
    Delete(*texture);
}

TEST_F(GLTextureLoaderTest, AKeptBlockSurvivesTheUploadAndTheUnload)
{
    auto texture = Texture(TEXTURE_TYPE_PNG, 2, 2, {1, 2, 3, 4});
    texture->m_bKeepPixelData = true;
    unsigned char* block = texture->m_pPixelData;
    listener.TextureEvent(TEXTURE_LOADED, texture.get());
    EXPECT_EQ(texture->m_pPixelData, block);
    const GLuint name = NameOf(*texture);
    listener.TextureEvent(TEXTURE_UNLOADED, texture.get());
    EXPECT_EQ(texture->m_pPixelData, block);
    EXPECT_FALSE(glIsTexture(name));
    EXPECT_EQ(texture->m_iPlatformData, 0);
}

TEST_F(GLTextureLoaderTest, UnloadingDeletesOnlyTheTexturesOwnName)
{
    CCaptureLog log;
    CTexture never; // never uploaded: nothing to delete, nothing to say
    listener.TextureEvent(TEXTURE_UNLOADED, &never);
    EXPECT_TRUE(log.lines.empty());

    CTexture stale;
    stale.m_sName = "stale";
    stale.m_iPlatformData = 987654;
    stale.ReplacePixelData(static_cast<unsigned char*>(std::malloc(4)));
    listener.TextureEvent(TEXTURE_UNLOADED, &stale);
    EXPECT_TRUE(log.HasLineEndingWith("Invalid Texture ID - BAD TIMES! stale"));
    EXPECT_EQ(stale.m_iPlatformData, 0);
    EXPECT_EQ(stale.m_pPixelData, nullptr);

    // After an unload the fallback's name shows; a second unload must leave that texture alone.
    auto fallback = Texture(TEXTURE_TYPE_PNG, 1, 1, {0, 0, 0, 255});
    listener.TextureEvent(TEXTURE_LOADED, fallback.get());
    auto texture = Texture(TEXTURE_TYPE_PNG, 1, 1, {9, 9, 9, 255});
    texture->m_pFallbackTexture = fallback.get();
    listener.TextureEvent(TEXTURE_LOADED, texture.get());
    const GLuint own = NameOf(*texture);
    listener.TextureEvent(TEXTURE_UNLOADED, texture.get());
    EXPECT_FALSE(glIsTexture(own));
    EXPECT_EQ(texture->m_iPlatformData, fallback->m_iPlatformData);
    listener.TextureEvent(TEXTURE_UNLOADED, texture.get());
    EXPECT_TRUE(glIsTexture(NameOf(*fallback)));
    EXPECT_EQ(log.lines.size(), 1u);
    Delete(*fallback);
}

TEST_F(GLTextureLoaderTest, OtherEventsChangeNothing)
{
    for (eTextureLoaderEvent event : {TEXTURES_FINISHED, TEXTURE_FAILED, TEXTURE_ALREADY_LOADED})
    {
        auto texture = Texture(TEXTURE_TYPE_PNG, 1, 1, {1, 2, 3, 4});
        unsigned char* block = texture->m_pPixelData;
        listener.TextureEvent(event, texture.get());
        EXPECT_EQ(texture->m_pPixelData, block) << event;
        EXPECT_EQ(texture->m_iPlatformData, 0) << event;
    }
    listener.TextureEvent(TEXTURES_FINISHED, nullptr);
}

TEST_F(GLTextureLoaderTest, ATextureDecodedOnTheLoaderThreadIsUploadedDrawnAndDeletedOnUnload)
{
    CTempDir root;
    CScopedEnv resources("KESH5_RESOURCES", root.Path().c_str());
    root.WriteFile("Assets/halves.png", "image");
    OSXFileIO fileIO;
    // Left texel red, right texel green.
    decoders.SetImage("Assets/halves.png", {2, 1, {255, 0, 0, 255, 0, 255, 0, 255}, 0, 0});
    CTexture texture;
    texture.m_sName = "halves";
    texture.m_sFile = "Assets/halves.png";

    CTextureLoader loader(&fileIO);
    loader.AddListener(&listener);
    loader.AddTextureToLoad(&texture);
    // This thread plays the render thread: deliveries upload here, where the context is current.
    while (loader.TexturesLoading())
        loader.Process();
    loader.Process();
    ASSERT_EQ(texture.m_eLoadState, LOAD_STATE_LOADED);
    const GLuint name = NameOf(texture);
    ASSERT_TRUE(glIsTexture(name));
    EXPECT_EQ(texture.m_pPixelData, nullptr);

    const CRGBA white(255, 255, 255, 255);
    IRenderBatch batch(STexturedVertex::VertexFormat, RENDER_MODE_TEXTURED, PRIMITIVE_TRIANGLES);
    const STexturedVertex vertices[6] = {
        {100, 100, white, 0, 0}, {300, 100, white, 1, 0}, {300, 200, white, 1, 1},
        {300, 200, white, 1, 1}, {100, 200, white, 0, 1}, {100, 100, white, 0, 0},
    };
    batch.AddVertexData(vertices, 6);
    RenderOperationQueue operations;
    operations.push(SRenderOperation{SSetShaderOp{StringHelper::CalculateFNV("default")}});
    operations.push(SRenderOperation{SBindTextureOp{&texture, 0}});
    operations.push(SRenderOperation{SDrawBatchOp{&batch}});

    layer.BeginFrame();
    layer.Draw(&operations);
    unsigned char left[4] = {};
    unsigned char right[4] = {};
    // Design points (125, 150) and (275, 150), in window pixels with the origin at the bottom.
    glReadPixels(250, kGLTextureLoaderHeight - 1 - 300, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, left);
    glReadPixels(550, kGLTextureLoaderHeight - 1 - 300, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, right);
    layer.EndFrame();
    EXPECT_EQ((Bytes{left[0], left[1], left[2]}), (Bytes{255, 0, 0}));
    EXPECT_EQ((Bytes{right[0], right[1], right[2]}), (Bytes{0, 255, 0}));

    texture.m_eLoadState = LOAD_STATE_UNLOADED;
    EXPECT_TRUE(loader.UnloadTexture(&texture));
    EXPECT_FALSE(glIsTexture(name));
    EXPECT_EQ(texture.m_iPlatformData, 0);
}
