// test-labels: threads
// The shipped maps as a side draws them: each half loads through the game's map, its sheet is
// decoded by the loader thread and uploaded, its props are drawn in the map's passes into a real
// window, and the window is read back. Setting KESH5_MAP_SCREENSHOTS to a folder saves the frames
// there as PNG files, to look at.
#include <gtest/gtest.h>

#include <epoxy/gl.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "BuildInfo.h"
#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/BaseApplication/LegacyFeatures.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Graphics/Management/ImageDecoders.h"
#include "Framework/NewFramework/Graphics/Management/Texture.h"
#include "Framework/NewFramework/Graphics/Management/TextureLoader.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Framework/NewFramework/Graphics/Render/RenderManager.h"
#include "Framework/NewFramework/Graphics/Render/RenderQueue.h"
#include "Framework/NewFramework/Graphics/Render/RenderSystem.h"
#include "Framework/NewFramework/Graphics/Sprites/SpriteInfo.h"
#include "Framework/NewFramework/Platform/OSXFileIO.h"
#include "Framework/NewFramework/Platform/OpenGL/GLTextureLoader.h"
#include "Framework/NewFramework/Platform/OpenGL/OSXRenderLayer.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Managers/PathManager.h"
#include "Game/Managers/RoundManager.h"
#include "Game/Managers/TowerManager.h"
#include "Game/Objects/Maps/Map.h"
#include "Game/Objects/Maps/Masks/MapMask.h"
#include "Game/Objects/Maps/Props/PropManager.h"
#include "tests/Framework/NewFramework/Graphics/Render/RenderTestSupport.h"
#include "tests/Support/CaptureLog.h"
#include "tests/Support/ImageFiles.h"
#include "tests/Support/ScopedEnv.h"
#include "tests/platform/Support/GLTestWindow.h"

