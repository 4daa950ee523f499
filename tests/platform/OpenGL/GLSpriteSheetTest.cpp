// test-labels: threads
// A sprite sheet from its files to the screen: the description and PNG are read by the texture
// manager, decoded by the loader thread with the real decoders, uploaded by the OpenGL listener,
// drawn as sprites through the render manager and read back from the window.
#include <gtest/gtest.h>

#include <epoxy/gl.h>

#include <memory>
#include <string>
#include <vector>

#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/Graphics/Management/Texture.h"
#include "Framework/NewFramework/Graphics/Management/TextureLoader.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Framework/NewFramework/Graphics/Render/RenderManager.h"
#include "Framework/NewFramework/Graphics/Render/RenderQueue.h"
#include "Framework/NewFramework/Graphics/Sprites/SpriteInfo.h"
#include "Framework/NewFramework/Platform/OpenGL/GLTextureLoader.h"
#include "Framework/NewFramework/Platform/OpenGL/OSXRenderLayer.h"
#include "tests/Framework/NewFramework/Graphics/GraphicsResources.h"
#include "tests/Support/ImageFiles.h"
#include "tests/platform/Support/GLTestWindow.h"

namespace
{
constexpr int kGLSpriteSheetWidth = 1024; // twice the 512 × 384 design
constexpr int kGLSpriteSheetHeight = 768;

const CRGBA kSheetBlack(0, 0, 0, 255);
const CRGBA kSheetRed(255, 0, 0, 255);
const CRGBA kSheetGreen(0, 255, 0, 255);

// The test's thread plays both sides: it records frames as the main thread does and performs the
// texture operations, uploads and draws as the render thread does, with the window's context
// current. The loader's own thread decodes.
class GLSpriteSheetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(window.Open(kGLSpriteSheetWidth, kGLSpriteSheetHeight), "");
        layer.LoadAPI(nullptr, window.view.GetRenderView());
        ASSERT_NE(layer.GetShaderManager(), nullptr);
        // The desktop game's class: images in "Tablet", at half a point per texel.
        CGlobalVariables::Instance()->deviceScale = DeviceScale_Tablet;
        CGlobalVariables::Instance()->maxTextureSize = 4096;
        loader.AddListener(&listener);
    }
    void TearDown() override { layer.EndThread(); }

    // A 4 × 4 sheet: red over blue on the left half, green over white on the right; the cells
    // are the two top quarters, so a mirrored or upside-down cell shows the wrong colour.
    void WriteSheet() const
    {
        SPngImage image;
        image.width = 4;
        image.height = 4;
        for (int y = 0; y < 4; ++y)
        {
            for (int x = 0; x < 4; ++x)
            {
                const bool top = y < 2;
                const bool left = x < 2;
                const std::vector<unsigned char> pixel = top ? (left ? std::vector<unsigned char>{255, 0, 0, 255}
                                                                     : std::vector<unsigned char>{0, 255, 0, 255})
                                                             : (left ? std::vector<unsigned char>{0, 0, 255, 255}
                                                                     : std::vector<unsigned char>{255, 255, 255, 255});
                image.rows.insert(image.rows.end(), pixel.begin(), pixel.end());
            }
        }
        resources.WriteFile("Assets/Textures/Tablet/tiles.png", EncodePng(image));
        resources.WriteFile("Assets/Textures/Tablet/tiles.xml",
                            R"(<SpriteInformation><FrameInformation name="tiles" type="png" texw="4" texh="4">)"
                            R"(<Cell name="red" x="0" y="0" w="2" h="2"/>)"
                            R"(<Cell name="green" x="2" y="0" w="2" h="2"/>)"
                            R"(</FrameInformation></SpriteInformation>)");
    }

    // The render thread's part between frames: swap the queue, carry out the load and unload
    // requests under the texture lock, and hand finished textures to the listener.
    void RunTextureOperations()
    {
        CRenderQueue* queue = CRenderQueue::GetSingletonPtr();
        queue->SwapBuffers();
        std::lock_guard<std::recursive_mutex> lock(textures.GetTextureMutex());
        std::vector<STextureOperation>& operations = queue->GetDrawTextureOperations();
        for (const STextureOperation& operation : operations)
        {
            const std::string& name = operation.Name();
            if (operation.type == TEXTURE_OP_LOAD)
            {
                textures.LoadTexture(name, TEXTURE_LOAD_QUEUED);
            }
            else if (operation.type == TEXTURE_OP_UNLOAD)
            {
                EXPECT_TRUE(textures.UnloadTexture(name)) << name;
            }
        }
        operations.clear();
        textures.Update(0.0);
    }

    // The colour of the back buffer at a design point; the window may have no alpha to read.
    static CRGBA PixelAt(float x, float y)
    {
        unsigned char rgba[4] = {};
        glReadPixels(static_cast<int>(x * 2.0f), kGLSpriteSheetHeight - 1 - static_cast<int>(y * 2.0f), 1, 1, GL_RGBA,
                     GL_UNSIGNED_BYTE, rgba);
        return CRGBA(rgba[0], rgba[1], rgba[2], 255);
    }

    CGraphicsResources resources; // first: it resets the render singletons before the rest
    CGLTestWindow window;
    OSXRenderLayer layer;
    GLTextureLoader listener;
    CTextureLoader loader{resources.FileIO()};
    CTextureManager textures{&loader, resources.FileIO()};
};
} // namespace

