// The advertising handler's offers on a platform without adverts: the starter pack popup it asks
// the menu for, the welcome popup that waits for its downloaded picture, and the card of a live
// event that announces itself.
#include "Game/Advertising/AdHandler.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Graphics/Management/Texture.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/Networking/BRAPI/Impl/BRFileClient.h"
#include "Framework/NewFramework/Platform/Clock.h"
#include "Game/Objects/UserInterface/DownloadedSprite.h"
#include "Game/Screens/Generic/Menu/EventInfoPopup.h"
#include "Game/Screens/Generic/Menu/InfoBoxPopUp.h"
#include "Game/Objects/UserInterface/MenuPopupEvents.h"
#include "Game/Screens/Generic/Menu/Store/StarterPackPopup.h"
#include "Game/Application/LiveEvents/VornixSpecialEvents.h"
#include "tests/Game/Screens/PopupTestSupport.h"
#include "tests/Game/TestGame.h"
#include "tests/Support/ScopedClock.h"

namespace
{
constexpr int64_t kAdNowMs = 1'800'000'000'000;

class AdHandlerTest : public PopupFixture
{
protected:
    void SetUp() override
    {
        PopupFixture::SetUp();
        BRManager::ResetForTests();
        BRManager::GetManager()->StoreServerTime(kAdNowMs);
        BRFileClient::ResetForTests();
        bag->m_pScreenManager = manager.get();
        bag->m_pPlayerProfile = &profile;
        profile.CanSave = false;
        ads = std::make_unique<C_AdHandler>(bag.get());
    }
    void TearDown() override
    {
        ads.reset();
        manager.reset();
        bag->m_pPlayerProfile = nullptr;
        BRFileClient::ResetForTests();
        BRManager::ResetForTests();
        PopupFixture::TearDown();
    }

