// test-labels: threads
// The texture manager: sheets read by size class, sprite lookups with error sprites, registration
// of repeated names, loads and unloads handed to the loader and the render queue, and compounds.
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "BuildInfo.h"
#include "Framework/NewFramework/Analytics/REZodedudad.h"
#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/BaseApplication/LegacyFeatures.h"
#include "Framework/NewFramework/Graphics/Management/Texture.h"
#include "Framework/NewFramework/Graphics/Management/TextureLoader.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Render/RenderQueue.h"
#include "Framework/NewFramework/Graphics/Render/RenderSystem.h"
#include "Framework/NewFramework/Graphics/Sprites/AnimationInfo.h"
#include "Framework/NewFramework/Graphics/Sprites/SpriteInfo.h"
#include "Framework/NewFramework/Graphics/Sprites/StageLoader.h"
#include "Framework/NewFramework/Platform/OSXFileIO.h"
#include "tests/Support/CaptureLog.h"
#include "tests/Support/ImageFiles.h"
#include "tests/Support/ScopedEnv.h"
#include "tests/Support/TempDir.h"

namespace
{
// A loader that writes down what it was asked to queue instead of decoding anything; queueing
// marks the texture queued, as the real loader does.
class CRecordingTextureLoader : public CTextureLoader
{
public:
    CRecordingTextureLoader() : CTextureLoader(nullptr) {}
    CTexture* AddTextureToLoad(CTexture* texture) override
    {
        queued.push_back(texture->m_sName);
        texture->m_eLoadState = LOAD_STATE_QUEUED;
        return texture;
    }
    CTexture* BlockingAddTexture(CTexture* texture) override
    {
        blocking.push_back(texture->m_sName);
        texture->m_eLoadState = LOAD_STATE_QUEUED;
        return texture;
    }

    // Blocking loads decode for real, through this file access.
    void UseFileIO(CBaseFileIO* fileIO) { m_pFileIO = fileIO; }

    std::vector<std::string> queued;
    std::vector<std::string> blocking;
};

// What the loader told its listeners, as "event name".
class CTextureEventLog : public ITextureLoaderListener
{
public:
    void TextureEvent(eTextureLoaderEvent event, CTexture* texture) override
    {
        events.push_back(std::to_string(static_cast<int>(event)) + " " + (texture ? texture->m_sName : "-"));
    }
    std::vector<std::string> events;
};

// A description with one "SpriteInfoXml" per name.
std::string SheetList(const std::vector<std::string>& sheets)
{
    std::string text = "<SpriteInformation>";
    for (const std::string& sheet : sheets)
        text += "<SpriteInfoXml name=\"" + sheet + "\"/>";
    return text + "</SpriteInformation>";
}

// A resource folder of the test's own with a file access over it, a recording loader and a
// manager; the device class is Low unless a test sets another.
class TextureManagerTest : public ::testing::Test
{
protected:
    TextureManagerTest() : resourcesEnv("KESH5_RESOURCES", (folder / "resources").c_str()) {}

    void SetUp() override
    {
        ResetGlobals();
        std::filesystem::create_directories(folder.Path() / "resources" / "Assets");
        fileIO = std::make_unique<OSXFileIO>();
        loader.UseFileIO(fileIO.get());
        loader.AddListener(&listener);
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
        CRenderSystem::m_bFlags = false;
    }

    static void SetDevice(eDeviceScale scale) { CGlobalVariables::Instance()->deviceScale = scale; }

    void WriteAsset(const std::string& name, const std::string& text) const
    {
        folder.WriteFile("resources/" + name, text);
    }
    // A sheet description and its image in one size folder.
    void WriteSheet(const std::string& size, const std::string& name, const std::string& body) const
    {
        WriteAsset("Assets/Textures/" + size + "/" + name + ".xml",
                   "<SpriteInformation>" + body + "</SpriteInformation>");
        WriteImage(size, name);
    }
    void WriteImage(const std::string& size, const std::string& name) const
    {
        WriteAsset("Assets/Textures/" + size + "/" + name + ".png", "not decoded here");
    }
    // The "error" sheet that failed lookups fall back to.
    void WriteErrorSheet() const
    {
        WriteSheet("Low", "error", R"(<FrameInformation name="error" type="png" texw="64" texh="32">
                <Cell name="texture_not_found" x="0" y="0" w="32" h="32"/>
                <Cell name="sprite_not_found" x="32" y="0" w="32" h="32"/>
            </FrameInformation>)");
    }
    bool LoadDescription(const std::vector<std::string>& sheets)
    {
        WriteAsset("Assets/Textures/SpriteInfo.xml", SheetList(sheets));
        return manager->LoadTextureXMLFile("Assets/Textures/SpriteInfo.xml", false);
    }

    // The texture operations recorded since the last call, as "load name" / "unload name", taken
    // off the queue the way the render thread takes them.
    std::vector<std::string> TakeTextureOperations() const
    {
        std::vector<std::string> taken;
        CRenderQueue* queue = CRenderQueue::GetSingletonPtr();
        queue->SwapBuffers();
        std::vector<STextureOperation>& operations = queue->GetDrawTextureOperations();
        for (const STextureOperation& operation : operations)
        {
            const std::string kind = operation.type == TEXTURE_OP_LOAD     ? "load "
                                     : operation.type == TEXTURE_OP_UNLOAD ? "unload "
                                                                           : "other ";
            taken.push_back(kind + operation.Name());
        }
        operations.clear();
        return taken;
    }

    CTempDir folder;
    CScopedEnv resourcesEnv;
    std::unique_ptr<OSXFileIO> fileIO;
    CRecordingTextureLoader loader;
    CTextureEventLog listener;
    std::unique_ptr<CTextureManager> manager;
};
} // namespace

// --- Size classes ---

