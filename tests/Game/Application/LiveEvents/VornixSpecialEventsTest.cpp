// The game's event kinds: which kind each type builds, the keys each reads from the metadata and
// the values it derives, and the card spotlight cache.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <typeinfo>
#include <vector>

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/Platform/Clock.h"
#include "Game/Application/LiveEvents/VornixSpecialEvents.h"
#include "tests/Support/CaptureLog.h"
#include "tests/Support/ScopedClock.h"

using json = nlohmann::json;
using Events = CVornixSpecialEvents;

namespace
{
json Event(const std::string& type, json metadata, uint64_t start = 10, uint64_t end = 20,
           const std::string& id = "event")
{
    return {{"type", type}, {"start", start},           {"end", end},
            {"id", id},     {"rewards", json::array()}, {"metadata", metadata}};
}

class VornixSpecialEventsTest : public ::testing::Test
{
protected:
    void TearDown() override { CLogging::DestroySingleton(); }

    // The one event the type and metadata build, or null (with the test failed) when none was.
    CSpecialEvents::SpecialEvent* Build(const std::string& type, const json& metadata)
    {
        list.LoadSpecialEventList(json::array({Event(type, metadata)}));
        EXPECT_EQ(list.GetEvents().size(), 1u) << type << " " << metadata.dump();
        return list.GetEvents().empty() ? nullptr : list.GetEvents()[0].get();
    }

    template <typename Kind> const Kind& BuildKind(const std::string& type, const json& metadata)
    {
        static const Kind s_none;
        const auto* kind = dynamic_cast<const Kind*>(Build(type, metadata));
        EXPECT_NE(kind, nullptr) << type;
        return kind ? *kind : s_none;
    }

    const Events::LimitedTimeRoomEvent& Room(const json& metadata)
    {
        return BuildKind<Events::LimitedTimeRoomEvent>(Events::LIMITED_TIME_ROOM, metadata);
    }

    CVornixSpecialEvents list;
};
} // namespace

TEST_F(VornixSpecialEventsTest, EachTypeNameBuildsItsKindAndAnyOtherAPlainEvent)
{
    struct SCase
    {
        const char* type;
        const std::type_info& kind;
    };
    const SCase cases[] = {
        {"keshb_multiplierMedallions", typeid(Events::MultiplierEvent)},
        {"keshb_multiplierEnergy", typeid(Events::MultiplierEvent)},
        {"keshb_multiplierAdRewards", typeid(Events::MultiplierEvent)},
        {"keshb_multiplierOpenTokens", typeid(Events::TokenMultiplierEvent)},
        {"keshb_limitedTimeArena", typeid(Events::LimitedTimeRoomEvent)},
        {"keshb_info", typeid(Events::InfoEvent)},
        {"keshb_genericEventPanel", typeid(Events::EventPanelEvent)},
        {"keshb_limitedStoreItem", typeid(Events::LimitedTimeStoreItemEvent)},
        {"keshb_storeItemIAPSale", typeid(Events::StoreItemIAPSaleEvent)},
        {"keshb_leaderboardOutage", typeid(Events::LeaderboardOutageEvent)},
        {"keshb_IAPSale", typeid(Events::IAPSaleEvent)},
        {"keshb_battleCardSpotlight", typeid(Events::BattleCardSpotlightEvent)},
        {"keshb_welcome", typeid(Events::WelcomeEvent)},
        {"keshb_ladderSeason", typeid(Events::LadderSeasonEvent)},
        {"keshb_brseason", typeid(Events::BRSeasonEvent)},
        {"keshb_razevichallenge", typeid(Events::BRRazeviChallenge)},
        {"keshb_giftMedallions", typeid(CSpecialEvents::SpecialEvent)},
        {"keshb_somethingNew", typeid(CSpecialEvents::SpecialEvent)},
        // Names are compared exactly.
        {"KESHB_INFO", typeid(CSpecialEvents::SpecialEvent)},
    };
    for (const SCase& row : cases)
    {
        SCOPED_TRACE(row.type);
        const CSpecialEvents::SpecialEvent* event = Build(row.type, {{"titleStr", "t"}});
        ASSERT_NE(event, nullptr);
        EXPECT_EQ(typeid(*event), row.kind);
        EXPECT_EQ(event->type, row.type);
        EXPECT_EQ(event->id, "event");
    }
}