    void Welcome(const std::string& message, const std::string& url, int y)
    {
        specialEvents.LoadSpecialEventList(
            nlohmann::json::array({{{"id", "hello"},
                                    {"type", CVornixSpecialEvents::WELCOME},
                                    {"start", kAdNowMs - 60'000},
                                    {"end", kAdNowMs + 3'600'000},
                                    {"rewards", nlohmann::json::array()},
                                    {"metadata", {{"messageStr", message}, {"imageURL", url}, {"yPos", y}}}}}));
    }
    CInfoBoxPopUp* WelcomePopup() { return manager->GetScreenRecursive<CInfoBoxPopUp>("InfoBoxPopUp"); }

    CManualClock clock{0.0, kAdNowMs / 1000};
    CScopedClock scopedClock{clock};
    CVornixSpecialEvents specialEvents;
    std::unique_ptr<C_AdHandler> ads;
};
} // namespace

TEST_F(AdHandlerTest, TheStarterPackOfferIsMarkedSeenAndAskedOfTheMenuWithItsTexts)
{
    const struct
    {
        const char* product;
        const char* title;
        const char* layout;
        bool club;
        CVec2 medallionOffset;
        CVec2 energyOffset;
    } rows[] = {
        {"StarterPack", "STARTER PACK", "starter_pack_popup_NoAds_offset.json", false, CVec2(), CVec2()},
        {"ClubStarterPack", "CLUB STARTER PACK", "club_starter_pack_popup_NoAds_offset.json", true, CVec2(-3.0f, 0.0f),
         CVec2(-6.0f, 0.0f)},
        {"ClubStarterPackMobile", "CLUB STARTER PACK", "club_starter_pack_popup_NoAds_offset.json", true,
         CVec2(-3.0f, 0.0f), CVec2(-6.0f, 0.0f)},
    };
    for (const auto& row : rows)
    {
        CEventRecorder<COpenMenuPopupEvent> asked(*events);
        EXPECT_FALSE(profile.IsOfferSeen_Initial(row.product));
        ads->ShowStarterPackPopup(row.product);
        EXPECT_TRUE(profile.IsOfferSeen_Initial(row.product)) << row.product;
        ASSERT_EQ(asked.seen.size(), 1u) << row.product;
        EXPECT_EQ(asked.seen[0].sScreenName, "StarterPackPopup");
        EXPECT_EQ(asked.seen[0].iDepth, -10);
        const auto* data = dynamic_cast<const SStarterPackPopupData*>(asked.seen[0].pScreenData.get());
        ASSERT_NE(data, nullptr) << row.product;
        EXPECT_EQ(data->m_ProductID, row.product);
        EXPECT_EQ(data->m_Title, row.title);
        EXPECT_EQ(data->m_LayoutFile, row.layout);
        EXPECT_EQ(data->m_IsClubPack, row.club);
        EXPECT_EQ(data->m_MedallionOffset, row.medallionOffset);
        EXPECT_EQ(data->m_EnergyOffset, row.energyOffset);
        EXPECT_EQ(data->m_pButtonDelegate, nullptr);
        EXPECT_NE(data->m_DescriptionFormat.find("%llu medallions, %llu energy"), std::string::npos);
    }
}

TEST_F(AdHandlerTest, TheStarterPackIsOfferedAtItsStartAndOnItsLastDayOnly)
{
    // The shipped catalogue gives the pack seven days.
    constexpr int64_t kNow = kAdNowMs / 1000;
    constexpr int64_t kDay = 24 * 60 * 60;
    constexpr uint64_t kSeasoned = C_AdHandler::kOfferBattleScore;
    const struct
    {
        const char* name;
        uint64_t battleScore;
        bool seen;
        int64_t firstSeen;
        bool lastDaySeen;
        bool bought;
        bool offered;
    } rows[] = {
        {"never seen", kSeasoned, false, 0, false, false, true},
        {"a new player", kSeasoned - 1, false, 0, false, false, false},
        {"bought", kSeasoned, false, 0, false, true, false},
        {"seen, six days left", kSeasoned, true, kNow - kDay, false, false, false},
        {"seen, half a day left", kSeasoned, true, kNow - 6 * kDay - kDay / 2, false, false, true},
        {"last day already offered", kSeasoned, true, kNow - 6 * kDay - kDay / 2, true, false, false},
        {"ended", kSeasoned, true, kNow - 8 * kDay, false, false, false},
    };
    for (const auto& row : rows)
    {
        profile.BattleScore = row.battleScore;
        profile.SetOfferSeen_Initial("StarterPack", row.seen);
        profile.SetOfferSeen_24HRemain("StarterPack", row.lastDaySeen);
        profile.SetTimeLimitItemFirstSeen("StarterPack", row.firstSeen);
        profile.SetFeaturePurchased("StarterPack", row.bought);
        profile.TNCrossPromo = 11;
        C_AdHandler handler(bag.get());
        CEventRecorder<COpenMenuPopupEvent> asked(*events);
        EXPECT_EQ(handler.ShowStarterPackPrompt(), row.offered) << row.name;
        ASSERT_EQ(asked.seen.size(), row.offered ? 1u : 0u) << row.name;
        if (!row.offered)
        {
            EXPECT_EQ(profile.TNCrossPromo, 11u) << row.name;
            continue;
        }
        EXPECT_EQ(asked.seen[0].sScreenName, "StarterPackPopup") << row.name;
        EXPECT_TRUE(profile.IsOfferSeen_Initial("StarterPack")) << row.name;
        EXPECT_EQ(handler.m_sStarterPackProductId, "StarterPack");
        // The cross promotion's interval starts again with the offer.
        EXPECT_EQ(profile.TNCrossPromo, static_cast<uint64_t>(kAdNowMs)) << row.name;
        // Not again on the next frame, nor by a handler of the next run.
        EXPECT_FALSE(handler.ShowStarterPackPrompt()) << row.name;
        EXPECT_FALSE(C_AdHandler(bag.get()).ShowStarterPackPrompt()) << row.name;
        EXPECT_EQ(asked.seen.size(), 1u) << row.name;
    }
}

TEST_F(AdHandlerTest, WithoutTheServersClockNoOfferIsMade)
{
    BRManager::ResetForTests();
    ASSERT_FALSE(BRManager::IsServerTimeAvailable());
    profile.BattleScore = C_AdHandler::kOfferBattleScore;
    CEventRecorder<COpenMenuPopupEvent> asked(*events);
    EXPECT_FALSE(ads->ShowStarterPackPrompt());
    EXPECT_FALSE(ads->ShowCrossPromoPrompt());
    EXPECT_TRUE(asked.seen.empty());
    EXPECT_FALSE(profile.IsOfferSeen_Initial("StarterPack"));
}

TEST_F(AdHandlerTest, TheWelcomePopupWaitsForItsPictureAndShowsItWithTheMessage)
{
    Welcome("Hello there", "", 12);
    ads->ShowWelcomePopup();
    CDownloadedSprite* picture = ads->GetWelcomeSprite();
    ASSERT_NE(picture, nullptr);
    // The picture arrives; its texture has not loaded yet.
    picture->ImageDownloadCallback(true, "/cache/downloads", "welcome.png", nullptr);
    ASSERT_EQ(picture->m_iState, CDownloadedSprite::STATE_DOWNLOADED);
    SGameTime frame;
    ads->Process(frame);
    EXPECT_EQ(WelcomePopup(), nullptr) << "not before the picture is ready";
    EXPECT_EQ(ads->GetWelcomeSprite(), picture);
    // A second request while it loads starts nothing new.
    ads->ShowWelcomePopup();
    EXPECT_EQ(ads->GetWelcomeSprite(), picture);

    CTexture* texture = textures->GetTextureHandlePtr(picture->m_sTextureName);
    ASSERT_NE(texture, nullptr);
    texture->m_iWidth = 64;
    texture->m_iHeight = 32;
    ads->Process(frame);
    CInfoBoxPopUp* popup = WelcomePopup();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->GetText()->GetText(), "Hello there");
    EXPECT_EQ(picture->GetParent(), popup->GetPanel()) << "the popup owns the picture now";
    EXPECT_FLOAT_EQ(picture->GetY(), 12.0f);
    EXPECT_EQ(ads->GetWelcomeSprite(), nullptr);
}

