// test-labels: threads
// Asset bags: references counted at the texture and font managers, states moved by the texture
// loader's events, readiness, suspension and release.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Framework/NewFramework/BaseApplication/BasePointers.h"
#include "Framework/NewFramework/Graphics/Fonts/Font.h"
#include "Framework/NewFramework/Graphics/Fonts/FontManager.h"
#include "Framework/NewFramework/Graphics/Management/AssetBag.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Loc/Loc.h"
#include "tests/Framework/NewFramework/Graphics/GraphicsResources.h"
#include "tests/Support/CaptureLog.h"

namespace
{
using Operations = std::vector<std::string>;

// The sheet "ui" and the font "Body" (description "body", page "body_0") are known to the
// managers; nothing is loaded.
class AssetBagTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        resources.WriteSheet("Low", "ui", 32, 32, R"(<Cell name="icon" x="0" y="0" w="16" h="16"/>)");
        ASSERT_TRUE(textures.LoadTextureXMLFile(resources.WriteSheetList({"ui"}), false));
        resources.WriteFont("Low", "body", CGraphicsResources::Char('A', 0, 10));
        fonts = std::make_unique<CFontManager>(&textures, resources.FileIO());
        fonts->AddFonts({SLocalisedFontInfo("Body", "body", 1.0f, false, false, false, CRGBA(), 0.0f)});
        ASSERT_NE(fonts->GetFont("Body"), nullptr);
        pointers.m_pTextureManager = &textures;
        pointers.m_pTextureLoader = &loader;
        pointers.m_pFontManager = fonts.get();
        Queued();
    }

    static Operations Queued() { return CGraphicsResources::TakeTextureOperations(); }

    // The state of the bag's used entry, or -1 when it has none.
    static int UsedState(CAssetBag& bag, CAssetBag::eAssetType type, const std::string& name)
    {
        const CAssetBag::tAssetMap used = bag.GetUsedAssets();
        const auto entries = used.find(type);
        if (entries == used.end() || entries->second.count(name) == 0)
            return -1;
        return entries->second.at(name).state;
    }
    static int SuspendedState(CAssetBag& bag, CAssetBag::eAssetType type, const std::string& name)
    {
        const CAssetBag::tAssetMap suspended = bag.GetSuspendedAssets();
        const auto entries = suspended.find(type);
        if (entries == suspended.end() || entries->second.count(name) == 0)
            return -1;
        return entries->second.at(name).state;
    }
    static size_t EntryCount(const CAssetBag::tAssetMap& assets)
    {
        size_t count = 0;
        for (const auto& [type, entries] : assets)
            count += entries.size();
        return count;
    }

    // What the render thread does with a queued load: the manager marks it loaded and the loader
    // tells its listeners when the pixels are ready.
    void FinishLoad(const std::string& name, eTextureLoaderEvent event = TEXTURE_LOADED)
    {
        textures.LoadTexture(name, TEXTURE_LOAD_QUEUED);
        CTexture* texture = textures.GetTextureHandlePtr(name);
        texture->m_eLoadState = event == TEXTURE_FAILED ? LOAD_STATE_FAILED : LOAD_STATE_LOADED;
        loader.BroadcastEvent(event, texture);
    }

    CTexture* Texture(const std::string& name) { return textures.GetTextureHandlePtr(name); }

    CGraphicsResources resources;
    CQueueingTextureLoader loader;
    CTextureManager textures{&loader, resources.FileIO()};
    std::unique_ptr<CFontManager> fonts;
    IBasePointers pointers;
};
} // namespace

TEST_F(AssetBagTest, UsingATextureTwiceCountsOneReferenceAndStoppingReleasesIt)
{
    CAssetBag bag(&pointers, "MenuScreen");
    bag.StartUsing(CAssetBag::ASSET_TEXTURE, "ui");
    bag.StartUsing(CAssetBag::ASSET_TEXTURE, "ui");
    EXPECT_EQ(textures.GetRefCount("ui"), 1);
    EXPECT_EQ(Queued(), (Operations{"load ui"}));
    EXPECT_EQ(UsedState(bag, CAssetBag::ASSET_TEXTURE, "ui"), CAssetBag::ASSET_STATE_LOADING);
    EXPECT_FALSE(bag.Ready());

    bag.StopUsing(CAssetBag::ASSET_TEXTURE, "ui", true);
    EXPECT_EQ(textures.GetRefCount("ui"), 0);
    EXPECT_EQ(Queued(), (Operations{"unload ui"}));
    EXPECT_EQ(UsedState(bag, CAssetBag::ASSET_TEXTURE, "ui"), -1);
    EXPECT_TRUE(bag.Ready());
}