TEST_F(TextureManagerTest, SheetsAndImagesComeFromTheHighestSizeFolderNotAboveTheDevice)
{
    struct SCase
    {
        const char* name;
        eDeviceScale device;
        std::vector<std::string> sheetFolders;
        std::vector<std::string> imageFolders;
        const char* expectedSheet; // the folder whose cell is registered
        eTextureSize expectedImage;
        float expectedWidth; // a 64-texel cell at the image's scale
    };
    const std::vector<SCase> cases = {
        {"tablet takes Tablet",
         DeviceScale_Tablet,
         {"Low", "High", "Tablet"},
         {"Low", "High", "Tablet"},
         "Tablet",
         TEXTURE_SIZE_TABLET,
         32},
        {"high takes High over Tablet",
         DeviceScale_High,
         {"Low", "High", "Tablet"},
         {"Low", "High", "Tablet"},
         "High",
         TEXTURE_SIZE_HIGH,
         32},
        {"low takes Low",
         DeviceScale_Low,
         {"Low", "High", "Tablet"},
         {"Low", "High", "Tablet"},
         "Low",
         TEXTURE_SIZE_LOW,
         64},
        {"ultra falls back to Tablet",
         DeviceScale_Ultra,
         {"Low", "High", "Tablet"},
         {"Low", "High", "Tablet"},
         "Tablet",
         TEXTURE_SIZE_TABLET,
         32},
        {"tablet falls back to High",
         DeviceScale_Tablet,
         {"Low", "High"},
         {"Low", "High"},
         "High",
         TEXTURE_SIZE_HIGH,
         32},
        {"tablet falls back to Low", DeviceScale_Tablet, {"Low"}, {"Low"}, "Low", TEXTURE_SIZE_LOW, 64},
        {"sheet and image are found apart", DeviceScale_Tablet, {"Low"}, {"Low", "High"}, "Low", TEXTURE_SIZE_HIGH, 32},
        {"a folder above the device is never used",
         DeviceScale_High,
         {"Low", "Ultra"},
         {"Low", "Ultra"},
         "Low",
         TEXTURE_SIZE_LOW,
         64},
    };

    for (const SCase& example : cases)
    {
        CTempDir resources;
        CScopedEnv env("KESH5_RESOURCES", resources.Path().c_str());
        CGlobalVariables::Instance()->deviceScale = example.device;
        OSXFileIO files;
        CTextureManager textures(&loader, &files);

        for (const std::string& size : example.sheetFolders)
        {
            resources.WriteFile("Assets/Textures/" + size + "/units.xml",
                                R"(<SpriteInformation><FrameInformation name="units" type="png" texw="128" texh="128">
                                   <Cell name="from_)" +
                                    size + R"(" x="0" y="0" w="64" h="32"/></FrameInformation></SpriteInformation>)");
        }
        for (const std::string& size : example.imageFolders)
            resources.WriteFile("Assets/Textures/" + size + "/units.png", "image");
        resources.WriteFile("Assets/Textures/SpriteInfo.xml", SheetList({"units"}));

        ASSERT_TRUE(textures.LoadTextureXMLFile("Assets/Textures/SpriteInfo.xml", false)) << example.name;
        EXPECT_TRUE(textures.GetSpriteInfoExists("units", std::string("from_") + example.expectedSheet))
            << example.name;
        EXPECT_EQ(textures.GetSpritesInTexture("units").size(), 1u) << example.name;

        CTexture* texture = textures.GetTextureHandlePtr("units");
        ASSERT_NE(texture, nullptr) << example.name;
        EXPECT_EQ(texture->m_eSize, example.expectedImage) << example.name;
        const std::string folderName = example.expectedImage == TEXTURE_SIZE_LOW    ? "Low"
                                       : example.expectedImage == TEXTURE_SIZE_HIGH ? "High"
                                                                                    : "Tablet";
        EXPECT_EQ(texture->m_sFile, "Assets/Textures/" + folderName + "/units.png") << example.name;

        SSpriteInfo* cell = textures.GetSpriteInfoPtr("units", std::string("from_") + example.expectedSheet);
        ASSERT_NE(cell, nullptr) << example.name;
        EXPECT_FLOAT_EQ(cell->fW, example.expectedWidth) << example.name;
        EXPECT_EQ(cell->pTexture, texture) << example.name;
    }
    CGlobalVariables::DestroyInstance();
}

TEST_F(TextureManagerTest, DeviceClassIsTheScaleClassPlusOne)
{
    const std::pair<int32_t, eTextureSize> cases[] = {{DeviceScale_Low, TEXTURE_SIZE_LOW},
                                                      {DeviceScale_High, TEXTURE_SIZE_HIGH},
                                                      {DeviceScale_Tablet, TEXTURE_SIZE_TABLET},
                                                      {DeviceScale_Ultra, TEXTURE_SIZE_ULTRA},
                                                      {7, TEXTURE_SIZE_LOW},
                                                      {-1, TEXTURE_SIZE_LOW}};
    for (const auto& [scale, expected] : cases)
    {
        CGlobalVariables::Instance()->deviceScale = scale;
        EXPECT_EQ(CTextureManager::GetTextureSize(), expected) << scale;
    }

    CCaptureLog log;
    EXPECT_FLOAT_EQ(CTextureManager::GetSpriteScale(TEXTURE_SIZE_ULTRA), 0.25f);
    EXPECT_FLOAT_EQ(CTextureManager::GetSpriteScale(TEXTURE_SIZE_NULL), 1.0f);
    EXPECT_TRUE(log.HasLineEndingWith("Unhandled texture resolution: 0"));
}

// --- Reading descriptions ---

TEST_F(TextureManagerTest, CellBlockMakesNumberedFramesRowByRow)
{
    WriteSheet("Low", "hero", R"(<FrameInformation name="hero" type="png" texw="128" texh="128">
            <Animation name="run" loop="1">
                <CellBlock name="run" x="0" y="0" w="96" h="64" nFrames="5" nRows="2" length="0.1"/>
            </Animation>
            <Animation name="jump" length="2.0">
                <Cell name="jump_start" x="0" y="64" w="32" h="32"/>
                <CellBlock name="jump" x="0" y="96" w="96" h="32" nFrames="4" nRows="1"/>
            </Animation>
        </FrameInformation>)");
    ASSERT_TRUE(LoadDescription({"hero"}));

    SAnimationInfo* run = manager->GetAnimationPtr("hero", "run");
    ASSERT_NE(run, nullptr);
    EXPECT_TRUE(run->loop);
    ASSERT_EQ(run->frames.size(), 5u);
    // Three columns of 32 × 32: row 0 holds frames 1 to 3, row 1 frames 4 and 5.
    const float expectedX[5] = {0, 32, 64, 0, 32};
    const float expectedY[5] = {0, 0, 0, 32, 32};
    for (int k = 0; k < 5; ++k)
    {
        const std::string name = "run_frame_" + std::to_string(k + 1);
        ASSERT_TRUE(manager->GetSpriteInfoExists("hero", name)) << name;
        SSpriteInfo* frame = run->frames[k]->pSprite;
        EXPECT_EQ(frame, (*manager->GetTextureSprites("hero"))[name]) << name;
        EXPECT_FLOAT_EQ(frame->fX, expectedX[k]) << name;
        EXPECT_FLOAT_EQ(frame->fY, expectedY[k]) << name;
        EXPECT_FLOAT_EQ(frame->fW, 32) << name;
        EXPECT_FLOAT_EQ(run->frames[k]->fLength, 0.1f) << name;
    }
    EXPECT_FALSE(manager->GetSpriteInfoExists("hero", "run_frame_6"));

    // Numbering goes on after an earlier frame, and the animation's length is shared out.
    SAnimationInfo* jump = manager->GetAnimationPtr("jump");
    ASSERT_NE(jump, nullptr);
    ASSERT_EQ(jump->frames.size(), 4u);
    EXPECT_EQ(jump->frames[0]->pSprite->name, "jump_start");
    EXPECT_EQ(jump->frames[1]->pSprite->name, "jump_frame_2");
    EXPECT_EQ(jump->frames[3]->pSprite->name, "jump_frame_4");
    EXPECT_FALSE(manager->GetSpriteInfoExists("hero", "jump_frame_1"));
    for (const auto& frame : jump->frames)
        EXPECT_FLOAT_EQ(frame->fLength, 0.5f);
}