TEST_F(VornixSpecialEventsTest, EveryKindReadsTheCommonKeysWithTheirDefaults)
{
    const auto& bare = BuildKind<Events::VornixSpecialEvent>(Events::EVENT_PANEL, json::object());
    EXPECT_TRUE(bare.EventAction.empty());
    EXPECT_TRUE(bare.EventActionInfo.empty());
    EXPECT_TRUE(bare.ShowEventDuration);
    EXPECT_TRUE(bare.RequiredProductID.empty());
    EXPECT_TRUE(bare.RestrictedProductID.empty());

    const auto& full = BuildKind<Events::VornixSpecialEvent>(Events::WELCOME, {{"EventAction", "Store"},
                                                                               {"EventActionInfo", "item"},
                                                                               {"ShowEventDuration", false},
                                                                               {"RequiredProductID", "club"},
                                                                               {"RestrictedProductID", "noads"}});
    EXPECT_EQ(full.EventAction, "Store");
    EXPECT_EQ(full.EventActionInfo, "item");
    EXPECT_FALSE(full.ShowEventDuration);
    EXPECT_EQ(full.RequiredProductID, "club");
    EXPECT_EQ(full.RestrictedProductID, "noads");
}

TEST_F(VornixSpecialEventsTest, AMistypedKeyOfAKindSkipsTheWholeEvent)
{
    struct SCase
    {
        const char* type;
        json metadata;
    };
    const SCase cases[] = {
        {Events::MULT_ENERGY, {{"multiplier", "3"}}},
        {Events::MULT_ENERGY, {{"specificProductIDs", "keshvornix_largeenergy"}}},
        // A negative multiplier would wrap into a huge grant.
        {Events::MULT_MEDALLIONS, {{"multiplier", -2}}},
        {Events::LIMITED_TIME_ROOM, {{"razeviTeam", {{"a", "yes"}}}}},
        {Events::LIMITED_TIME_ROOM, {{"overrideCosts", true}, {"payInOverride", -5}}},
        {Events::INFO, {{"texturesToLoad", json::array({1})}}},
        {Events::WELCOME, {{"ShowEventDuration", 1}}},
        {Events::LADDER_SEASON, {{"Banding", json::object()}}},
        {Events::BATTLE_CARD_SPOTLIGHT, {{"cardID", 4}}},
    };
    for (const SCase& row : cases)
    {
        SCOPED_TRACE(row.metadata.dump());
        CCaptureLog log;
        list.LoadSpecialEventList(
            json::array({Event(row.type, row.metadata, 1, 2, "bad"), Event("other", json::object())}));
        ASSERT_EQ(list.GetEvents().size(), 1u);
        EXPECT_EQ(list.GetEvents()[0]->type, "other");
        EXPECT_FALSE(log.lines.empty());
    }
}

TEST_F(VornixSpecialEventsTest, MultipliersReadTheirProductsAndValue)
{
    const auto& bare = BuildKind<Events::MultiplierEvent>(Events::MULT_AD_REWARDS, json::object());
    EXPECT_TRUE(bare.specificProductIDs.empty());
    EXPECT_EQ(bare.multiplier, 1u);
    EXPECT_FALSE(bare.showPopup);

    const auto& full = BuildKind<Events::MultiplierEvent>(
        Events::MULT_ENERGY,
        {{"specificProductIDs", {"b", "a", "b"}}, {"titleStr", "x3"}, {"multiplier", 3}, {"showPopup", true}});
    // Kept as given: the purchase rules walk them in order.
    EXPECT_EQ(full.specificProductIDs, (std::vector<std::string>{"b", "a", "b"}));
    EXPECT_EQ(full.titleStr, "x3");
    EXPECT_EQ(full.multiplier, 3u);
    EXPECT_TRUE(full.showPopup);

    const auto& tokens = BuildKind<Events::TokenMultiplierEvent>(
        Events::MULT_OPEN_TOKENS, {{"rooms", {{"zeta", true}, {"alpha", true}, {"mid", false}}}, {"multiplier", 2}});
    EXPECT_EQ(tokens.rooms, (std::vector<std::string>{"alpha", "zeta"}));
    EXPECT_EQ(tokens.multiplier, 2u);
}

