// The news panels the application builds: one per live event with a banner, and the club
// starter pack's own for a week from its first offer until it is bought.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/Social/BREventsPanelManager.h"
#include "Game/Events/SKUFieldUpdatedEvent.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Application/LiveEvents/VornixSpecialEvents.h"
#include "tests/Game/StartedGame.h"
#include "tests/Game/TestGame.h"

namespace
{
constexpr int64_t kNowMs = 1'800'000'000'000;
constexpr int64_t kWeekMs = 604'800'000;

class Kesh5GameEventsPanelTest : public StartedGameTest
{
protected:
    BREventsPanelManager& Panels() { return *game->GetGamePointers()->m_pEventsPanelManager; }
    CPlayerProfileV1& Profile() { return *game->GetGamePointers()->m_pPlayerProfile; }

    static nlohmann::json Event(const std::string& id, int64_t start, int64_t end, const std::string& icon)
    {
        return {{"type", "keshb_news"},
                {"start", start},
                {"end", end},
                {"id", id},
                {"rewards", nlohmann::json::array()},
                {"metadata", nlohmann::json::object()},
                {"icon", icon},
                {"priority", 3}};
    }

    // The starter pack's offer was first seen `secondsAgo` before now.
    void OfferSeen(int64_t secondsAgo)
    {
        Profile().SetOfferSeen_Initial("ClubStarterPack", true);
        Profile().SetTimeLimitItemFirstSeen("ClubStarterPack", kNowMs / 1000 - secondsAgo);
    }
};
} // namespace

TEST_F(Kesh5GameEventsPanelTest, WithoutTheServerTimeNoPanelIsBuiltButObserversHearOfIt)
{
    Start();
    game->m_sClubStarterPackEventBanner = "http://127.0.0.1/club_{{RES}}.png";
    OfferSeen(60);
    CEventRecorder<CSKUFieldUpdatedEvent> fields(*game->m_pEventManager);
    game->UpdateEventsPanel();
    EXPECT_FALSE(Panels().HasPanelsAvailable());
    ASSERT_EQ(fields.seen.size(), 1u);
    EXPECT_EQ(fields.seen[0].m_sField, "eventsPanel");
}

TEST_F(Kesh5GameEventsPanelTest, TheClubStarterPackPanelEndsAWeekAfterTheFirstOffer)
{
    Start();
    BRManager::GetManager()->StoreServerTime(kNowMs);
    game->m_sClubStarterPackEventBanner = "http://127.0.0.1/club_{{RES}}.png";
    OfferSeen(60);
    game->UpdateEventsPanel();

    const std::optional<BREventPanelData> panel = Panels().GetPanelById("ClubStarterPack");
    ASSERT_TRUE(panel.has_value());
    const uint64_t start = static_cast<uint64_t>(kNowMs / 1000 - 60) * 1000;
    EXPECT_EQ(panel->start, start);
    EXPECT_EQ(panel->end, start + kWeekMs);
    EXPECT_EQ(panel->name, "ClubStarterPack");
    EXPECT_EQ(panel->target, "Store");
    EXPECT_EQ(panel->targetInfo, "ClubStarterPack");
    EXPECT_EQ(panel->priority, 0);
    EXPECT_EQ(panel->imageURL, "http://127.0.0.1/club_HIGH.png");
    EXPECT_TRUE(Panels().HasActivePanels());
}

TEST_F(Kesh5GameEventsPanelTest, TheClubStarterPackPanelNeedsASeenOfferNoPurchaseAndABanner)
{
    struct SCase
    {
        const char* what;
        bool seen;
        bool bought;
        const char* banner;
    };
    const SCase cases[] = {
        {"offer not seen", false, false, "http://127.0.0.1/club.png"},
        {"already bought", true, true, "http://127.0.0.1/club.png"},
        {"no banner", true, false, ""},
    };
    for (const SCase& c : cases)
    {
        Start();
        BRManager::GetManager()->StoreServerTime(kNowMs);
        game->m_sClubStarterPackEventBanner = c.banner;
        if (c.seen)
            OfferSeen(60);
        Profile().SetFeaturePurchased("ClubStarterPack", c.bought);
        game->UpdateEventsPanel();
        EXPECT_FALSE(Panels().GetPanelById("ClubStarterPack").has_value()) << c.what;
    }
}

TEST_F(Kesh5GameEventsPanelTest, EventsWithABannerThatHaveNotEndedBecomePanels)
{
    Start();
    BRManager::GetManager()->StoreServerTime(kNowMs);
    const nlohmann::json events = nlohmann::json::array({
        Event("running", kNowMs - 1000, kNowMs + 1000, "http://127.0.0.1/running_{{RES}}.png"),
        Event("coming", kNowMs + 5000, kNowMs + 9000, "http://127.0.0.1/coming.png"),
        Event("over", kNowMs - 9000, kNowMs - 5000, "http://127.0.0.1/over.png"),
        Event("plain", kNowMs - 1000, kNowMs + 1000, ""),
    });
    ASSERT_NE(CSpecialEvents::Get(), nullptr);
    CSpecialEvents::Get()->LoadSpecialEventList(events);
    game->UpdateEventsPanel();

    const std::vector<BREventPanelData> panels = Panels().GetPanels(10);
    ASSERT_EQ(panels.size(), 2u);
    // Equal priorities: the later start first.
    EXPECT_EQ(panels[0].id, "coming");
    EXPECT_EQ(panels[1].id, "running");
    EXPECT_EQ(panels[1].name, "keshb_news");
    EXPECT_EQ(panels[1].priority, 3);
    EXPECT_EQ(panels[1].imageURL, "http://127.0.0.1/running_HIGH.png");
    EXPECT_TRUE(panels[1].target.empty());
    EXPECT_EQ(Panels().GetActivePanels(10).size(), 1u);

    // A rebuild replaces them.
    CSpecialEvents::Get()->LoadSpecialEventList(nlohmann::json::array());
    game->UpdateEventsPanel();
    EXPECT_FALSE(Panels().HasPanelsAvailable());
}

TEST_F(Kesh5GameEventsPanelTest, ARebuildAskedForBeforeTheServerTimeHappensInTheFirstFrameThatKnowsIt)
{
    Start();
    // The first frame applies the pack's settings, and their events, before any server time.
    Frame(0.016f);
    const nlohmann::json events = nlohmann::json::array(
        {Event("running", kNowMs - 1000, kNowMs + 600'000, "http://127.0.0.1/running_{{RES}}.png")});
    ASSERT_NE(CSpecialEvents::Get(), nullptr);
    CSpecialEvents::Get()->LoadSpecialEventList(events);
    game->UpdateEventsPanel();
    Frame(0.016f);
    EXPECT_FALSE(Panels().HasPanelsAvailable()) << "no server time yet";

    BRManager::GetManager()->StoreServerTime(kNowMs);
    CEventRecorder<CSKUFieldUpdatedEvent> fields(*game->m_pEventManager);
    const auto rebuilds = [&fields]
    {
        return std::count_if(fields.seen.begin(), fields.seen.end(),
                             [](const CSKUFieldUpdatedEvent& field) { return field.m_sField == "eventsPanel"; });
    };
    Frame(0.016f);
    ASSERT_TRUE(Panels().GetPanelById("running").has_value());
    EXPECT_EQ(rebuilds(), 1);

    // Once built, later frames leave the panels alone.
    Frame(0.016f);
    EXPECT_EQ(rebuilds(), 1);
}