TEST_F(AssetBagTest, TheLoadEventMakesTheBagReady)
{
    CAssetBag bag(&pointers, "MenuScreen");
    bag.StartUsing(CAssetBag::ASSET_TEXTURE, "ui");
    ASSERT_FALSE(bag.Ready());

    FinishLoad("ui");

    EXPECT_EQ(UsedState(bag, CAssetBag::ASSET_TEXTURE, "ui"), CAssetBag::ASSET_STATE_LOADED);
    EXPECT_TRUE(bag.Ready());
}

TEST_F(AssetBagTest, ATextureAlreadyLoadedForAnotherScreenIsReadyAtOnce)
{
    CAssetBag first(&pointers, "MenuScreen");
    first.StartUsing(CAssetBag::ASSET_TEXTURE, "ui");
    FinishLoad("ui");

    CAssetBag second(&pointers, "StoreScreen");
    second.StartUsing(CAssetBag::ASSET_TEXTURE, "ui");

    EXPECT_EQ(textures.GetRefCount("ui"), 2);
    EXPECT_EQ(UsedState(second, CAssetBag::ASSET_TEXTURE, "ui"), CAssetBag::ASSET_STATE_LOADED);
    EXPECT_TRUE(second.Ready());
}

TEST_F(AssetBagTest, AFontAndItsPageReachLoadedOnThePagesOneEvent)
{
    CAssetBag bag(&pointers, "MenuScreen");
    bag.StartUsing(CAssetBag::ASSET_FONT, "Body");
    bag.StartUsing(CAssetBag::ASSET_TEXTURE, "body_0");
    EXPECT_EQ(fonts->GetFont("Body")->m_iRefCount, 1);
    EXPECT_EQ(Queued(), (Operations{"load body_0"}));
    EXPECT_FALSE(bag.Ready());

    FinishLoad("body_0");

    EXPECT_EQ(UsedState(bag, CAssetBag::ASSET_FONT, "Body"), CAssetBag::ASSET_STATE_LOADED);
    EXPECT_EQ(UsedState(bag, CAssetBag::ASSET_TEXTURE, "body_0"), CAssetBag::ASSET_STATE_LOADED);
    EXPECT_TRUE(bag.Ready());
}

TEST_F(AssetBagTest, ALoadFailureMarksTheAssetFailedAndDoesNotBlockReady)
{
    CAssetBag bag(&pointers, "MenuScreen");
    bag.StartUsing(CAssetBag::ASSET_TEXTURE, "ui");

    FinishLoad("ui", TEXTURE_FAILED);

    EXPECT_EQ(UsedState(bag, CAssetBag::ASSET_TEXTURE, "ui"), CAssetBag::ASSET_STATE_FAILED);
    EXPECT_TRUE(bag.Ready());
}