TEST_F(VornixSpecialEventsTest, ForcedPowersFollowTheCategoryOrderAndArePaddedToThree)
{
    struct SCase
    {
        const char* what;
        json metadata;
        std::vector<std::string> powers;
        int assertions;
    };
    const SCase cases[] = {
        {"none set", json::object(), {}, 0},
        {"only the economy one", {{"forcedPower_Economy", "P"}}, {"P", "BLANK", "BLANK"}, 0},
        {"two, given out of order",
         {{"forcedPower_Sabotage", "S"}, {"forcedPower_Track", "T"}},
         {"T", "S", "BLANK"},
         0},
        {"NONE is skipped", {{"forcedPower_Quib", "NONE"}, {"forcedPower_Tower", "W"}}, {"W", "BLANK", "BLANK"}, 0},
        {"all NONE stays empty", {{"forcedPower_Quib", "NONE"}, {"forcedPower_Track", "NONE"}}, {}, 0},
        {"all five",
         {{"forcedPower_Track", "T"},
          {"forcedPower_Quib", "Q"},
          {"forcedPower_Tower", "W"},
          {"forcedPower_Sabotage", "S"},
          {"forcedPower_Economy", "E"}},
         {"T", "W", "Q"},
         2},
    };
    for (const SCase& row : cases)
    {
        SCOPED_TRACE(row.what);
        CCaptureLog log;
        EXPECT_EQ(Room(row.metadata).forcedPowers, row.powers);
        int assertions = 0;
        for (const std::string& line : log.lines)
            assertions += line.find("Too many forced powers set, max: 3.") != std::string::npos ? 1 : 0;
        EXPECT_EQ(assertions, row.assertions);
    }
}

TEST_F(VornixSpecialEventsTest, RoomRulesLoseTheirSortPrefixAndTheTeamAddsItsRule)
{
    const json rules = {{"002_B", true}, {"001_A", true}, {"003_C", false}, {"00", true}};
    struct SCase
    {
        const char* what;
        json metadata;
        std::vector<std::string> rules;
    };
    const SCase cases[] = {
        {"rules alone", {{"additionalRules", rules}}, {"", "A", "B"}},
        {"rules and a team", {{"additionalRules", rules}, {"razeviTeam", {{"x", true}}}}, {"", "A", "B", "RazeviTeam"}},
        {"a team without rules", {{"razeviTeam", {{"x", true}}}}, {}},
        {"an empty rule set and a team",
         {{"additionalRules", json::object()}, {"razeviTeam", {{"x", true}}}},
         {"RazeviTeam"}},
    };
    for (const SCase& row : cases)
    {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(Room(row.metadata).additionalRules, row.rules);
    }
}

TEST_F(VornixSpecialEventsTest, RoomsReadTheirSetsCostsAndAction)
{
    const auto& room = Room({{"roomID", "frost"},
                             {"ruleSetID", "rules"},
                             {"EventActionInfo", "AUTO"},
                             {"razeviTeam", {{"d", true}, {"a", true}, {"c", false}, {"b", true}, {"e", true}}},
                             {"restrictedTowers", {{"dart", true}, {"bomb", false}}},
                             {"specificMaps", {{"m2", true}, {"m1", true}}},
                             {"roomTypes", {{"ranked", true}}},
                             {"payInOverride", 50},
                             {"showTimeBanner", false},
                             {"hideRoom", true}});
    EXPECT_EQ(room.roomID, "frost");
    EXPECT_EQ(room.ruleSetID, "rules");
    EXPECT_EQ(room.EventActionInfo, "frost");
    // The first three true names in key order; "e" comes after the set is full.
    EXPECT_EQ(room.razeviTeam, (std::set<std::string>{"a", "b", "d"}));
    EXPECT_EQ(room.restrictedTowers, std::set<std::string>{"dart"});
    EXPECT_EQ(room.specificMaps, (std::set<std::string>{"m1", "m2"}));
    EXPECT_EQ(room.roomTypes, std::set<std::string>{"ranked"});
    // Costs count only when overridden.
    EXPECT_FALSE(room.overrideCosts);
    EXPECT_EQ(room.payInOverride, 0u);
    EXPECT_FALSE(room.showTimeBanner);
    EXPECT_TRUE(room.hideRoom);

    const auto& costs = Room({{"overrideCosts", true}, {"payInOverride", 50}, {"payOutOverride", 90}});
    EXPECT_EQ(costs.payInOverride, 50u);
    EXPECT_EQ(costs.payOutOverride, 90u);
    EXPECT_TRUE(costs.showTimeBanner);
}