TEST_F(GLSpriteSheetTest, ASheetSpriteIsDecodedUploadedDrawnAndReadBack)
{
    WriteSheet();
    ASSERT_TRUE(textures.LoadTextureXMLFile(resources.WriteSheetList({"tiles"}), false));
    const SSpriteInfo* red = textures.GetSpriteInfoPtr("tiles", "red");
    const SSpriteInfo* green = textures.GetSpriteInfoPtr("tiles", "green");
    ASSERT_NE(red, nullptr);
    ASSERT_NE(green, nullptr);
    ASSERT_EQ(red->name, "red");
    ASSERT_EQ(green->name, "green");
    CTexture* texture = textures.GetTextureHandlePtr("tiles");
    ASSERT_NE(texture, nullptr);
    ASSERT_EQ(red->pTexture, texture);
    EXPECT_EQ(texture->m_eLoadState, LOAD_STATE_IDLE);

    // The first reference asks the render thread for the load; the loader thread decodes it and
    // the next passes upload it here.
    EXPECT_EQ(textures.IncTextureRefCount("tiles", "test"), 1);
    RunTextureOperations();
    while (loader.TexturesLoading())
        RunTextureOperations();
    RunTextureOperations();
    ASSERT_EQ(texture->m_eLoadState, LOAD_STATE_LOADED);
    const auto name = static_cast<GLuint>(texture->m_iPlatformData);
    ASSERT_TRUE(glIsTexture(name));
    EXPECT_EQ(texture->m_iWidth, 4);
    EXPECT_EQ(texture->m_iHeight, 4);
    EXPECT_EQ(texture->m_pPixelData, nullptr);
    EXPECT_TRUE(textures.IsTextureLoaded("tiles"));

    // A 2-texel cell at half a point per texel is 1 point; scaled up, each covers 60 × 60 points
    // around its position.
    CSprite redSprite(CVec2(128.0f, 192.0f), red, false);
    CSprite greenSprite(CVec2(384.0f, 192.0f), green, false);
    for (CSprite* sprite : {&redSprite, &greenSprite})
    {
        EXPECT_EQ(sprite->GetWH(), CVec2(1.0f, 1.0f));
        sprite->SetScale(60.0f, 60.0f);
        sprite->Draw(true);
    }
    CRenderManager::GetSingletonPtr()->EndFrame();
    CRenderQueue::GetSingletonPtr()->SwapBuffers();

    layer.BeginFrame();
    layer.Draw(CRenderQueue::GetSingletonPtr()->GetDrawOperations());
    // Within 15 points of a centre the samples fall between the cell's own texel centres; nearer
    // the edge the linear filter mixes in the neighbouring cell's texels.
    for (const CVec2& offset : {CVec2(0, 0), CVec2(-10, -10), CVec2(10, 10), CVec2(-10, 10), CVec2(10, -10)})
    {
        EXPECT_EQ(PixelAt(128 + offset.x, 192 + offset.y), kSheetRed) << offset.x << ", " << offset.y;
        EXPECT_EQ(PixelAt(384 + offset.x, 192 + offset.y), kSheetGreen) << offset.x << ", " << offset.y;
    }
    EXPECT_EQ(PixelAt(256, 192), kSheetBlack);
    EXPECT_EQ(PixelAt(128, 100), kSheetBlack);
    layer.EndFrame();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    // The last reference gives the texture back.
    EXPECT_EQ(textures.DecTextureRefCount("tiles", "test"), 0);
    RunTextureOperations();
    EXPECT_FALSE(glIsTexture(name));
    EXPECT_EQ(texture->m_iPlatformData, 0);
    EXPECT_FALSE(textures.IsTextureLoaded("tiles"));
}