TEST_F(AdHandlerTest, AWelcomePictureThatFailsOpensNothingAndWithoutTheEventNothingStarts)
{
    ads->ShowWelcomePopup();
    EXPECT_EQ(ads->GetWelcomeSprite(), nullptr) << "no welcome event";

    Welcome("Hello there", "", 0);
    ads->ShowWelcomePopup();
    ASSERT_NE(ads->GetWelcomeSprite(), nullptr);
    EXPECT_EQ(ads->GetWelcomeSprite()->m_iState, CDownloadedSprite::STATE_FAILED);
    SGameTime frame;
    ads->Process(frame);
    EXPECT_EQ(ads->GetWelcomeSprite(), nullptr);
    EXPECT_EQ(WelcomePopup(), nullptr);
}

TEST_F(AdHandlerTest, ALiveEventThatAnnouncesItselfIsAskedOfTheMenuOnceWithItsCard)
{
    const struct
    {
        const char* what;
        const char* type;
        nlohmann::json metadata;
        const char* background; // null: not asked for
        const char* title;
        const char* message;
    } rows[] = {
        {"news",
         CVornixSpecialEvents::INFO,
         {{"titleStr", "NEWS"}, {"messageStr", "New rooms"}},
         "event_info_popup.json",
         "NEWS",
         "New rooms"},
        {"news with a picture",
         CVornixSpecialEvents::INFO,
         {{"titleStr", "LOOK"}, {"imageFileName", "pic.json"}},
         "event_info_popup_withImage.json",
         "LOOK",
         ""},
        {"news with its own card",
         CVornixSpecialEvents::INFO,
         {{"titleStr", "OWN"}, {"backgroundName", "own.json"}, {"backgroundPath", "Assets/Own/"}},
         "own.json",
         "OWN",
         ""},
        {"news for a rank",
         CVornixSpecialEvents::INFO,
         {{"titleStr", "VETERANS"}, {"rankRequired", 5}},
         nullptr,
         "",
         ""},
        {"a multiplier that asks",
         CVornixSpecialEvents::MULT_ENERGY,
         {{"titleStr", "DOUBLE ENERGY"}, {"multiplier", 2}, {"showPopup", true}},
         "event_info_popup_multiplierEnergy.json",
         "DOUBLE ENERGY",
         "Come and play"},
        {"a quiet multiplier", CVornixSpecialEvents::MULT_MEDALLIONS, {{"multiplier", 2}}, nullptr, "", ""},
        {"a room that asks",
         CVornixSpecialEvents::LIMITED_TIME_ROOM,
         {{"roomID", "Arena_Bronze"}, {"subtitleOverride", "BRONZE WEEK"}, {"showPopup", true}},
         "event_info_popup.json",
         "BRONZE WEEK",
         "Come and play"},
        {"a panel", CVornixSpecialEvents::EVENT_PANEL, nlohmann::json::object(), nullptr, "", ""},
        {"news for owners",
         CVornixSpecialEvents::INFO,
         {{"titleStr", "OWNERS"}, {"RequiredProductID", "VIP"}},
         nullptr,
         "",
         ""},
    };
    for (const auto& row : rows)
    {
        specialEvents.LoadSpecialEventList(nlohmann::json::array({{{"id", row.what},
                                                                   {"type", row.type},
                                                                   {"description", "Come and play"},
                                                                   {"start", kAdNowMs - 60'000},
                                                                   {"end", kAdNowMs + 3'600'000},
                                                                   {"rewards", nlohmann::json::array()},
                                                                   {"metadata", row.metadata}}}));
        CEventRecorder<COpenMenuPopupEvent> asked(*events);
        EXPECT_EQ(ads->ShowEventInfoPrompt(), row.background != nullptr) << row.what;
        if (row.background == nullptr)
        {
            EXPECT_TRUE(asked.seen.empty()) << row.what;
            continue;
        }
        ASSERT_EQ(asked.seen.size(), 1u) << row.what;
        EXPECT_EQ(asked.seen[0].sScreenName, "EventInfoPopup");
        EXPECT_EQ(asked.seen[0].iDepth, -10);
        EXPECT_TRUE(asked.seen[0].bUnique);
        const auto* data = dynamic_cast<const SEventInfoPopupData*>(asked.seen[0].pScreenData.get());
        ASSERT_NE(data, nullptr) << row.what;
        EXPECT_EQ(data->m_sEventType, row.type);
        EXPECT_EQ(data->m_sEventId, row.what);
        EXPECT_EQ(data->m_sBackgroundFile, row.background) << row.what;
        EXPECT_EQ(data->m_sTitle, row.title) << row.what;
        EXPECT_EQ(data->m_sMessage, row.message) << row.what;
        // Asked for once a run, even when it never showed.
        EXPECT_FALSE(ads->ShowEventInfoPrompt()) << row.what;
        EXPECT_EQ(asked.seen.size(), 1u) << row.what;
    }
}

TEST_F(AdHandlerTest, AnEventSeenOrHiddenFromThePlayerIsPassedOverForTheNext)
{
    profile.SetFeaturePurchased("VIP", true);
    profile.SetSeenEvent("seen", true);
    const auto event = [](const char* id, nlohmann::json metadata)
    {
        return nlohmann::json{{"id", id},
                              {"type", CVornixSpecialEvents::INFO},
                              {"start", kAdNowMs - 60'000},
                              {"end", kAdNowMs + 3'600'000},
                              {"rewards", nlohmann::json::array()},
                              {"metadata", std::move(metadata)}};
    };
    specialEvents.LoadSpecialEventList(nlohmann::json::array(
        {event("seen", {{"titleStr", "OLD"}}), event("not for owners", {{"RestrictedProductID", "VIP"}}),
         event("owners", {{"titleStr", "FOR OWNERS"}, {"RequiredProductID", "VIP"}})}));
    CEventRecorder<COpenMenuPopupEvent> asked(*events);
    EXPECT_TRUE(ads->ShowEventInfoPrompt());
    ASSERT_EQ(asked.seen.size(), 1u);
    const auto* data = dynamic_cast<const SEventInfoPopupData*>(asked.seen[0].pScreenData.get());
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->m_sEventId, "owners");
    EXPECT_FALSE(ads->ShowEventInfoPrompt()) << "nothing is left to announce";
}