TEST_F(VornixSpecialEventsTest, ActionsNameTheItemOrProductTheyLeadTo)
{
    struct SCase
    {
        const char* type;
        json metadata;
        const char* action;
    };
    const SCase cases[] = {
        {Events::STOREITEM_IAP_SALE, {{"EventActionInfo", "S"}, {"storeID", "P"}}, "S:P"},
        {Events::STOREITEM_IAP_SALE, {{"storeID", "P"}}, ":P"},
        {Events::LIMITED_TIME_STOREITEM, {{"EventActionInfo", "S"}, {"storeID", "P"}}, "S:P"},
        {Events::LIMITED_TIME_STOREITEM, json::object(), ":"},
        {Events::IAP_SALE, {{"EventActionInfo", "AUTO"}, {"focusID", "F"}}, "F"},
        {Events::IAP_SALE, {{"EventActionInfo", "auto"}, {"focusID", "F"}}, "auto"},
        {Events::LIMITED_TIME_ROOM, {{"EventActionInfo", "AUTO"}}, ""},
    };
    for (const SCase& row : cases)
    {
        SCOPED_TRACE(row.metadata.dump());
        const auto& event = BuildKind<Events::VornixSpecialEvent>(row.type, row.metadata);
        EXPECT_EQ(event.EventActionInfo, row.action);
    }
    EXPECT_EQ(BuildKind<Events::StoreItemIAPSaleEvent>(Events::STOREITEM_IAP_SALE, {{"storeID", "P"}}).storeID, "P");
    EXPECT_EQ(BuildKind<Events::LimitedTimeStoreItemEvent>(Events::LIMITED_TIME_STOREITEM, {{"storeID", "Q"}}).storeID,
              "Q");
    const auto& sale =
        BuildKind<Events::IAPSaleEvent>(Events::IAP_SALE, {{"productIDs", {{"b", true}, {"a", true}, {"c", false}}}});
    EXPECT_EQ(sale.productIDs, (std::set<std::string>{"a", "b"}));
}

TEST_F(VornixSpecialEventsTest, ChallengeNumbersOutOfBoundsFallBackToTheirDefaults)
{
    struct SCase
    {
        json metadata;
        int reward;
        int profLives;
        int playerLives;
        int difficulty;
    };
    const SCase cases[] = {
        {json::object(), 1000, 1000, 150, 2},
        {{{"reward", 50000}, {"profInitialLives", 100000000}, {"playerInitialLives", 10000}, {"difficulty", "Easy"}},
         50000,
         100000000,
         10000,
         0},
        {{{"reward", 50001}, {"profInitialLives", 100000001}, {"playerInitialLives", 10001}, {"difficulty", "Expert"}},
         1000,
         1000,
         150,
         1},
        {{{"reward", -5}, {"profInitialLives", 0}, {"playerInitialLives", 0}, {"difficulty", "easy"}},
         1000,
         1000,
         150,
         2},
        {{{"reward", 0}, {"profInitialLives", 1}, {"playerInitialLives", 1}, {"difficulty", "Medium"}}, 0, 1, 1, 2},
    };
    for (const SCase& row : cases)
    {
        SCOPED_TRACE(row.metadata.dump());
        const auto& challenge = BuildKind<Events::BRRazeviChallenge>(Events::KESHB_BR_RAZEVICHALLENGE, row.metadata);
        EXPECT_EQ(challenge.reward, row.reward);
        EXPECT_EQ(challenge.profInitialLives, row.profLives);
        EXPECT_EQ(challenge.playerInitialLives, row.playerLives);
        EXPECT_EQ(challenge.difficulty, row.difficulty);
        EXPECT_TRUE(challenge.powerGlobalCooldown);
        EXPECT_FALSE(challenge.playerCanStartRoundEarly);
    }
}

