// The spotlight card of the week from the live events: current, next, previous, the announced card
// not yet defined, and the cards shown once their week has started.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Debug/Logging.h"
#include "Game/Factories/BattleCardDataList.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Application/LiveEvents/VornixSpecialEvents.h"
#include "tests/Support/CaptureLog.h"

using json = nlohmann::json;

namespace
{
json Spotlight(const std::string& card, uint64_t start, uint64_t end)
{
    return {{"type", CVornixSpecialEvents::BATTLE_CARD_SPOTLIGHT},
            {"start", start},
            {"end", end},
            {"id", card + std::to_string(start)},
            {"rewards", json::array()},
            {"metadata", {{"cardID", card}}}};
}

std::string NameOf(const SBattleCardInfo* card)
{
    return card ? card->m_sName : "(none)";
}

class BattleCardDataListSpotlightTest : public ::testing::Test
{
protected:
    BattleCardDataListSpotlightTest()
    {
        JSONArray definitions;
        for (const char* name : {"a", "b", "c", "d"})
            definitions.push_back({{"Name", name}, {"UnlockMethod", "Unlocked"}});
        cards.RebuildCache(definitions, true);
    }
    ~BattleCardDataListSpotlightTest() override { CLogging::DestroySingleton(); }

    // Two overlapping weeks and a later one.
    void LoadWeeks()
    {
        events->LoadSpecialEventList(
            json::array({Spotlight("c", 400, 500), Spotlight("a", 100, 200), Spotlight("b", 150, 300)}));
    }

    CGameSystemPointers bag{IBasePointers()};
    CBattleCardDataList cards{&bag};
    std::unique_ptr<CVornixSpecialEvents> events = std::make_unique<CVornixSpecialEvents>();
};
} // namespace

TEST_F(BattleCardDataListSpotlightTest, CurrentNextAndPreviousFollowTheWeeks)
{
    LoadWeeks();
    struct SCase
    {
        int64_t time;
        const char* current;
        const char* next;
        const char* previous;
    };
    const SCase cases[] = {
        {50, "(none)", "a", "(none)"},
        {100, "a", "b", "(none)"},
        // Overlapping weeks: the earlier event in the list is the current one.
        {160, "a", "c", "(none)"},
        {200, "a", "c", "(none)"},
        {201, "b", "c", "a"},
        {300, "b", "c", "a"},
        {301, "(none)", "c", "b"},
        {500, "c", "(none)", "b"},
        {501, "(none)", "(none)", "c"},
    };
    for (const SCase& row : cases)
    {
        SCOPED_TRACE(row.time);
        EXPECT_EQ(NameOf(cards.GetSpotlightCard(row.time)), row.current);
        EXPECT_EQ(NameOf(cards.GetNextSpotlightCard(row.time)), row.next);
        EXPECT_EQ(NameOf(cards.GetPreviousSpotlightCard(row.time)), row.previous);
    }
}

TEST_F(BattleCardDataListSpotlightTest, TheNextCardIsAMysteryOnlyWhileTheListLacksIt)
{
    struct SCase
    {
        const char* what;
        json next;
        bool mystery;
    };
    const SCase cases[] = {
        {"an announced card not defined yet", Spotlight("zeta", 100, 200), true},
        {"a card the list has", Spotlight("d", 100, 200), false},
        {"an event without a card", Spotlight("", 100, 200), false},
        {"an event already running", Spotlight("zeta", 10, 200), false},
    };
    for (const SCase& row : cases)
    {
        SCOPED_TRACE(row.what);
        events->LoadSpecialEventList(json::array({row.next}));
        EXPECT_EQ(cards.GetNextSpotlightCardIsMystery(50), row.mystery);
    }
    EXPECT_EQ(NameOf(cards.GetNextSpotlightCard(5)), "(none)") << "an unknown card is no card";
}

TEST_F(BattleCardDataListSpotlightTest, ACardNamedButNotDefinedIsNoCardAndIsReported)
{
    events->LoadSpecialEventList(json::array({Spotlight("zeta", 100, 200)}));
    CCaptureLog log;
    EXPECT_EQ(cards.GetSpotlightCard(150), nullptr);
    EXPECT_TRUE(log.HasLineContaining("could not find key zeta"));
}

TEST_F(BattleCardDataListSpotlightTest, StartedWeeksShowTheirCardsForGood)
{
    LoadWeeks();
    const auto visible = [this](const char* name) { return cards.IsCardVisible(cards.GetInfo(name, true)); };
    cards.UpdateCardVisibilityFromEvents(99);
    EXPECT_FALSE(visible("a"));

    cards.UpdateCardVisibilityFromEvents(150);
    EXPECT_TRUE(visible("a"));
    EXPECT_TRUE(visible("b")) << "a week starting at the time has started";
    EXPECT_FALSE(visible("c"));

    // Cards stay shown after their week, and whatever the events say later.
    events->LoadSpecialEventList(json::array());
    cards.UpdateCardVisibilityFromEvents(1000);
    EXPECT_TRUE(visible("a"));
    EXPECT_TRUE(visible("b"));
    EXPECT_FALSE(visible("c"));
}

TEST_F(BattleCardDataListSpotlightTest, WithoutAnEventsListThereIsNoSpotlight)
{
    LoadWeeks();
    events.reset();
    EXPECT_EQ(cards.GetSpotlightCard(150), nullptr);
    EXPECT_EQ(cards.GetNextSpotlightCard(0), nullptr);
    EXPECT_EQ(cards.GetPreviousSpotlightCard(1000), nullptr);
    EXPECT_FALSE(cards.GetNextSpotlightCardIsMystery(0));
    cards.UpdateCardVisibilityFromEvents(1000);
    EXPECT_FALSE(cards.IsCardVisible(cards.GetInfo("a", true)));
}