TEST_F(TextureManagerTest, CellsTakeTheSheetDefaultsAndFlipOnlyWhenAsked)
{
    WriteSheet("Low", "icons", R"(<FrameInformation name="icons" type="png" texw="64" texh="64">
            <Cell name="plain" x="0" y="0" w="10.7" h="8"/>
            <Cell name="own_texture" x="0" y="0" w="32" h="32" tw="128" th="128"/>
            <Cell name="not_flipped" x="0" y="0" w="32" h="32" flipx="-1"/>
            <Cell name="upside_down" x="0" y="0" w="32" h="32" flipx="1"/>
            <Animation name="spin">
                <CellBlock name="spin" x="0" y="0" w="32" h="32" nFrames="1" nRows="1" flipx="-1"/>
            </Animation>
        </FrameInformation>)");
    ASSERT_TRUE(LoadDescription({"icons"}));

    SSpriteInfo* plain = manager->GetSpriteInfoPtr("icons", "plain");
    EXPECT_EQ(plain->nTexW, 64u);
    EXPECT_FLOAT_EQ(plain->fW, 10) << "the anchor width is the cell's, truncated";
    EXPECT_EQ(manager->GetSpriteInfoPtr("icons", "own_texture")->nTexW, 128u);

    // "flipx" -1 leaves a cell as it is but flips a block's frames.
    EXPECT_FLOAT_EQ(manager->GetSpriteInfoPtr("icons", "not_flipped")->cornerUVs[0].y, 0);
    EXPECT_FLOAT_EQ(manager->GetSpriteInfoPtr("icons", "upside_down")->cornerUVs[0].y, 0.5f);
    EXPECT_FLOAT_EQ(manager->GetSpriteInfoPtr("icons", "spin_frame_1")->cornerUVs[0].y, 0.5f);
}

TEST_F(TextureManagerTest, MissingRequiredSheetEndsTheDescriptionButAnOptionalOneIsSkipped)
{
    WriteSheet("Low", "first", R"(<FrameInformation name="first" type="png" texw="8" texh="8"/>)");
    WriteSheet("Low", "third", R"(<FrameInformation name="third" type="png" texw="8" texh="8"/>)");
    WriteImage("Low", "loose");
    const std::string tail = R"(<SpriteInfoXml name="third"/>
        <Textures><Texture name="loose" type="png"/></Textures></SpriteInformation>)";

    {
        CCaptureLog log;
        WriteAsset("Assets/Textures/SpriteInfo.xml", R"(<SpriteInformation><SpriteInfoXml name="first"/>
            <SpriteInfoXml name="absent" required="no"/>)" +
                                                         tail);
        ASSERT_TRUE(manager->LoadTextureXMLFile("Assets/Textures/SpriteInfo.xml", false));
        EXPECT_TRUE(manager->GetTextureAvailable("third"));
        EXPECT_TRUE(manager->GetTextureAvailable("loose"));
        EXPECT_TRUE(log.lines.empty()) << log.lines.front();
    }

    manager = std::make_unique<CTextureManager>(&loader, fileIO.get());
    CCaptureLog log;
    WriteAsset("Assets/Textures/SpriteInfo.xml",
               R"(<SpriteInformation><SpriteInfoXml name="first"/><SpriteInfoXml name="absent"/>)" + tail);
    ASSERT_TRUE(manager->LoadTextureXMLFile("Assets/Textures/SpriteInfo.xml", false));
    EXPECT_TRUE(log.HasLineEndingWith("No XML file exists for texture 'absent'."));
    EXPECT_TRUE(manager->GetTextureAvailable("first"));
    EXPECT_FALSE(manager->GetTextureAvailable("third"));
    EXPECT_FALSE(manager->GetTextureAvailable("loose"));
}

TEST_F(TextureManagerTest, BrokenDescriptionsAreLoggedAndReadNoFurther)
{
    CCaptureLog log;
    EXPECT_FALSE(manager->LoadTextureXMLFile("Assets/Textures/Nothing.xml", false));
    EXPECT_TRUE(log.HasLineEndingWith("TextureManager: Couldn't load texture XML file (Assets/Textures/Nothing.xml)"));

    WriteAsset("Assets/Textures/Empty.xml", "");
    EXPECT_FALSE(manager->LoadTextureXMLFile("Assets/Textures/Empty.xml", false));
    EXPECT_TRUE(
        log.HasLineEndingWith("TextureManager: Texture XML exists, but is unreadable (Assets/Textures/Empty.xml)"));

    WriteAsset("Assets/Textures/Broken.xml", "<SpriteInformation><SpriteInfoXml");
    EXPECT_FALSE(manager->LoadTextureXMLFile("Assets/Textures/Broken.xml", false));

    // A document with the wrong root is read (true) but registers nothing.
    WriteImage("Low", "loose");
    WriteAsset("Assets/Textures/Wrong.xml",
               R"(<Sprites><Textures><Texture name="loose" type="png"/></Textures></Sprites>)");
    log.lines.clear();
    EXPECT_TRUE(manager->LoadTextureXMLFile("Assets/Textures/Wrong.xml", false));
    EXPECT_EQ(log.lines.size(), 1u);
    EXPECT_FALSE(manager->GetTextureAvailable("loose"));

    // A cell whose number is not a number ends its sheet; what came before stays.
    WriteSheet("Low", "bad", R"(<FrameInformation name="bad" type="png" texw="64" texh="64">
            <Cell name="good" x="0" y="0" w="8" h="8"/>
            <Cell name="broken" x="left" y="0" w="8" h="8"/>
            <Cell name="after" x="0" y="0" w="8" h="8"/>
        </FrameInformation>)");
    EXPECT_TRUE(LoadDescription({"bad"}));
    EXPECT_TRUE(manager->GetSpriteInfoExists("bad", "good"));
    EXPECT_FALSE(manager->GetSpriteInfoExists("bad", "broken"));
    EXPECT_FALSE(manager->GetSpriteInfoExists("bad", "after"));
}

