// The texture manager's reports: the per-frame lookup count, the memory and lists of loaded
// textures, and the file of assets nobody looked up.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Framework/NewFramework/Analytics/REZodedudad.h"
#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/BaseApplication/LegacyFeatures.h"
#include "Framework/NewFramework/Graphics/Management/Texture.h"
#include "Framework/NewFramework/Graphics/Management/TextureLoader.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Render/RenderQueue.h"
#include "Framework/NewFramework/Graphics/Sprites/StageLoader.h"
#include "Framework/NewFramework/Platform/OSXFileIO.h"
#include "tests/Support/CaptureLog.h"
#include "tests/Support/ScopedEnv.h"
#include "tests/Support/TempDir.h"

namespace
{
// A resource folder and a documents folder of the test's own, a file access over them, a loader
// that starts no thread (only empty textures are loaded, which need no decoding) and a manager.
class TextureManagerReportsTest : public ::testing::Test
{
protected:
    TextureManagerReportsTest()
        : resourcesEnv("KESH5_RESOURCES", (folder / "resources").c_str()),
          dataEnv("XDG_DATA_HOME", (folder / "data").c_str())
    {
    }

    void SetUp() override
    {
        ResetGlobals();
        std::filesystem::create_directories(folder.Path() / "resources" / "Assets");
        fileIO = std::make_unique<OSXFileIO>();
        manager = std::make_unique<CTextureManager>(&loader, fileIO.get());
    }
    void TearDown() override
    {
        manager.reset();
        ResetGlobals();
        REZodedudad::DestroyInstance();
        CLogging::DestroySingleton();
    }
    static void ResetGlobals()
    {
        CRenderQueue::DestroySingleton();
        CGlobalVariables::DestroyInstance();
        LegacyFeatures::ResetForTests();
        g_nNumLookupsThisFrame = 0;
    }

    // An empty texture, registered and loaded.
    CTexture* Loaded(const std::string& name, uint32_t width, uint32_t height,
                     ePixelFormat format = PIXEL_FORMAT_RGBA_8888)
    {
        CTexture* texture = manager->AddTexture(name, width, height);
        texture->m_eTargetFormat = format;
        manager->LoadTexture(name, TEXTURE_LOAD_QUEUED);
        return texture;
    }

    // A sheet description and its image in the Low folder, read through the asset list.
    void ReadSheets(const std::vector<std::pair<std::string, std::string>>& sheets)
    {
        std::string list = "<SpriteInformation>";
        for (const auto& [name, body] : sheets)
        {
            folder.WriteFile("resources/Assets/Textures/Low/" + name + ".xml",
                             "<SpriteInformation>" + body + "</SpriteInformation>");
            folder.WriteFile("resources/Assets/Textures/Low/" + name + ".png", "not decoded here");
            list += "<SpriteInfoXml name=\"" + name + "\"/>";
        }
        folder.WriteFile("resources/Assets/Textures/SpriteInfo.xml", list + "</SpriteInformation>");
        ASSERT_TRUE(manager->LoadTextureXMLFile("Assets/Textures/SpriteInfo.xml", false));
    }