namespace
{
constexpr int kMapDrawWidth = 1024; // twice the 512 × 384 design
constexpr int kMapDrawHeight = 768;
// Each side's half of the design screen, meeting in the middle, from the top: the map is centred
// on its side's half.
constexpr float kMapDrawMiddle = 256.0f;
constexpr float kMapDrawHalfWidth = 240.0f;

// Every map of the pack's level folder.
std::vector<std::string> ShippedMapNames()
{
    std::vector<std::string> names;
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::path(KESH5_RESOURCE_DIR) / "Assets/JSON/LevelDefinitions";
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
    {
        if (it->is_directory())
            names.push_back(it->path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

struct SMapDrawRGB
{
    int r = 0;
    int g = 0;
    int b = 0;
    bool Near(const SMapDrawRGB& other, int tolerance) const
    {
        return std::abs(r - other.r) <= tolerance && std::abs(g - other.g) <= tolerance &&
               std::abs(b - other.b) <= tolerance;
    }
    bool operator<(const SMapDrawRGB& other) const
    {
        return r != other.r ? r < other.r : (g != other.g ? g < other.g : b < other.b);
    }
};

// A frame read back from the window, rows from the top.
struct SMapFrame
{
    std::vector<unsigned char> rgba;
    SMapDrawRGB At(float x, float y) const
    {
        const int px = static_cast<int>(x * 2.0f);
        const int py = static_cast<int>(y * 2.0f);
        const size_t at = (static_cast<size_t>(py) * kMapDrawWidth + static_cast<size_t>(px)) * 4;
        return {rgba[at], rgba[at + 1], rgba[at + 2]};
    }
};

// One map half's own managers, lent to a pointer bag while its map loads, as a side's are.
struct SMapHalf
{
    explicit SMapHalf(CGameSystemPointers& bag) : bag(bag)
    {
        bag.m_pEventManager = &events;
        bag.m_pRoundManager = &rounds;
        bag.m_pPathManager = &paths;
        bag.m_pTowerManager = &towers;
        paths.SetGameSystemPointers(&bag);
        towers.SetGameSystemPointers(&bag);
        map = std::make_unique<CMap>(&bag);
    }
    ~SMapHalf()
    {
        map.reset();
        bag.m_pEventManager = nullptr;
        bag.m_pRoundManager = nullptr;
        bag.m_pPathManager = nullptr;
        bag.m_pTowerManager = nullptr;
    }
    SMapHalf(const SMapHalf&) = delete;
    SMapHalf& operator=(const SMapHalf&) = delete;

    CGameSystemPointers& bag;
    CEventManager events;
    CRoundManager rounds;
    CPathManager paths;
    CTowerManager towers;
    std::unique_ptr<CMap> map;
};

// The test's thread plays both the main thread (loading, recording draws) and the render thread
// (texture operations, uploads, drawing) with the window's context current; the loader's own
// thread decodes.
class MapDrawingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetGlobals();
        ASSERT_EQ(window.Open(kMapDrawWidth, kMapDrawHeight), "");
        layer.LoadAPI(nullptr, window.view.GetRenderView());
        ASSERT_NE(layer.GetShaderManager(), nullptr);
        CGlobalVariables::Instance()->deviceScale = DeviceScale_Tablet;
        CGlobalVariables::Instance()->maxTextureSize = 4096;
        loader.AddListener(&listener);
        ASSERT_TRUE(textures.LoadTextureXMLFile("Assets/Textures/SpriteInfo.xml", false));
        bag.m_pFileIO = &fileIO;
        bag.m_pTextureManager = &textures;
    }
    void TearDown() override
    {
        layer.EndThread();
        bag.Nullify();
    }
    ~MapDrawingTest() override
    {
        ResetGlobals();
        CLogging::DestroySingleton();
    }

    static void ResetGlobals()
    {
        ResetRenderSingletons();
        LegacyFeatures::ResetForTests();
        CRenderSystem::m_bFlags = false;
    }

    void RunTextureOperations()
    {
        CRenderQueue* queue = CRenderQueue::GetSingletonPtr();
        queue->SwapBuffers();
        std::lock_guard<std::recursive_mutex> lock(textures.GetTextureMutex());
        std::vector<STextureOperation>& operations = queue->GetDrawTextureOperations();
        for (const STextureOperation& operation : operations)
        {
            if (operation.type == TEXTURE_OP_LOAD)
                textures.LoadTexture(operation.Name(), TEXTURE_LOAD_QUEUED);
            else if (operation.type == TEXTURE_OP_UNLOAD)
                textures.UnloadTexture(operation.Name());
        }
        operations.clear();
        textures.Update(0.0);
    }

    // Uploads the sheet as the match's first use of it does; false when it does not load.
    bool UseSheet(const std::string& name)
    {
        textures.IncTextureRefCount(name, "test");
        RunTextureOperations();
        while (loader.TexturesLoading())
            RunTextureOperations();
        RunTextureOperations();
        CTexture* texture = textures.GetTextureHandlePtr(name);
        return texture != nullptr && texture->m_eLoadState == LOAD_STATE_LOADED;
    }

    void ReleaseSheet(const std::string& name)
    {
        textures.DecTextureRefCount(name, "test");
        RunTextureOperations();
    }

    // Records what draw() draws, has the render layer draw it and reads the window back.
    template <typename Draw> SMapFrame Render(Draw draw)
    {
        draw();
        CRenderManager::GetSingletonPtr()->EndFrame();
        CRenderQueue::GetSingletonPtr()->SwapBuffers();
        layer.BeginFrame();
        layer.Draw(CRenderQueue::GetSingletonPtr()->GetDrawOperations());
        SMapFrame frame;
        frame.rgba.resize(static_cast<size_t>(kMapDrawWidth) * kMapDrawHeight * 4);
        std::vector<unsigned char> rows(frame.rgba.size());
        glReadPixels(0, 0, kMapDrawWidth, kMapDrawHeight, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
        const size_t stride = static_cast<size_t>(kMapDrawWidth) * 4;
        for (int y = 0; y < kMapDrawHeight; ++y)
            std::memcpy(frame.rgba.data() + static_cast<size_t>(y) * stride,
                        rows.data() + static_cast<size_t>(kMapDrawHeight - 1 - y) * stride, stride);
        layer.EndFrame();
        return frame;
    }

    static void SaveScreenshot(const SMapFrame& frame, const std::string& name)
    {
        const char* folder = std::getenv("KESH5_MAP_SCREENSHOTS");
        if (folder == nullptr || *folder == '\0')
            return;
        SPngImage image;
        image.width = kMapDrawWidth;
        image.height = kMapDrawHeight;
        image.rows = frame.rgba;
        for (size_t i = 3; i < image.rows.size(); i += 4)
            image.rows[i] = 255;
        std::ofstream out(std::filesystem::path(folder) / (name + ".png"), std::ios::binary);
        out << EncodePng(image);
    }

    CScopedEnv shippedPack{"KESH5_RESOURCES", KESH5_RESOURCE_DIR};
    OSXFileIO fileIO;
    CGLTestWindow window;
    OSXRenderLayer layer;
    GLTextureLoader listener;
    CTextureLoader loader{&fileIO};
    CTextureManager textures{&loader, &fileIO};
    CGameSystemPointers bag{IBasePointers()};
};

// The page of a sheet as the loader reads it, RGBA rows from the top.
struct SMapPage
{
    std::vector<unsigned char> rgba;
    int width = 0;
    int height = 0;
    SMapDrawRGB At(int x, int y) const
    {
        const size_t at = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
        return {rgba[at], rgba[at + 1], rgba[at + 2]};
    }
};

bool DecodeMapPage(OSXFileIO& fileIO, const std::string& file, SMapPage& page)
{
    unsigned int format = 0;
    unsigned int size = 0;
    unsigned char* pixels = DecodeImageFile(&fileIO, TEXTURE_TYPE_PNG, file, fileIO.m_assetPolicy, &page.width,
                                            &page.height, &format, &size);
    if (pixels == nullptr)
        return false;
    page.rgba.assign(pixels, pixels + static_cast<size_t>(page.width) * static_cast<size_t>(page.height) * 4);
    std::free(pixels);
    return true;
}
} // namespace

TEST_F(MapDrawingTest, EveryShippedHalfDrawsItsBackgroundOverItsMaskAndItsDecorationsOverThat)
{
    const std::vector<std::string> names = ShippedMapNames();
    ASSERT_NE(std::find(names.begin(), names.end(), "park"), names.end());
    for (const std::string& name : names)
    {
        for (const CMap::eSide side : {CMap::Side_Left, CMap::Side_Right})
        {
            const std::string half = name + (side == CMap::Side_Left ? "_left" : "_right");
            SCOPED_TRACE(half);
            SMapHalf map(bag);
            RectStruct bounds;
            bounds.minX = side == CMap::Side_Left ? kMapDrawMiddle - kMapDrawHalfWidth : kMapDrawMiddle;
            bounds.maxX = bounds.minX + kMapDrawHalfWidth;
            bounds.maxY = g_fMapHeight;
            {
                CCaptureLog log;
                ASSERT_TRUE(map.map->Load(name, CMap::LoadFlag_NewGame, bounds, side, true));
                EXPECT_TRUE(log.lines.empty()) << log.lines.front();
            }
            const CPropManager* props = map.map->GetProps();
            ASSERT_NE(props->GetSprite(), nullptr);
            const auto& parts = props->GetSprite()->GetParts();
            ASSERT_GT(parts.size(), 1u) << "a background and decorations";

            // The background is the first part, in the background pass, a cell of the map's sheet.
            CSprite* background = parts.front();
            ASSERT_NE(props->GetPartLayerBits(background) & CPropManager::Layer_Background, 0u);
            const SSpriteInfo* cell = background->GetSpriteInfoStruct();
            ASSERT_NE(cell, nullptr);
            ASSERT_EQ(cell->pTexture, textures.GetTextureHandlePtr(name));
            ASSERT_TRUE(UseSheet(name));

            // The frame of every pass of the map (which places the parts), then the background alone.
            const SMapFrame drawn = Render(
                [&]
                {
                    map.map->DrawUnderlay();
                    map.map->DrawBackground();
                    map.map->DrawMidlay();
                    map.map->DrawOverlay();
                    map.map->DrawObjectOverlay();
                });
            const SMapFrame bare = Render([&] { background->Draw(true); });
            // A second later, stepped as a side steps its map: the decorations have moved on.
            SGameTime step;
            step.fDeltaTime = 0.1f;
            for (int i = 0; i < 10; ++i)
                map.map->Process(step);
            const SMapFrame later = Render(
                [&]
                {
                    map.map->DrawBackground();
                    map.map->DrawMidlay();
                });
            SaveScreenshot(drawn, half);
            EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

            // The background lies over the mask cell for cell: at every sampled cell the window
            // shows the page's texel of that cell (or one beside it, as the filter blends).
            SMapPage page;
            ASSERT_TRUE(DecodeMapPage(fileIO, "Assets/Textures/Tablet/" + name + ".png", page));
            const float scale = CTextureManager::GetSpriteScale(CTextureManager::GetTextureSize());
            const int cellX = static_cast<int>(cell->fX / scale);
            const int cellY = static_cast<int>(cell->fY / scale);
            const CMapMask& mask = *map.map->GetMask();
            const CVec2 origin = mask.GetOrigin();
            std::map<SMapDrawRGB, int> pathColours;
            std::map<SMapDrawRGB, int> landColours;
            int misplaced = 0;
            std::string firstMisplaced;
            for (uint32_t y = 2; y + 2 < mask.GetHeight(); y += 9)
            {
                for (uint32_t x = 2; x + 2 < mask.GetWidth(); x += 9)
                {
                    const SMapDrawRGB shown =
                        bare.At(origin.x + static_cast<float>(x) + 0.25f, origin.y + static_cast<float>(y) + 0.25f);
                    bool found = false;
                    for (int dy = -1; dy <= 1 && !found; ++dy)
                    {
                        for (int dx = -1; dx <= 1 && !found; ++dx)
                            found = page.At(cellX + 2 * static_cast<int>(x) + dx, cellY + 2 * static_cast<int>(y) + dy)
                                        .Near(shown, 8);
                    }
                    if (!found && misplaced++ == 0)
                        firstMisplaced = std::to_string(x) + ", " + std::to_string(y);
                    const unsigned int bits = mask.GetCell(x, y);
                    if (bits == CMapMask::Mask_Path || bits == (CMapMask::Mask_Path | CMapMask::Mask_Blocked))
                        ++pathColours[shown];
                    else if (bits == 0)
                        ++landColours[shown];
                }
            }
            EXPECT_EQ(misplaced, 0) << "the first cell not showing its texel: " << firstMisplaced;

            // The road shows: its commonest colour is not the ground's.
            ASSERT_FALSE(pathColours.empty());
            ASSERT_FALSE(landColours.empty());
            const auto commonest = [](const std::map<SMapDrawRGB, int>& colours)
            {
                auto best = colours.begin();
                for (auto it = colours.begin(); it != colours.end(); ++it)
                    best = it->second > best->second ? it : best;
                return best->first;
            };
            EXPECT_FALSE(commonest(pathColours).Near(commonest(landColours), 24));

            // Every tree (the midlay's parts) is drawn over the background near its foot, and sways.
            int trees = 0;
            for (CSprite* part : parts)
            {
                if ((props->GetPartLayerBits(part) & CPropManager::Layer_Midlay) == 0)
                    continue;
                ++trees;
                const CVec2 foot = props->GetSprite()->GetXY() + part->GetXY();
                bool shown = false;
                bool swayed = false;
                for (float dy = -36.0f; dy <= 0.0f; dy += 1.0f)
                {
                    for (float dx = -14.0f; dx <= 14.0f; dx += 1.0f)
                    {
                        const float px = std::max(0.0f, std::min(511.0f, foot.x + dx));
                        const float py = std::max(0.0f, std::min(383.0f, foot.y + dy));
                        shown = shown || !bare.At(px, py).Near(drawn.At(px, py), 8);
                        swayed = swayed || !later.At(px, py).Near(drawn.At(px, py), 8);
                    }
                }
                EXPECT_TRUE(shown) << "the tree at " << part->GetX() << ", " << part->GetY() << " is not drawn";
                EXPECT_TRUE(swayed) << "the tree at " << part->GetX() << ", " << part->GetY() << " stands still";
            }
            EXPECT_GT(trees, 0);
            ReleaseSheet(name);
        }
    }
}