// Found by fuzzing: a description that names itself recursed until the stack ran out; a chain of
// distinct descriptions still stops at the nesting limit.
TEST_F(TextureManagerTest, DescriptionsNamingThemselvesAreReadOnceAndChainsStopAtTheNestingLimit)
{
    WriteAsset("Assets/Textures/Self.xml", R"(<SpriteInformation><SubXMLFile name="Assets/Textures/Self.xml"/>
        </SpriteInformation>)");
    WriteAsset("Assets/Textures/A.xml", R"(<SpriteInformation><SubXMLFile name="Assets/Textures/B.xml"/>
        </SpriteInformation>)");
    WriteAsset("Assets/Textures/B.xml", R"(<SpriteInformation><SubXMLFile name="Assets/Textures/./A.xml"/>
        </SpriteInformation>)");
    for (const char* path : {"Assets/Textures/Self.xml", "Assets/Textures/A.xml"})
    {
        CCaptureLog log;
        EXPECT_TRUE(manager->LoadTextureXMLFile(path, false)) << path;
        EXPECT_EQ(log.lines.size(), 1u) << path;
        EXPECT_TRUE(log.HasLineContaining("Sprite description named again in one load; read once")) << path;
    }

    for (int link = 0; link < 20; ++link)
    {
        WriteAsset("Assets/Textures/Chain" + std::to_string(link) + ".xml",
                   "<SpriteInformation><SubXMLFile name=\"Assets/Textures/Chain" + std::to_string(link + 1) +
                       ".xml\"/></SpriteInformation>");
    }
    CCaptureLog log;
    EXPECT_TRUE(manager->LoadTextureXMLFile("Assets/Textures/Chain0.xml", false));
    EXPECT_TRUE(
        log.HasLineContaining("Sprite descriptions nest deeper than 16; not reading (Assets/Textures/Chain17.xml)"));
}

// Found by fuzzing: a description naming its own sheet k times was read k to the power of the
// nesting limit times. Each sheet is read once per load, whichever element names it; a later load
// reads it again.
TEST_F(TextureManagerTest, SheetsNamedManyTimesAreReadOncePerLoad)
{
    WriteSheet("Low", "twice", R"(<FrameInformation name="twice" type="png" texw="64" texh="64">
            <Cell name="only" x="0" y="0" w="8" h="8"/>
        </FrameInformation>)");
    WriteAsset("Assets/Textures/SpriteInfo.xml", R"(<SpriteInformation>
            <SpriteInfoXml name="twice"/><SpriteInfoXml name="twice"/><SpriteInfoXml name="twice"/>
            <SubXMLFile name="Assets/Textures/Low/twice.xml"/><SubXMLFile name="Assets/Textures//Low/twice.xml"/>
        </SpriteInformation>)");
    {
        CCaptureLog log;
        ASSERT_TRUE(manager->LoadTextureXMLFile("Assets/Textures/SpriteInfo.xml", false));
        EXPECT_TRUE(manager->GetSpriteInfoExists("twice", "only"));
        EXPECT_FALSE(log.HasLineContaining("Duplicate sprite info id"));
        size_t again = 0;
        for (const std::string& line : log.lines)
            again += line.find("named again in one load") != std::string::npos ? 1 : 0;
        EXPECT_EQ(again, 4u);
    }

    // The fuzzer's own shape: the description is its own sheet, named three times.
    const std::string self = R"(<SpriteInformation><SpriteInfoXml name="self"/><SpriteInfoXml name="self"/>)"
                             R"(<SpriteInfoXml name="self"/></SpriteInformation>)";
    WriteAsset("Assets/Textures/Self.xml", self);
    WriteAsset("Assets/Textures/Low/self.xml", self);
    {
        CCaptureLog log;
        EXPECT_TRUE(manager->LoadTextureXMLFile("Assets/Textures/Self.xml", false));
        EXPECT_EQ(log.lines.size(), 5u);
    }

    CCaptureLog log;
    ASSERT_TRUE(manager->LoadTextureXMLFile("Assets/Textures/SpriteInfo.xml", false));
    EXPECT_TRUE(log.HasLineContaining("Duplicate sprite info id ('only')"));
}

// Found by fuzzing: a rotate of two billion looped that many times, and a block of two billion
// frames made one record per frame.
TEST_F(TextureManagerTest, HugeRotationsAndFrameCountsAreCutDown)
{
    WriteSheet("Low", "huge", R"(<FrameInformation name="huge" type="png" texw="64" texh="64">
            <Cell name="plain" x="0" y="0" w="32" h="16"/>
            <Cell name="quarter" x="0" y="0" w="32" h="16" rotate="1"/>
            <Cell name="whole_turns" x="0" y="0" w="32" h="16" rotate="2000000000"/>
            <Cell name="whole_turns_and_a_quarter" x="0" y="0" w="32" h="16" rotate="2000000001"/>
            <Animation name="endless">
                <CellBlock name="endless" x="0" y="0" w="64" h="64" nFrames="2000000000" nRows="1"/>
            </Animation>
        </FrameInformation>)");
    CCaptureLog log;
    ASSERT_TRUE(LoadDescription({"huge"}));

    auto corners = [&](const char* name)
    {
        const SSpriteInfo* record = manager->GetSpriteInfoPtr("huge", name);
        return std::vector<CVec2>(record->cornerUVs, record->cornerUVs + 4);
    };
    EXPECT_EQ(corners("whole_turns"), corners("plain"));
    EXPECT_EQ(corners("whole_turns_and_a_quarter"), corners("quarter"));
    EXPECT_NE(corners("quarter"), corners("plain"));

    SAnimationInfo* endless = manager->GetAnimationPtr("huge", "endless");
    ASSERT_NE(endless, nullptr);
    EXPECT_EQ(endless->frames.size(), 4096u);
    EXPECT_TRUE(
        log.HasLineContaining("CellBlock 'endless' asks for 2000000000 frames; an animation holds at most 4096"));
}