TEST_F(VornixSpecialEventsTest, InformationLaddersAndOutagesReadTheirTexts)
{
    const auto& info = BuildKind<Events::InfoEvent>(Events::INFO, {{"titleStr", "T"},
                                                                   {"messageStr", "M"},
                                                                   {"rankRequired", 7},
                                                                   {"texturesToLoad", {"a.png", "b.png"}},
                                                                   {"imageOffsetX", 2.5},
                                                                   {"textOffsetY", -1},
                                                                   {"imageScale", 0.5}});
    EXPECT_EQ(info.titleStr, "T");
    EXPECT_EQ(info.messageStr, "M");
    EXPECT_EQ(info.rankRequired, 7);
    EXPECT_EQ(info.texturesToLoad, (std::vector<std::string>{"a.png", "b.png"}));
    EXPECT_FLOAT_EQ(info.imageOffsetX, 2.5f);
    EXPECT_FLOAT_EQ(info.imageOffsetY, 0.0f);
    EXPECT_FLOAT_EQ(info.textOffsetY, -1.0f);
    EXPECT_FLOAT_EQ(info.imageScaleX, 0.5f);
    EXPECT_FLOAT_EQ(info.imageScaleY, 0.5f);
    EXPECT_FLOAT_EQ(BuildKind<Events::InfoEvent>(Events::INFO, json::object()).imageScaleY, 1.0f);

    const auto& ladder = BuildKind<Events::LadderSeasonEvent>(
        Events::LADDER_SEASON, {{"SeasonName", "Spring"}, {"Banding", json::array({{{"max", 10}, {"min", 1}}, 2})}});
    EXPECT_EQ(ladder.SeasonName, "Spring");
    EXPECT_EQ(ladder.Banding, R"([{"max":10,"min":1},2])");
    EXPECT_TRUE(BuildKind<Events::LadderSeasonEvent>(Events::LADDER_SEASON, json::object()).Banding.empty());

    const auto& outage = BuildKind<Events::LeaderboardOutageEvent>(Events::LEADERBOARD_OUTAGE, json::object());
    EXPECT_EQ(outage.buttonDisplayString, "Resumes in %s");
    EXPECT_EQ(outage.screenDisplayString, "Leaderboard resumes in %s");
    EXPECT_EQ(BuildKind<Events::WelcomeEvent>(Events::WELCOME, {{"yPos", -30}}).yPos, -30);
}

TEST_F(VornixSpecialEventsTest, ASpotlightOverridesTheCardsUnlockUnlessItAsksForTheDefault)
{
    const auto& keeps = BuildKind<Events::BattleCardSpotlightEvent>(
        Events::BATTLE_CARD_SPOTLIGHT, {{"cardID", "card"}, {"Type", "DefaultUnlock"}, {"Count", 4}});
    EXPECT_EQ(keeps.cardID, "card");
    EXPECT_FALSE(keeps.hasUnlockOverride);
    SBattleCardInfo::WinUnlockRequirements requirements{.type = 2, .typeName = "", .count = 9, .spotlightCount = 3};
    keeps.CopyDataIntoUnlockReq(requirements);
    EXPECT_EQ(requirements.type, 2);
    EXPECT_EQ(requirements.count, 9);

    const auto& noType = BuildKind<Events::BattleCardSpotlightEvent>(Events::BATTLE_CARD_SPOTLIGHT, {{"cardID", "c"}});
    EXPECT_TRUE(noType.hasUnlockOverride);
    EXPECT_EQ(noType.unlockOverride.type, 3);
    EXPECT_TRUE(noType.unlockOverride.typeName.empty());
    // Counts of 0 leave the card's own; the mode is always written.
    requirements = {.type = 6, .typeName = "ranked", .count = 9, .spotlightCount = 3};
    noType.CopyDataIntoUnlockReq(requirements);
    EXPECT_EQ(requirements.type, 3);
    EXPECT_EQ(requirements.typeName, "");
    EXPECT_EQ(requirements.count, 9);
    EXPECT_EQ(requirements.spotlightCount, 3);

    const auto& counted = BuildKind<Events::BattleCardSpotlightEvent>(
        Events::BATTLE_CARD_SPOTLIGHT, {{"Type", "frozenRoom"}, {"Count", 5}, {"SpotlightCount", 2}});
    ASSERT_TRUE(counted.hasUnlockOverride);
    EXPECT_EQ(counted.unlockOverride.type, 6);
    EXPECT_EQ(counted.unlockOverride.typeName, "frozenRoom");
    counted.CopyDataIntoUnlockReq(requirements);
    EXPECT_EQ(requirements.type, 6);
    EXPECT_EQ(requirements.typeName, "frozenRoom");
    EXPECT_EQ(requirements.count, 5);
    EXPECT_EQ(requirements.spotlightCount, 2);

    const auto& arena = BuildKind<Events::BattleCardSpotlightEvent>(Events::BATTLE_CARD_SPOTLIGHT, {{"Type", "Arena"}});
    EXPECT_EQ(arena.unlockOverride.type, 2);
    EXPECT_TRUE(arena.unlockOverride.typeName.empty());
}