TEST_F(AssetBagTest, EachLoaderEventMovesTheUsedAndSuspendedEntriesItsOwnWay)
{
    struct SCase
    {
        eTextureLoaderEvent event;
        int used;      // from loading
        int suspended; // from suspended
    };
    const std::vector<SCase> cases = {
        {TEXTURE_LOADED, CAssetBag::ASSET_STATE_LOADED, CAssetBag::ASSET_STATE_LOADED},
        {TEXTURE_FAILED, CAssetBag::ASSET_STATE_FAILED, CAssetBag::ASSET_STATE_FAILED},
        {TEXTURE_UNLOADED, CAssetBag::ASSET_STATE_UNLOADED, CAssetBag::ASSET_STATE_SUSPENDED},
        {TEXTURES_FINISHED, CAssetBag::ASSET_STATE_LOADING, CAssetBag::ASSET_STATE_SUSPENDED},
        {TEXTURE_ALREADY_LOADED, CAssetBag::ASSET_STATE_LOADED, CAssetBag::ASSET_STATE_LOADED},
        {TEXTURE_UPDATED, CAssetBag::ASSET_STATE_LOADING, CAssetBag::ASSET_STATE_SUSPENDED},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.event));
        CAssetBag bag(&pointers, "MenuScreen");
        bag.StartUsing(CAssetBag::ASSET_TEXTURE, "ui");
        bag.StartUsing(CAssetBag::ASSET_FONT, "Body");
        textures.LoadTexture("body_0", TEXTURE_LOAD_QUEUED);
        bag.Suspend(CAssetBag::ASSET_TEXTURE, "body_0");
        ASSERT_EQ(SuspendedState(bag, CAssetBag::ASSET_TEXTURE, "body_0"), CAssetBag::ASSET_STATE_SUSPENDED);

        loader.BroadcastEvent(c.event, Texture("ui"));
        loader.BroadcastEvent(c.event, Texture("body_0"));

        EXPECT_EQ(UsedState(bag, CAssetBag::ASSET_TEXTURE, "ui"), c.used);
        EXPECT_EQ(UsedState(bag, CAssetBag::ASSET_FONT, "Body"), c.used);
        EXPECT_EQ(SuspendedState(bag, CAssetBag::ASSET_TEXTURE, "body_0"), c.suspended);
        // No event makes an entry.
        EXPECT_EQ(UsedState(bag, CAssetBag::ASSET_TEXTURE, "body_0"), -1);

        bag.Reset();
        textures.GetTextureHandlePtr("body_0")->m_eLoadState = LOAD_STATE_LOADED;
        textures.UnloadTexture("body_0");
        Queued();
    }
}

TEST_F(AssetBagTest, ResetReleasesEverythingAndLaterEventsChangeNothing)
{
    CAssetBag bag(&pointers, "MenuScreen");
    bag.StartUsing(CAssetBag::ASSET_TEXTURE, "ui");
    bag.StartUsing(CAssetBag::ASSET_FONT, "Body");
    Queued();

    bag.Reset();

    EXPECT_EQ(textures.GetRefCount("ui"), 0);
    EXPECT_EQ(fonts->GetFont("Body")->m_iRefCount, 0);
    Operations released = Queued();
    std::sort(released.begin(), released.end());
    EXPECT_EQ(released, (Operations{"unload body_0", "unload ui"}));
    EXPECT_EQ(EntryCount(bag.GetUsedAssets()), 0u);
    EXPECT_EQ(EntryCount(bag.GetSuspendedAssets()), 0u);
    EXPECT_TRUE(bag.Ready());

    loader.BroadcastEvent(TEXTURE_LOADED, Texture("ui"));
    EXPECT_EQ(EntryCount(bag.GetUsedAssets()), 0u);
    // Resetting again releases nothing twice.
    bag.Reset();
    EXPECT_EQ(textures.GetRefCount("ui"), 0);
}

TEST_F(AssetBagTest, DestroyingTheBagReleasesItsReferencesAndStopsListening)
{
    auto bag = std::make_unique<CAssetBag>(&pointers, "MenuScreen");
    bag->StartUsing(CAssetBag::ASSET_TEXTURE, "ui");
    bag->StartUsing(CAssetBag::ASSET_FONT, "Body");
    EXPECT_EQ(textures.GetRefCount("ui"), 1);

    bag.reset();

    EXPECT_EQ(textures.GetRefCount("ui"), 0);
    EXPECT_EQ(fonts->GetFont("Body")->m_iRefCount, 0);
    // A dead bag is no longer told anything.
    loader.BroadcastEvent(TEXTURE_LOADED, Texture("ui"));
}

TEST_F(AssetBagTest, AssetsTheManagersDoNotKnowAreLoggedAndLeaveNoEntry)
{
    CAssetBag bag(&pointers, "MenuScreen");
    CCaptureLog log;

    bag.StartUsing(CAssetBag::ASSET_TEXTURE, "nope");
    bag.StartUsing(CAssetBag::ASSET_FONT, "Nope");

    EXPECT_TRUE(log.HasLineEndingWith("Texture not found? \"nope\""));
    EXPECT_TRUE(log.HasLineEndingWith("Font not found? Nope"));
    EXPECT_EQ(EntryCount(bag.GetUsedAssets()), 0u);
    EXPECT_TRUE(bag.Ready());
}