TEST_F(TextureManagerTest, SheetSettingsOverrideTheSheetsOwnTextureSettings)
{
    WriteSheet("Low", "tiles", R"(<Textures><Texture name="tiles" type="png" wrap="true"/></Textures>)");
    WriteSheet("Low", "photo", R"(<Textures><Texture name="photo" type="jpg"/></Textures>)");
    WriteImage("Low", "photo");
    WriteAsset("Assets/Textures/Low/photo.jpg", "image");
    WriteAsset("Assets/Textures/SpriteInfo.xml", R"(<SpriteInformation><SpriteInfoXml name="tiles" wrap="false"/>
        <SpriteInfoXml name="photo" wrap="true"/></SpriteInformation>)");

    ASSERT_TRUE(manager->LoadTextureXMLFile("Assets/Textures/SpriteInfo.xml", true));
    CTexture* tiles = manager->GetTextureHandlePtr("tiles");
    CTexture* photo = manager->GetTextureHandlePtr("photo");
    ASSERT_NE(tiles, nullptr);
    ASSERT_NE(photo, nullptr);
    EXPECT_EQ(tiles->m_iWrap, 0);
    EXPECT_EQ(photo->m_iWrap, 1);
    // Reduced depth: 4444 for png, 565 for jpg.
    EXPECT_EQ(tiles->m_eTargetFormat, PIXEL_FORMAT_RGBA_4444);
    EXPECT_EQ(photo->m_eTargetFormat, PIXEL_FORMAT_RGB_565);
    EXPECT_EQ(photo->m_eSourceFormat, PIXEL_FORMAT_RGB_888);
}

// --- Sprite lookups ---

TEST_F(TextureManagerTest, MissingSpritesAndTexturesShowTheErrorSheet)
{
    WriteErrorSheet();
    WriteSheet("Low", "menu", R"(<FrameInformation name="menu" type="png" texw="64" texh="64">
            <Cell name="play" x="0" y="0" w="16" h="16"/></FrameInformation>)");
    ASSERT_TRUE(LoadDescription({"error", "menu"}));
    CTexture* errorTexture = manager->GetTextureHandlePtr("error");
    ASSERT_NE(errorTexture, nullptr);

    CCaptureLog log;
    SSpriteInfo* play = manager->GetSpriteInfoPtr("menu", "play");
    ASSERT_NE(play, nullptr);
    EXPECT_EQ(play->name, "play");
    EXPECT_EQ(play->nUses, 1);
    EXPECT_TRUE(log.lines.empty());

    SSpriteInfo* missingSprite = manager->GetSpriteInfoPtr("menu", "quit");
    ASSERT_NE(missingSprite, nullptr);
    EXPECT_EQ(missingSprite->name, "sprite_not_found");
    EXPECT_EQ(missingSprite->pTexture, errorTexture);
    EXPECT_TRUE(log.HasLineEndingWith("No SSpriteInfo found by the name 'quit' in texture 'menu'."));

    SSpriteInfo* missingTexture = manager->GetSpriteInfoPtr("shop", "buy");
    ASSERT_NE(missingTexture, nullptr);
    EXPECT_EQ(missingTexture->name, "texture_not_found");
    EXPECT_TRUE(log.HasLineEndingWith("No texture found with name 'shop' while searching for sprite 'buy'."));

    // A miss inside the error sheet has nothing further to fall back to.
    EXPECT_EQ(manager->GetSpriteInfoPtr("error", "nothing"), nullptr);
}

TEST_F(TextureManagerTest, TheFindingLookupSaysNoSuchCellWhereTheOtherShowsTheErrorSheet)
{
    WriteErrorSheet();
    WriteSheet("Low", "menu", R"(<FrameInformation name="menu" type="png" texw="64" texh="64">
            <Cell name="play" x="0" y="0" w="16" h="16"/></FrameInformation>)");
    ASSERT_TRUE(LoadDescription({"error", "menu"}));
    SSpriteInfo* later = manager->AddSpriteInfoStruct("menu", "play_v2", new SSpriteInfo());
    SSpriteInfo* play = manager->GetSpriteInfoPtr("menu", "play");
    play->pNext = later;

    CCaptureLog log;
    // A known cell: the end of its chain, counted as the other lookup counts it.
    EXPECT_EQ(manager->FindSpriteInfoPtr("menu", "play"), later);
    EXPECT_EQ(play->nUses, 2);
    // Unknown cells and sheets: nothing, and nothing logged, though the error sheet is there.
    EXPECT_EQ(manager->FindSpriteInfoPtr("menu", "quit"), nullptr);
    EXPECT_EQ(manager->FindSpriteInfoPtr("shop", "buy"), nullptr);
    EXPECT_EQ(manager->FindSpriteInfoPtr("error", "nothing"), nullptr);
    EXPECT_TRUE(log.lines.empty()) << log.lines.front();
    EXPECT_EQ(manager->GetSpriteInfoPtr("menu", "quit")->name, "sprite_not_found");
}

TEST_F(TextureManagerTest, WithoutAnErrorSheetFailedLookupsGiveNull)
{
    manager->AddTexture("menu", 4, 4);
    CCaptureLog log;
    EXPECT_EQ(manager->GetSpriteInfoPtr("menu", "quit"), nullptr);
    EXPECT_EQ(manager->GetSpriteInfoPtr("shop", "buy"), nullptr);
    EXPECT_EQ(log.lines.size(), 2u);
}

TEST_F(TextureManagerTest, ShippedErrorSheetLoadsForTheDesktopClass)
{
    CScopedEnv shipped("KESH5_RESOURCES", KESH5_RESOURCE_DIR);
    SetDevice(DeviceScale_Tablet);
    OSXFileIO files;
    CTextureManager textures(&loader, &files);

    CCaptureLog log;
    ASSERT_TRUE(textures.LoadTextureXMLFile("Assets/Textures/SpriteInfo.xml", false));
    EXPECT_TRUE(log.lines.empty()) << log.lines.front();
    ASSERT_TRUE(textures.GetSpriteInfoExists("error", "texture_not_found"));
    ASSERT_TRUE(textures.GetSpriteInfoExists("error", "sprite_not_found"));
    EXPECT_EQ(textures.GetTextureHandlePtr("error")->m_sFile, "Assets/Textures/Tablet/error.png");
    EXPECT_EQ(textures.GetSpriteInfoPtr("nowhere", "nothing")->name, "texture_not_found");
}

TEST_F(TextureManagerTest, LookupFollowsTheChainOfReplacementsAndCountsTheFirst)
{
    manager->AddTexture("menu", 4, 4);
    SSpriteInfo* old = manager->AddSpriteInfoStruct("menu", "play", new SSpriteInfo());
    SSpriteInfo* middle = manager->AddSpriteInfoStruct("menu", "play_v2", new SSpriteInfo());
    SSpriteInfo* latest = manager->AddSpriteInfoStruct("menu", "play_v3", new SSpriteInfo());
    old->pNext = middle;
    middle->pNext = latest;

    EXPECT_EQ(manager->GetSpriteInfoPtr("menu", "play"), latest);
    EXPECT_EQ(old->nUses, 1);
    EXPECT_EQ(latest->nUses, 0);
}

