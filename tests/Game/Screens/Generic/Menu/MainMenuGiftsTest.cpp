#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Networking/BRAPI/Impl/BRSKUSettings.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Managers/GiftingManager.h"
#include "Game/Objects/Gifts/GiftData.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Screens/Generic/Menu/MainMenuGifts.h"
#include "Game/Objects/UserInterface/MenuPopupEvents.h"
#include "Game/Application/LiveEvents/VornixSpecialEvents.h"
#include "tests/Game/Objects/Profile/ProfileTestSupport.h"
#include "tests/Game/TestGame.h"

// The menu's gifts: a new player's starting medallions and a live event's medallion gift, each once,
// and the inbox's popup whose emptying saves the profile for a buffered upload.
namespace
{
constexpr uint64_t kNowMs = 1'700'000'000'000ull;

class MainMenuGiftsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CMainMenuGifts::ResetForTests();
        profile = world.MakeProfile();
        bag.m_pPlayerProfile = profile.get();
        bag.m_pFileIO = world.m_pFileIO.get();
        bag.m_pEventManager = &events;
    }
    void TearDown() override
    {
        CMainMenuGifts::ResetForTests();
        BRSKUSettings::ResetForTests();
        bag.m_pPlayerProfile = nullptr;
    }

    static void ServerSettings(const nlohmann::json& settings) { BRSKUSettings::SetDataForTests(settings); }
    void GiftEvent(const std::string& id, const nlohmann::json& metadata)
    {
        specials.LoadSpecialEventList(nlohmann::json::array({{{"type", CVornixSpecialEvents::GIFT_MEDALLIONS},
                                                              {"start", kNowMs - 1000},
                                                              {"end", kNowMs + 1000},
                                                              {"id", id},
                                                              {"rewards", nlohmann::json::array()},
                                                              {"metadata", metadata}}}));
    }
    int GiftScreenRequests() const
    {
        int count = 0;
        for (const COpenMenuPopupEvent& event : asked.seen)
            count += event.sScreenName == "GiftScreen" ? 1 : 0;
        return count;
    }

    CProfileTestWorld world;
    std::unique_ptr<CPlayerProfileV1> profile;
    CEventManager events;
    CEventRecorder<COpenMenuPopupEvent> asked{events};
    CGameSystemPointers bag{IBasePointers()};
    CVornixSpecialEvents specials;
};

TEST_F(MainMenuGiftsTest, ALiveEventsGiftIsPutInTheInboxOnceAndRemembered)
{
    profile->RequiresStartingMedallions = false;
    ServerSettings({{"settings", nlohmann::json::object()}});
    GiftEvent("winter", {{"noOfMedallions", 300}, {"titleStr", "A WINTER GIFT"}, {"messageStr", "Stay warm."}});
    const uint64_t saves = profile->GetWrittenSaveCount();

    CMainMenuGifts gifts(&bag);
    gifts.ProcessEventGifts(kNowMs);
    ASSERT_EQ(profile->BRGifts.size(), 1u);
    const SGiftData& gift = profile->BRGifts.front();
    EXPECT_EQ(gift.m_medallions, 300);
    EXPECT_EQ(gift.m_title, "A WINTER GIFT");
    EXPECT_EQ(gift.m_message, "Stay warm.");
    EXPECT_EQ(gift.m_id, CGiftingManager::GetGiftHash(gift))
        << "the gift screen grants only gifts whose id is their digest";
    EXPECT_TRUE(profile->HasReceivedEventGift("winter"));
    EXPECT_EQ(profile->GetWrittenSaveCount(), saves + 1);
    EXPECT_TRUE(gifts.EventGiftsChecked());

    // The same menu, and a later one, give it no second time.
    gifts.ProcessEventGifts(kNowMs);
    CMainMenuGifts(&bag).ProcessEventGifts(kNowMs);
    EXPECT_EQ(profile->BRGifts.size(), 1u);
}

TEST_F(MainMenuGiftsTest, ANewPlayersStartingMedallionsStandInForTheEventsGift)
{
    struct SCase
    {
        const char* what;
        nlohmann::json settings;
        uint64_t granted;
        bool stillRequired;
    };
    const SCase cases[] = {
        {"a number", {{"settings", {{"starting_medallions", 500}}}}, 500, false},
        {"zero", {{"settings", {{"starting_medallions", 0}}}}, 0, true},
        {"absent", {{"settings", nlohmann::json::object()}}, 0, true},
        {"not a number", {{"settings", {{"starting_medallions", "500"}}}}, 0, true},
    };
    for (const SCase& c : cases)
    {
        profile = world.MakeProfile();
        bag.m_pPlayerProfile = profile.get();
        ASSERT_TRUE(profile->RequiresStartingMedallions);
        ServerSettings(c.settings);
        GiftEvent("spring", {{"noOfMedallions", 300}});
        const uint64_t before = profile->Medallions;

        CMainMenuGifts(&bag).ProcessEventGifts(kNowMs);
        EXPECT_EQ(profile->Medallions, before + c.granted) << c.what;
        EXPECT_EQ(profile->RequiresStartingMedallions, c.stillRequired) << c.what;
        EXPECT_TRUE(profile->BRGifts.empty()) << c.what << ": no event gift for a player in the starting branch";
        EXPECT_TRUE(profile->HasReceivedEventGift("spring")) << c.what;
        world.NextSecond();
    }
}

TEST_F(MainMenuGiftsTest, EventGiftsWaitForTheServerSettings)
{
    profile->RequiresStartingMedallions = false;
    BRSKUSettings::ResetForTests();
    GiftEvent("winter", {{"noOfMedallions", 300}});

    CMainMenuGifts gifts(&bag);
    gifts.ProcessEventGifts(kNowMs);
    EXPECT_FALSE(gifts.EventGiftsChecked());
    EXPECT_TRUE(profile->BRGifts.empty());

    ServerSettings({{"settings", nlohmann::json::object()}});
    gifts.ProcessEventGifts(kNowMs);
    EXPECT_TRUE(gifts.EventGiftsChecked());
    EXPECT_EQ(profile->BRGifts.size(), 1u);
}

TEST_F(MainMenuGiftsTest, TheInboxAsksForItsPopupWhileGiftsWaitAndSavesOnceItIsEmpty)
{
    CMainMenuGifts gifts(&bag);
    const uint64_t saves = profile->GetWrittenSaveCount();
    gifts.ProcessInbox(false);
    EXPECT_EQ(GiftScreenRequests(), 0) << "nothing waits";
    EXPECT_EQ(profile->GetWrittenSaveCount(), saves) << "no popup was asked for, so nothing to upload";

    SGiftData gift;
    gift.SetNumMedallions(50);
    profile->AddBRGift(gift);
    gifts.ProcessInbox(true);
    EXPECT_EQ(GiftScreenRequests(), 0) << "another popup is up";
    gifts.ProcessInbox(false);
    EXPECT_EQ(GiftScreenRequests(), 1);

    // The player took the gift: the emptied inbox is saved once for the cloud.
    profile->BRGifts.clear();
    world.NextSecond();
    gifts.ProcessInbox(false);
    EXPECT_EQ(profile->GetWrittenSaveCount(), saves + 1);
    world.NextSecond();
    gifts.ProcessInbox(false);
    EXPECT_EQ(profile->GetWrittenSaveCount(), saves + 1);
}
} // namespace