    std::filesystem::path Documents() const { return folder.Path() / "data" / "kesh5"; }
    static std::string ReadFile(const std::filesystem::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    CTempDir folder;
    CScopedEnv resourcesEnv;
    CScopedEnv dataEnv;
    std::unique_ptr<OSXFileIO> fileIO;
    CTextureLoader loader{nullptr};
    std::unique_ptr<CTextureManager> manager;
};
} // namespace

TEST_F(TextureManagerReportsTest, LookupsCountUntilTheDrawingBracketEnds)
{
    manager->StartDrawing();
    EXPECT_TRUE(manager->IsDrawing());
    IncrementLookup("a");
    IncrementLookup("b");
    IncrementLookup("a");
    EXPECT_EQ(manager->GetLookups(), 3u);
    manager->EndDrawing();
    EXPECT_EQ(manager->GetLookups(), 0u);
    EXPECT_FALSE(manager->IsDrawing());

    IncrementLookup("c");
    manager->ResetLookups();
    EXPECT_EQ(manager->GetLookups(), 0u);
}

TEST_F(TextureManagerReportsTest, LoadedSizeSumsTheTexturesAsTheirTargetFormatsStoreThem)
{
    EXPECT_EQ(manager->GetLoadedTextureSize(), 0u);
    Loaded("big", 64, 64);                         // 16 KB
    Loaded("small", 32, 32, PIXEL_FORMAT_RGB_565); // 2 KB
    manager->AddTexture("registered", 128, 128);   // not loaded
    EXPECT_EQ(manager->GetLoadedTextureSize(), 16384u + 2048u);
}

TEST_F(TextureManagerReportsTest, LoadedSizeWrapsAroundPastFourGigabytes)
{
    // Four of 1.2 billion bytes each.
    for (const char* name : {"a", "b", "c", "d"})
        Loaded(name, 30000, 10000);
    EXPECT_EQ(manager->GetLoadedTextureSize(), static_cast<unsigned int>(4ull * 1200000000ull - 4294967296ull));
}

TEST_F(TextureManagerReportsTest, TextureStatusListsEveryRegisteredTextureWithItsGpuName)
{
    manager->AddTexture("beta", 8, 8)->m_iPlatformData = 7;
    manager->AddTexture("alpha", 8, 8);
    EXPECT_EQ(manager->GetTextureStatus(), "\nTexture Status (2):\nalpha, id: 0\nbeta, id: 7\n");
}

TEST_F(TextureManagerReportsTest, LoadedTexturesLargestFirstWithFontsOnlyWhenAsked)
{
    Loaded("beta", 32, 32, PIXEL_FORMAT_RGB_565); // 2 KB
    Loaded("alpha", 32, 32);                      // 4 KB
    Loaded("MainFont", 32, 32);                   // 4 KB
    Loaded("Big", 64, 64);                        // 16 KB

    // The name column is the longest name (8) plus 3 wide.
    EXPECT_EQ(manager->GetLoadedTextures(false, false), "\nLoaded Textures (4 - 22 KB [0.0 MB]):\n"
                                                        "Big         16 KB\n"
                                                        "alpha       4 KB\n"
                                                        "beta        2 KB\n");
    // Equal sizes keep the order of the loaded set, which goes by name.
    EXPECT_EQ(manager->GetLoadedTextures(false, true), "\nLoaded Textures (4 - 26 KB [0.0 MB]):\n"
                                                       "Big         16 KB\n"
                                                       "MainFont    4 KB\n"
                                                       "alpha       4 KB\n"
                                                       "beta        2 KB\n");
}

TEST_F(TextureManagerReportsTest, VerboseLinesAddStateSizeAndFormat)
{
    Loaded("tiles", 64, 32, PIXEL_FORMAT_RGBA_4444);
    EXPECT_EQ(manager->GetLoadedTextures(true, true),
              "\nLoaded Textures (1 - 4 KB [0.0 MB]):\n"
              "tiles    state: 3,\t w/h: 64/32     , pixfmt: RGBA_4444      , 4 KB\n");
}

TEST_F(TextureManagerReportsTest, UntouchedAssetsGoToTheNextFreeNumberedReport)
{
    ReadSheets({{"icons", R"(<FrameInformation name="icons" type="png" texw="64" texh="64">
                    <Cell name="b_unused" x="0" y="0" w="8" h="8"/>
                    <Cell name="a_used" x="8" y="0" w="8" h="8"/>
                    <Cell name="c_unused" x="16" y="0" w="8" h="8"/>
                    <Animation name="spin"><Cell name="spin_1" x="0" y="8" w="8" h="8"/></Animation>
                    <Animation name="blink"><Cell name="blink_1" x="8" y="8" w="8" h="8"/></Animation>
                </FrameInformation>)"},
                {"tiles", R"(<FrameInformation name="tiles" type="png" texw="64" texh="64">
                    <Cell name="grass" x="0" y="0" w="8" h="8"/>
                </FrameInformation>)"}});
    manager->GetSpriteInfoPtr("icons", "a_used");
    manager->GetSpriteInfoPtr("icons", "spin_1");
    manager->GetSpriteInfoPtr("icons", "blink_1");
    manager->GetSpriteInfoPtr("tiles", "grass");
    manager->GetAnimationPtr("icons", "spin");
    manager->GetTextureHandlePtr("tiles"); // looked up again after its sheet was read
    manager->AddCompoundStruct("towers.json", new SCompoundSprite(), false);
    manager->AddCompoundStruct("menu.json", new SCompoundSprite(), false);
    manager->GetCompoundPtr("menu.json", false);

    const std::string expected = "\nUNTOUCHED TEXTURES:\n"
                                 "\t'icons' : 1\n"
                                 "\nUNTOUCHED SPRITES:\n"
                                 "\tFOR TEXTURE 'icons':\n"
                                 "\t\t'b_unused'\n"
                                 "\t\t'c_unused'\n"
                                 "\nUNTOUCHED ANIMATIONS:\n"
                                 "\tFOR TEXTURE 'icons':\n"
                                 "\t\t'blink'\n"
                                 "\nUNTOUCHED COMPOUNDS:\n"
                                 "\t'towers.json'\n";

    manager->PrintUntouchedAssets(false); // composed, written nowhere
    EXPECT_FALSE(std::filesystem::exists(Documents() / "UntouchedAssets00001.txt"));

    manager->PrintUntouchedAssets(true);
    ASSERT_TRUE(std::filesystem::exists(Documents() / "UntouchedAssets00001.txt"));
    EXPECT_EQ(ReadFile(Documents() / "UntouchedAssets00001.txt"), expected);

    manager->GetSpriteInfoPtr("icons", "b_unused");
    manager->GetSpriteInfoPtr("icons", "c_unused");
    manager->PrintUntouchedAssets(true);
    ASSERT_TRUE(std::filesystem::exists(Documents() / "UntouchedAssets00002.txt"));
    const std::string second = ReadFile(Documents() / "UntouchedAssets00002.txt");
    EXPECT_NE(second.find("\nUNTOUCHED SPRITES:\n\nUNTOUCHED ANIMATIONS:\n"), std::string::npos) << second;
    EXPECT_EQ(ReadFile(Documents() / "UntouchedAssets00001.txt"), expected); // the first stays
}

TEST_F(TextureManagerReportsTest, AGapInTheNumbersIsFilledFirst)
{
    std::filesystem::create_directories(Documents());
    std::ofstream(Documents() / "UntouchedAssets00002.txt") << "kept";
    manager->PrintUntouchedAssets(true);
    EXPECT_TRUE(std::filesystem::exists(Documents() / "UntouchedAssets00001.txt"));
    EXPECT_EQ(ReadFile(Documents() / "UntouchedAssets00002.txt"), "kept");
}

TEST_F(TextureManagerReportsTest, TheDeveloperAidsChangeNothing)
{
    Loaded("MainFont", 8, 8);
    Loaded("counted", 8, 8);
    manager->IncTextureRefCount("counted", "test");
    CCaptureLog log;
    manager->PrintRefCountInfo();
    manager->PrintSpriteInfoTotalBytes();
    EXPECT_TRUE(log.lines.empty());
    EXPECT_EQ(manager->GetRefCount("counted"), 1);
}