TEST_F(TextureManagerTest, LookupsFromTwoThreadsBesideRegistrationLoseNoUse)
{
    // The main thread and the tower cache thread look the same sprites up while sheets come and
    // go; ThreadSanitizer sees any lookup that skips the lock.
    manager->AddTexture("menu", 4, 4);
    SSpriteInfo* play = manager->AddSpriteInfoStruct("menu", "play", new SSpriteInfo());
    constexpr int kLookups = 2000;
    auto lookUp = [this]
    {
        for (int i = 0; i < kLookups; ++i)
        {
            if (manager->GetSpriteInfoExists("menu", "play"))
                manager->GetSpriteInfoPtr("menu", "play");
        }
    };
    std::thread cacheThread(lookUp);
    std::thread registering(
        [this]
        {
            for (int i = 0; i < 200; ++i)
                manager->AddTexture("tower_" + std::to_string(i), 4, 4);
        });
    lookUp();
    cacheThread.join();
    registering.join();

    EXPECT_EQ(play->nUses, 2 * kLookups);
    EXPECT_TRUE(manager->GetTextureAvailable("tower_199"));
}

TEST_F(TextureManagerTest, LegacyFallbackTakesTheFirstSheetInNameOrder)
{
    // Registered in both orders: the answer must not depend on the order or the hash map.
    for (const bool reversed : {false, true})
    {
        CTextureManager textures(&loader, fileIO.get());
        const std::vector<std::string> sheets = reversed ? std::vector<std::string>{"ui_common", "ui_basic", "ui_menu"}
                                                         : std::vector<std::string>{"ui_basic", "ui_common", "ui_menu"};
        for (const std::string& sheet : sheets)
            textures.AddTexture(sheet, 4, 4);
        SSpriteInfo* basic = textures.AddSpriteInfoStruct("ui_basic", "play", new SSpriteInfo());
        SSpriteInfo* common = textures.AddSpriteInfoStruct("ui_common", "play", new SSpriteInfo());
        basic->pTexture = textures.GetTextureHandlePtr("ui_basic");
        common->pTexture = textures.GetTextureHandlePtr("ui_common");

        LegacyFeatures::bUseSpriteInfoFallback = true;
        CCaptureLog log;
        EXPECT_EQ(textures.GetSpriteInfoPtr("ui_menu", "play"), basic) << reversed;
        EXPECT_EQ(basic->nUses, 1);
        ASSERT_FALSE(log.lines.empty());
        EXPECT_NE(log.lines.front().find("Found sprite 'play' in 'ui_basic' NOT 'ui_menu' through legacy fallback"),
                  std::string::npos)
            << log.lines.front();

        EXPECT_EQ(textures.GetSpriteInfoExistsPartialMatch("ui", "play"), "ui_basic");
        EXPECT_EQ(textures.GetSpriteInfoExistsPartialMatch("common", "play"), "ui_common");
        EXPECT_EQ(textures.GetSpriteInfoExistsPartialMatch("shop", "play"), "ERROR");

        // With the switch off the sprite is simply missing.
        LegacyFeatures::bUseSpriteInfoFallback = false;
        log.lines.clear();
        EXPECT_EQ(textures.GetSpriteInfoPtr("ui_menu", "play"), nullptr);
        EXPECT_TRUE(log.HasLineEndingWith("No SSpriteInfo found by the name 'play' in texture 'ui_menu'."));
    }
}

// --- Repeated names ---

TEST_F(TextureManagerTest, RepeatedNamesAreLoggedAndTheFirstKept)
{
    CCaptureLog log;
    CTexture* first = manager->AddTextureFromFile("art", "Assets/one.png", fileIO->m_assetPolicy, TEXTURE_TYPE_PNG,
                                                  TEXTURE_SIZE_LOW, false);
    EXPECT_EQ(manager->AddTextureFromFile("art", "Assets/two.png", fileIO->m_assetPolicy, TEXTURE_TYPE_JPG,
                                          TEXTURE_SIZE_HIGH, true),
              first);
    EXPECT_EQ(first->m_sFile, "Assets/one.png");

    EXPECT_EQ(manager->AddTexture("art", 8, 8), nullptr);
    EXPECT_TRUE(log.HasLineEndingWith("Attempting to add texture with name that already exists: 'art'."));

    CTexture other;
    other.m_sName = "art";
    EXPECT_EQ(manager->AddTexture(&other), first);
    EXPECT_TRUE(log.HasLineEndingWith("Attempting to add texture with name that already exists: 'art'"));

    auto* walk = new SAnimationInfo();
    walk->name = "walk";
    walk->loop = true;
    manager->AddAnimationStruct("art", "walk", walk);
    manager->AddAnimationStruct("art", "walk", new SAnimationInfo());
    EXPECT_TRUE(log.HasLineEndingWith("Duplicate animation info id ('walk')."));
    EXPECT_EQ(manager->GetAnimationPtr("art", "walk"), walk);

    auto* menu = new SCompoundSprite();
    EXPECT_EQ(manager->AddCompoundStruct("menu", menu, true), menu);
    EXPECT_EQ(manager->AddCompoundStruct("menu", new SCompoundSprite(), true), menu);
    EXPECT_TRUE(log.HasLineEndingWith("Duplicate compound info id ('menu')."));
    EXPECT_EQ(manager->GetCompoundPtr("menu", true), menu);
    EXPECT_EQ(menu->name, "menu");

    // Registration without a texture is refused.
    manager->AddAnimationStruct("nothing", "walk", new SAnimationInfo());
    EXPECT_EQ(manager->AddSpriteInfoStruct("nothing", "play", new SSpriteInfo()), nullptr);
    EXPECT_TRUE(log.HasLineEndingWith("Texture Not Found ('nothing')."));
}

TEST_F(TextureManagerTest, RepeatedSpriteNameKeepsTheRecordButTakesTheNewData)
{
    WriteSheet("Low", "menu", R"(<FrameInformation name="menu" type="png" texw="64" texh="64">
            <Cell name="play" x="0" y="0" w="16" h="16"/>
            <Cell name="play" x="16" y="0" w="8" h="8"/>
        </FrameInformation>)");
    CCaptureLog log;
    ASSERT_TRUE(LoadDescription({"menu"}));
    EXPECT_TRUE(log.HasLineEndingWith("Duplicate sprite info id ('play')."));

    SSpriteInfo* play = manager->GetSpriteInfoPtr("menu", "play");
    ASSERT_NE(play, nullptr);
    EXPECT_FLOAT_EQ(play->fX, 16);
    EXPECT_FLOAT_EQ(play->fW, 8);
    EXPECT_EQ(play->name, "play");

    // Reading the description again updates the same object.
    ASSERT_TRUE(manager->LoadTextureXMLFile("Assets/Textures/SpriteInfo.xml", false));
    EXPECT_EQ(manager->GetSpriteInfoPtr("menu", "play"), play);
}