TEST_F(AssetBagTest, SuspendingWhatIsNotLoadedIsLogged)
{
    CAssetBag bag(&pointers, "MenuScreen");
    CCaptureLog log;

    bag.Suspend(CAssetBag::ASSET_TEXTURE, "ui");
    bag.Suspend(CAssetBag::ASSET_FONT, "Body");

    EXPECT_TRUE(log.HasLineEndingWith("Texture not found? \"ui\""));
    EXPECT_TRUE(log.HasLineEndingWith("Font not found? Body"));
    EXPECT_EQ(EntryCount(bag.GetSuspendedAssets()), 0u);
}

TEST_F(AssetBagTest, ASuspendedTextureIsResumedWhileReferencedAndFailsOtherwise)
{
    CAssetBag bag(&pointers, "MenuScreen");
    bag.StartUsing(CAssetBag::ASSET_TEXTURE, "ui");
    FinishLoad("ui");
    Queued();

    bag.Suspend(CAssetBag::ASSET_TEXTURE, "ui");
    EXPECT_EQ(Queued(), (Operations{"unload ui"}));
    EXPECT_EQ(SuspendedState(bag, CAssetBag::ASSET_TEXTURE, "ui"), CAssetBag::ASSET_STATE_SUSPENDED);
    EXPECT_EQ(textures.GetRefCount("ui"), 1);

    // The render thread unloads it; the used entry follows, the suspended one stays.
    ASSERT_TRUE(textures.UnloadTexture("ui"));
    EXPECT_EQ(UsedState(bag, CAssetBag::ASSET_TEXTURE, "ui"), CAssetBag::ASSET_STATE_UNLOADED);
    EXPECT_EQ(SuspendedState(bag, CAssetBag::ASSET_TEXTURE, "ui"), CAssetBag::ASSET_STATE_SUSPENDED);

    bag.Resume(CAssetBag::ASSET_TEXTURE, "ui");
    EXPECT_EQ(Queued(), (Operations{"load ui"}));
    EXPECT_EQ(SuspendedState(bag, CAssetBag::ASSET_TEXTURE, "ui"), CAssetBag::ASSET_STATE_LOADING);
    EXPECT_FALSE(bag.Ready());

    // Resuming what is loaded again fails, which no longer blocks.
    FinishLoad("ui");
    bag.Resume(CAssetBag::ASSET_TEXTURE, "ui");
    EXPECT_EQ(SuspendedState(bag, CAssetBag::ASSET_TEXTURE, "ui"), CAssetBag::ASSET_STATE_FAILED);
    EXPECT_TRUE(bag.Ready());
}

TEST_F(AssetBagTest, AFontLeftWithoutADescriptionDoesNotKeepTheBagWaiting)
{
    resources.RemoveFile("Assets/Fonts/Low/body.fnt");
    fonts->AddFonts({SLocalisedFontInfo("Body", "body", 1.0f, false, false, false, CRGBA(), 0.0f)});
    CAssetBag bag(&pointers, "MenuScreen");

    bag.StartUsing(CAssetBag::ASSET_FONT, "Body");

    EXPECT_EQ(UsedState(bag, CAssetBag::ASSET_FONT, "Body"), CAssetBag::ASSET_STATE_FAILED);
    EXPECT_TRUE(bag.Ready());
}

TEST_F(AssetBagTest, EventsFromTheRenderThreadAndQueriesFromTheMainThreadDoNotRace)
{
    CAssetBag bag(&pointers, "MenuScreen");
    bag.StartUsing(CAssetBag::ASSET_TEXTURE, "ui");
    CTexture* ui = Texture("ui");
    std::atomic<bool> done{false};

    // The render thread holds the texture lock around the loader's broadcasts.
    std::thread renderThread(
        [&]
        {
            for (int i = 0; i < 200; ++i)
            {
                std::lock_guard<std::recursive_mutex> lock(textures.GetTextureMutex());
                loader.BroadcastEvent(i % 2 == 0 ? TEXTURE_UNLOADED : TEXTURE_LOADED, ui);
            }
            done = true;
        });
    while (!done)
    {
        bag.Ready();
        bag.StartUsing(CAssetBag::ASSET_FONT, "Body");
        bag.StopUsing(CAssetBag::ASSET_FONT, "Body", true);
    }
    renderThread.join();

    EXPECT_EQ(UsedState(bag, CAssetBag::ASSET_TEXTURE, "ui"), CAssetBag::ASSET_STATE_LOADED);
}