TEST_F(VornixSpecialEventsTest, AnUnreadableSpotlightRequirementIsReportedAndWhatWasReadIsKept)
{
    CCaptureLog log;
    const auto& event = BuildKind<Events::BattleCardSpotlightEvent>(Events::BATTLE_CARD_SPOTLIGHT,
                                                                    {{"Count", 4}, {"SpotlightCount", "two"}});
    EXPECT_TRUE(log.HasLineContaining("card that requires 'win' unlock has bad win parameters"));
    EXPECT_TRUE(event.hasUnlockOverride);
    EXPECT_EQ(event.unlockOverride.count, 4);
    EXPECT_EQ(event.unlockOverride.spotlightCount, 0);
}

namespace
{
// The online-services clock fixed at a known millisecond.
class VornixSpotlightCacheTest : public VornixSpecialEventsTest
{
protected:
    static constexpr uint64_t kNow = 1'700'000'000'000; // the manual clock's default calendar time

    void TearDown() override
    {
        CVornixSpecialEvents::gCardSpotLightEvents.clear();
        BRManager::ResetForTests();
        VornixSpecialEventsTest::TearDown();
    }

    std::vector<std::string> CachedIds() const
    {
        std::vector<std::string> ids;
        for (const auto* event : CVornixSpecialEvents::gCardSpotLightEvents)
            ids.push_back(event->id);
        return ids;
    }

    CManualClock clock;
    CScopedClock scopedClock{clock};
};
} // namespace

TEST_F(VornixSpotlightCacheTest, TheCacheHoldsSpotlightsThatStartedBeforeNowInStartOrder)
{
    ASSERT_EQ(static_cast<uint64_t>(BRManager::GetTimeMS()), kNow);
    list.LoadSpecialEventList(json::array({
        Event(Events::BATTLE_CARD_SPOTLIGHT, {{"cardID", "c"}}, kNow - 10, kNow - 5, "ended"),
        Event(Events::BATTLE_CARD_SPOTLIGHT, {{"cardID", "c"}}, kNow, kNow + 5, "startsNow"),
        Event(Events::BATTLE_CARD_SPOTLIGHT, {{"cardID", "c"}}, kNow - 1, kNow + 5, "running"),
        Event(Events::BATTLE_CARD_SPOTLIGHT, {{"cardID", "c"}}, kNow + 1, kNow + 5, "future"),
        Event(Events::INFO, json::object(), kNow - 20, kNow + 5, "otherType"),
    }));
    CVornixSpecialEvents::UpdateCachedSpotlightEvents();
    EXPECT_EQ(CachedIds(), (std::vector<std::string>{"ended", "running"}));

    // A later delivery without spotlights empties it on the next refresh.
    list.LoadSpecialEventList(json::array());
    CVornixSpecialEvents::UpdateCachedSpotlightEvents();
    EXPECT_TRUE(CachedIds().empty());
}

TEST_F(VornixSpotlightCacheTest, TheCacheIsEmptiedWithItsList)
{
    {
        CVornixSpecialEvents other;
        other.LoadSpecialEventList(
            json::array({Event(Events::BATTLE_CARD_SPOTLIGHT, {{"cardID", "c"}}, kNow - 10, kNow + 5, "running")}));
        CVornixSpecialEvents::UpdateCachedSpotlightEvents();
        EXPECT_EQ(CachedIds(), std::vector<std::string>{"running"});
    }
    EXPECT_TRUE(CVornixSpecialEvents::gCardSpotLightEvents.empty());
}