// --- Reference counts and loads ---

TEST_F(TextureManagerTest, FirstReferenceQueuesOneLoadAndTheLastOneUnload)
{
    manager->AddTexture("hud", 4, 4);
    EXPECT_EQ(manager->GetRefCount("hud"), INT_MAX);

    EXPECT_EQ(manager->IncTextureRefCount("hud", "screen"), 1);
    EXPECT_EQ(TakeTextureOperations(), std::vector<std::string>{"load hud"});
    EXPECT_EQ(manager->IncTextureRefCount("hud", "screen"), 2);
    EXPECT_TRUE(TakeTextureOperations().empty());

    EXPECT_EQ(manager->DecTextureRefCount("hud", "screen"), 1);
    EXPECT_TRUE(TakeTextureOperations().empty());
    EXPECT_EQ(manager->DecTextureRefCount("hud", "screen"), 0);
    EXPECT_EQ(TakeTextureOperations(), std::vector<std::string>{"unload hud"});
    // Below zero it stays at zero and asks for the unload again.
    EXPECT_EQ(manager->DecTextureRefCount("hud", "screen"), 0);
    EXPECT_EQ(TakeTextureOperations(), std::vector<std::string>{"unload hud"});
    // Counting again from zero loads again.
    EXPECT_EQ(manager->IncTextureRefCount("hud", "screen"), 1);
    EXPECT_EQ(TakeTextureOperations(), std::vector<std::string>{"load hud"});
}

TEST_F(TextureManagerTest, UncountedAndUnknownTexturesAreNotCounted)
{
    manager->AddTexture("splash", 4, 4);
    EXPECT_EQ(manager->DecTextureRefCount("splash", ""), INT_MAX);
    EXPECT_EQ(manager->IncTextureRefCount("nothing", ""), -1);
    EXPECT_EQ(manager->DecTextureRefCount("nothing", ""), -1);
    EXPECT_EQ(manager->GetRefCount("nothing"), -1);
    EXPECT_TRUE(TakeTextureOperations().empty());
}

TEST_F(TextureManagerTest, AFileTextureIsReadThroughTheLocationItsPolicyNamesFirst)
{
    CTexture* downloaded =
        manager->AddTextureFromFile("Downloaded/banner", "downloads/abc/banner.png", fileIO->m_cachePolicy,
                                    TEXTURE_TYPE_PNG, TEXTURE_SIZE_HIGH, false);
    CTexture* shipped = manager->AddTextureFromFile("shipped", "Assets/art.png", fileIO->m_assetPolicy,
                                                    TEXTURE_TYPE_PNG, TEXTURE_SIZE_LOW, false);
    ASSERT_NE(downloaded, nullptr);
    ASSERT_NE(shipped, nullptr);
    // A downloaded image comes from the cache by its exact path; the assets' order never holds the cache.
    EXPECT_EQ(downloaded->m_eLocation, eFileLocation_Cache);
    EXPECT_EQ(shipped->m_eLocation, eFileLocation_Asset);
    for (const CFilePolicy::SPolicyItem& item : fileIO->m_assetPolicy.GetPolicyItems())
        EXPECT_NE(item.location, eFileLocation_Cache);
}

TEST_F(TextureManagerTest, SuspendAndResumeFollowTheLoadedMarkAndTheCount)
{
    CTexture* art = manager->AddTextureFromFile("art", "Assets/art.png", fileIO->m_assetPolicy, TEXTURE_TYPE_PNG,
                                                TEXTURE_SIZE_LOW, false);
    EXPECT_FALSE(manager->SuspendTexture("art")) << "not loaded";
    EXPECT_TRUE(manager->ResumeTexture("art")) << "never counted counts as in use";
    EXPECT_EQ(TakeTextureOperations(), std::vector<std::string>{"load art"});

    manager->LoadTexture("art", TEXTURE_LOAD_QUEUED);
    EXPECT_FALSE(manager->ResumeTexture("art")) << "loaded";
    EXPECT_TRUE(manager->SuspendTexture("art"));
    EXPECT_EQ(TakeTextureOperations(), std::vector<std::string>{"unload art"});

    art->m_iRefCount = 0;
    art->m_eLoadState = LOAD_STATE_LOADED;
    ASSERT_TRUE(manager->UnloadTexture("art"));
    EXPECT_FALSE(manager->ResumeTexture("art")) << "count 0";
    EXPECT_FALSE(manager->SuspendTexture("nothing"));
}

TEST_F(TextureManagerTest, LoadsGoToTheLoaderByMethodAndARepeatIsAnnounced)
{
    // A blocking load decodes at once, so its image must be there.
    SPngImage pixel;
    pixel.width = 1;
    pixel.height = 1;
    pixel.rows.assign(4, 255);
    WriteAsset("Assets/n.png", EncodePng(pixel));
    manager->AddTextureFromFile("queued", "Assets/q.png", fileIO->m_assetPolicy, TEXTURE_TYPE_PNG, TEXTURE_SIZE_LOW,
                                false);
    manager->AddTextureFromFile("now", "Assets/n.png", fileIO->m_assetPolicy, TEXTURE_TYPE_PNG, TEXTURE_SIZE_LOW,
                                false);
    CTexture* canvas = manager->AddTexture("canvas", 16, 16);

    manager->LoadTexture("queued", TEXTURE_LOAD_QUEUED);
    manager->LoadTexture("now", TEXTURE_LOAD_BLOCKING);
    manager->LoadTexture("canvas", TEXTURE_LOAD_QUEUED);
    EXPECT_EQ(loader.queued, std::vector<std::string>{"queued"});
    EXPECT_EQ(loader.blocking, std::vector<std::string>{"now"});
    EXPECT_EQ(canvas->m_eLoadState, LOAD_STATE_LOADED) << "an empty texture is loaded at once";
    EXPECT_TRUE(manager->IsTextureLoaded("queued"));
    EXPECT_TRUE(manager->IsTextureLoaded("canvas"));
    // A blocking load decodes at once.
    EXPECT_EQ(manager->GetTextureHandlePtr("now")->m_eLoadState, LOAD_STATE_DECODED);
    EXPECT_TRUE(manager->IsTextureLoaded("now"));

    listener.events.clear();
    manager->LoadTexture("queued", TEXTURE_LOAD_QUEUED);
    EXPECT_EQ(loader.queued.size(), 1u);
    EXPECT_EQ(listener.events, std::vector<std::string>{std::to_string(TEXTURE_ALREADY_LOADED) + " queued"});

    CCaptureLog log;
    manager->LoadTexture("nothing", TEXTURE_LOAD_QUEUED);
    EXPECT_TRUE(log.HasLineEndingWith("Texture nothing could not be loaded. Add to XML first"));

    // Reloading decodes everything loaded again, in name order.
    loader.blocking.clear();
    manager->ReloadTextures();
    EXPECT_EQ(loader.blocking, (std::vector<std::string>{"canvas", "now", "queued"}));
}

TEST_F(TextureManagerTest, FailedLoadCanBeAskedForAgain)
{
    CTexture* art = manager->AddTextureFromFile("art", "Assets/art.png", fileIO->m_assetPolicy, TEXTURE_TYPE_PNG,
                                                TEXTURE_SIZE_LOW, false);
    manager->LoadTexture("art", TEXTURE_LOAD_QUEUED);
    ASSERT_EQ(loader.queued.size(), 1u);

    // The loader thread found no pixels.
    art->m_eLoadState = LOAD_STATE_FAILED;
    EXPECT_FALSE(manager->IsTextureLoaded("art"));
    listener.events.clear();
    manager->LoadTexture("art", TEXTURE_LOAD_QUEUED);
    EXPECT_EQ(loader.queued.size(), 2u);
    EXPECT_TRUE(listener.events.empty()) << "not announced as already loaded";
    EXPECT_TRUE(manager->IsTextureLoaded("art"));
}

TEST_F(TextureManagerTest, UnloadWaitsForALoadInFlight)
{
    CTexture* art = manager->AddTextureFromFile("art", "Assets/art.png", fileIO->m_assetPolicy, TEXTURE_TYPE_PNG,
                                                TEXTURE_SIZE_LOW, false);
    EXPECT_TRUE(manager->UnloadTexture("art")) << "never loaded";
    EXPECT_TRUE(manager->UnloadTexture("nothing"));

    manager->LoadTexture("art", TEXTURE_LOAD_QUEUED);
    for (const eTextureLoadState inFlight : {LOAD_STATE_QUEUED, LOAD_STATE_DECODED})
    {
        art->m_eLoadState = inFlight;
        EXPECT_FALSE(manager->UnloadTexture("art")) << inFlight;
        EXPECT_TRUE(manager->IsTextureLoaded("art"));
    }

    art->m_eLoadState = LOAD_STATE_LOADED;
    listener.events.clear();
    EXPECT_TRUE(manager->UnloadTexture("art"));
    EXPECT_EQ(art->m_eLoadState, LOAD_STATE_UNLOADED);
    EXPECT_FALSE(manager->IsTextureLoaded("art"));
    EXPECT_EQ(listener.events, std::vector<std::string>{std::to_string(TEXTURE_UNLOADED) + " art"});
    loader.blocking.clear();
    manager->ReloadTextures();
    EXPECT_TRUE(loader.blocking.empty()) << "left the loaded set";
}

TEST_F(TextureManagerTest, RemovedTextureLeavesTheLoadedSetAndItsSpritesStayReadable)
{
    std::unique_ptr<CTexture> art(manager->AddTextureFromFile("art", "Assets/art.png", fileIO->m_assetPolicy,
                                                              TEXTURE_TYPE_PNG, TEXTURE_SIZE_LOW, false));
    SSpriteInfo* play = manager->AddSpriteInfoStruct("art", "play", new SSpriteInfo());
    manager->LoadTexture("art", TEXTURE_LOAD_QUEUED);

    // The texture now belongs to the test, which deletes it at the end.
    manager->RemoveTexture(art.get());
    EXPECT_FALSE(manager->GetTextureAvailable("art"));
    EXPECT_FALSE(manager->IsTextureLoaded("art"));
    EXPECT_FALSE(manager->GetSpriteInfoExists("art", "play"));
    EXPECT_EQ(play->name, "play");

    loader.blocking.clear();
    manager->ReloadTextures();
    EXPECT_TRUE(loader.blocking.empty());

    // The name can be registered afresh.
    EXPECT_NE(manager->AddTexture("art", 4, 4), nullptr);
}

// --- Compound sprites ---

TEST_F(TextureManagerTest, CompoundLoadsOnceAndFailuresAreKeptOnlyWhenAsked)
{
    const std::string layouts = "Assets/JSON/UILayout/";
    WriteAsset(layouts + "menu.json", R"({"stageOptions": {"Version": 1}})");
    WriteAsset(layouts + "broken.json", "{ not json");

    EXPECT_EQ(manager->LoadCompound(layouts, "", true), nullptr);

    SCompoundSprite* menu = manager->LoadCompound(layouts, "menu.json", false);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->name, "menu.json" + layouts);
    EXPECT_EQ(menu->folder, layouts);
    // Found again without reading the file, which is gone now.
    std::filesystem::remove(folder.Path() / "resources" / layouts / "menu.json");
    EXPECT_EQ(manager->LoadCompound(layouts, "menu.json", false), menu);
    EXPECT_EQ(menu->nLookups, 1);

    CCaptureLog log;
    EXPECT_EQ(manager->LoadCompound(layouts, "absent.json", false), nullptr);
    EXPECT_TRUE(log.HasLineEndingWith("CStageLoader: Couldn't load file (Assets/JSON/UILayout/absent.json)"));
    EXPECT_EQ(manager->LoadCompound(layouts, "broken.json", false), nullptr);
    SCompoundSprite* kept = manager->LoadCompound(layouts, "absent.json", true);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(manager->GetCompoundPtr("absent.json" + layouts, true), kept);
}

TEST_F(TextureManagerTest, CompoundListRegistersEveryNamedLayoutUnderItsFileName)
{
    const std::string layouts = "Assets/JSON/UILayout/";
    WriteAsset(layouts + "menu.json", "{}");
    WriteAsset(layouts + "list.json",
               R"({"files": [{"file": "menu.json"}, {"file": ""}, {"other": 1}, {"file": 7}, {"file": "gone.json"}]})");

    CCaptureLog log;
    manager->LoadCompoundFile(layouts, "list.json");
    SCompoundSprite* menu = manager->GetCompoundPtr("menu.json", false);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->name, "menu.json");
    EXPECT_NE(manager->GetCompoundPtr("gone.json", false), nullptr) << "kept though its layout failed";
    EXPECT_EQ(manager->GetCompoundPtr("", false), nullptr);

    // Those registered under the bare file name are not what LoadCompound finds.
    EXPECT_NE(manager->LoadCompound(layouts, "menu.json", false), menu);

    manager->LoadCompoundFile(layouts, "absent.json");
    EXPECT_TRUE(log.HasLineEndingWith("Can't load compound sprite list from (Assets/JSON/UILayout/absent.json)"));
}
