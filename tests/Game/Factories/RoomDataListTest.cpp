// The room list: reading rooms from the server settings, their checksums and keys, and the
// limited-time copies that live events swap in and out.
#include "Game/Factories/RoomDataList.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Utilities/Checksums.h"
#include "Framework/NewFramework/Utilities/JSON/JSONCanonicalWriter.h"
#include "Game/Application/LiveEvents/VornixSpecialEvents.h"
#include "tests/Support/CaptureLog.h"

using json = nlohmann::json;

namespace
{
// A room with every required key, named and costed as given.
json RoomJson(const std::string& name, json extra = json::object())
{
    json room = {{"name", name},    {"entryCost", 0},       {"payout", 0},    {"enabled", true},
                 {"hidden", false}, {"RuleSet", "Default"}, {"ImageIndex", 1}};
    for (auto& [key, value] : extra.items())
        room[key] = value;
    return room;
}

class RoomDataListTest : public ::testing::Test
{
protected:
    void TearDown() override { CLogging::DestroySingleton(); }

    bool Build(const json& rooms, bool force = false) { return list.RebuildCache(rooms.get<JSONArray>(), force); }
    const RoomInfo& Room(unsigned index)
    {
        static const RoomInfo s_none;
        const RoomInfo* room = list.GetInfo(index);
        EXPECT_NE(room, nullptr) << index;
        return room ? *room : s_none;
    }

    CRoomDataList list;
};

TEST_F(RoomDataListTest, RoomTypesFallBackToDefaultWhenEmptyOrMissing)
{
    ASSERT_TRUE(Build(json::array({RoomJson("Empty", {{"roomTypes", json::array()}}), RoomJson("Missing"),
                                   RoomJson("Club", {{"roomTypes", {"Club", "Custom"}}})})));
    EXPECT_EQ(Room(0).roomTypes, std::set<std::string>{"Default"});
    EXPECT_EQ(Room(1).roomTypes, std::set<std::string>{"Default"});
    EXPECT_EQ(Room(2).roomTypes, (std::set<std::string>{"Club", "Custom"}));
    EXPECT_TRUE(Room(2).IsClubRoom());
    EXPECT_TRUE(Room(2).IsCustomRoom());
    EXPECT_FALSE(Room(0).IsChallengeRoom());
}

TEST_F(RoomDataListTest, GameModeNamesAreExactAndAnythingElseIsAssault)
{
    const struct
    {
        json mode;
        int32_t expected;
    } rows[] = {{"Assault", 0},  {"Defense", 1}, {"Arena", 2}, {"CardBattle", 3},
                {"Training", 4}, {"Sandbox", 5}, {"arena", 0}, {"Nonsense", 0}};
    for (const auto& row : rows)
    {
        ASSERT_TRUE(Build(json::array({RoomJson("R", {{"gameMode", row.mode}})}), true));
        EXPECT_EQ(Room(0).gameMode, row.expected) << row.mode;
    }
    ASSERT_TRUE(Build(json::array({RoomJson("NoMode")}), true));
    EXPECT_EQ(Room(0).gameMode, 0);
}

TEST_F(RoomDataListTest, MissingImageIndexAssertsAndOrderFollowsImageIndexUnlessGiven)
{
    json noImage = RoomJson("NoImage");
    noImage.erase("ImageIndex");
    json ordered = noImage;
    ordered["name"] = "Ordered";
    ordered["Order"] = 5;
    CCaptureLog log;
    ASSERT_TRUE(Build(json::array({noImage, ordered, RoomJson("Image", {{"ImageIndex", 7}})})));
    EXPECT_TRUE(log.HasLineContaining("No ImageIndex specified for room info"));
    EXPECT_EQ(Room(0).imageIndex, 0);
    EXPECT_EQ(Room(0).order, 0);
    EXPECT_EQ(Room(1).imageIndex, 0);
    EXPECT_EQ(Room(1).order, 5);
    EXPECT_EQ(Room(2).order, 7);
}

TEST_F(RoomDataListTest, MissingRewardCategoriesTakeTheWholeDefaultReward)
{
    ASSERT_TRUE(Build(json::array({RoomJson("R", {{"powers",
                                                   {{"default_xp_win", {{"base", 10}, {"add_min", 1}, {"add_max", 5}}},
                                                    {"tower_xp_win", {{"base", 20}}}}}})})));
    const RoomInfo& room = Room(0);
    const SPowerXPGain fallback(10, 1, 5);
    EXPECT_EQ(room.trackXpWin, fallback);
    EXPECT_EQ(room.quibXpWin, fallback);
    EXPECT_EQ(room.economyXpWin, fallback);
    EXPECT_EQ(room.sabotageXpWin, fallback);
    EXPECT_EQ(room.universalXpWin, fallback);
    EXPECT_EQ(room.towerXpWin, SPowerXPGain(20, 0, 0));
    EXPECT_FLOAT_EQ(room.loserXpMult, 0.25f);
}

TEST_F(RoomDataListTest, RewardCategoriesAreFoundByNumberAndAnUnknownOneAsserts)
{
    RoomInfo room;
    room.trackXpWin.Base = 2;
    room.towerXpWin.Base = 3;
    room.quibXpWin.Base = 4;
    room.sabotageXpWin.Base = 5;
    room.economyXpWin.Base = 6;
    room.universalXpWin.Base = 99;
    for (uint64_t category = 2; category <= 6; ++category)
        EXPECT_EQ(room.GetPowerXPWinRewardForCategory(category).Base, static_cast<int64_t>(category));
    CCaptureLog log;
    EXPECT_EQ(room.GetPowerXPWinRewardForCategory(1).Base, 99);
    EXPECT_TRUE(log.HasLineContaining("Unhandled power category: 1"));
}

TEST_F(RoomDataListTest, ARoomWithAKeyOfTheWrongKindIsRefusedWholeAndTheRestKeepTheirPlaces)
{
    const json wrongKinds[] = {{{"entryCost", "ten"}},  {{"enabled", 1}},        {{"gameMode", 3}},
                               {{"roomTypes", "Club"}}, {{"ImageIndex", 1.5}},   {{"powers", {{"tower_xp_win", 3}}}},
                               {{"payout", -5}},        {{"AdditionalRules", 1}}};
    for (const json& wrong : wrongKinds)
    {
        CCaptureLog log;
        ASSERT_TRUE(Build(json::array({RoomJson("Bad", wrong), RoomJson("Good")}), true));
        ASSERT_EQ(list.GetCount(), 1u) << wrong;
        EXPECT_EQ(Room(0).name, "Good");
        EXPECT_EQ(Room(0).index, 0u);
        EXPECT_EQ(list.GetInfo(std::string("Bad"), false), nullptr);
        EXPECT_TRUE(log.HasLineContaining("EXCEPTION IN CRoomDataList::Create")) << wrong;
    }
}

TEST_F(RoomDataListTest, AMissingRequiredKeyIsLoggedAndKeepsItsDefault)
{
    CCaptureLog log;
    ASSERT_TRUE(Build(json::array({{{"name", "Bare"}, {"ImageIndex", 0}}})));
    EXPECT_EQ(Room(0).entryCost, 0u);
    EXPECT_FALSE(Room(0).enabled);
    EXPECT_TRUE(log.HasLineContaining("has no \"payout\""));
}

TEST_F(RoomDataListTest, CriteriaFollowModeQuickPrivateAndClubFlags)
{
    ASSERT_TRUE(Build(json::array({
        RoomJson("Plain", {{"gameMode", "Arena"}}),
        RoomJson("PrivateOnly", {{"gameMode", "Arena"}, {"ShowInQuickMatch", false}}),
        RoomJson("QuickOnly", {{"gameMode", "Arena"}, {"ShowInPrivateMatch", false}}),
        RoomJson("Members", {{"gameMode", "Arena"}, {"OnlyClubMembers", true}}),
        RoomJson("NonMembers", {{"gameMode", "Arena"}, {"NoClubMembers", true}}),
        RoomJson("Hidden", {{"gameMode", "Arena"}, {"hidden", true}}),
        RoomJson("Other", {{"gameMode", "Defense"}}),
    })));
    const auto names = [&](bool club, bool privateMatch)
    {
        std::vector<std::string> out;
        for (const auto& room : list.GetActiveRoomsForGameMode(2, club, privateMatch))
            out.push_back(room.name);
        return out;
    };
    EXPECT_EQ(names(false, false), (std::vector<std::string>{"Plain", "QuickOnly", "NonMembers"}));
    EXPECT_EQ(names(true, false), (std::vector<std::string>{"Plain", "QuickOnly", "Members"}));
    EXPECT_EQ(names(false, true), (std::vector<std::string>{"Plain", "PrivateOnly", "NonMembers"}));
    EXPECT_EQ(list.GetRoomsForGameMode(2, false, false).size(), 4u); // the hidden room too
    EXPECT_EQ(list.GetActiveRooms().size(), 6u);
}

TEST_F(RoomDataListTest, MainMenuIconPutsTheNumberAfterAFixedZero)
{
    RoomInfo room;
    room.imageIndex = 12;
    EXPECT_EQ(CRoomDataList::GetMainMenuIcon(room), "ltd_time_quib_Index_012");
    room.imageIndex = 3;
    EXPECT_EQ(CRoomDataList::GetMainMenuIcon(room), "ltd_time_quib_Index_03");
}

TEST_F(RoomDataListTest, ChecksumOfAbcIsTheKnownValue)
{
    EXPECT_EQ(GetCRCFromDataUint32("abc", 3), 0x2631AEA1u);
}

TEST_F(RoomDataListTest, DefinitionChecksumIsTakenOverTheCanonicalTextWhateverTheKeyOrder)
{
    const std::string forward =
        R"([{"name":"Gold","entryCost":25,"payout":45,"enabled":true,"hidden":false,"RuleSet":"Default","ImageIndex":2,"gameMode":"Arena","AdditionalRules":{"b":1,"a":0.5}}])";
    const std::string backward =
        R"([{"AdditionalRules":{"a":0.5,"b":1},"gameMode":"Arena","ImageIndex":2,"RuleSet":"Default","hidden":false,"enabled":true,"payout":45,"entryCost":25,"name":"Gold"}])";
    const std::string canonical =
        R"({"AdditionalRules":{"a":0.50000000000000000,"b":1},"ImageIndex":2,"RuleSet":"Default","enabled":true,"entryCost":25,"gameMode":"Arena","hidden":false,"name":"Gold","payout":45})";
    ASSERT_TRUE(Build(json::parse(forward)));
    const uint32_t first = Room(0).definitionCRC;
    ASSERT_TRUE(Build(json::parse(backward), true));
    EXPECT_EQ(Room(0).definitionCRC, first);
    // The golden value: the checksum of the canonical text, pinned so neither side can drift.
    EXPECT_EQ(CJSONCanonicalWriter::Write(json::parse(backward)[0].get<JSONObject>()), canonical);
    EXPECT_EQ(first, GetCRCFromDataUint32(canonical.data(), canonical.size()));
    EXPECT_EQ(first, 0x53229119u);
}

TEST_F(RoomDataListTest, EqualChecksumsGetConsecutiveKeysInListOrder)
{
    // Custom rooms check their definition only; two identical definitions apart from nothing
    // would share a name, so the names differ and the rule sets do not count.
    ASSERT_TRUE(Build(json::array({RoomJson("A"), RoomJson("B")})));
    RoomInfo* a = list.GetInfo(0u);
    RoomInfo* b = list.GetInfo(1u);
    a->definitionCRC = 1000;
    b->definitionCRC = 1000;
    list.UpdateCRCRoomMap(nullptr);
    EXPECT_EQ(a->ruleCRC, 1000u);
    EXPECT_EQ(b->ruleCRC, 1001u);
    EXPECT_EQ(list.GetRoomByCRC(1001, nullptr), b);
    EXPECT_EQ(list.GetCRCForRoom(0, nullptr), 1000u);

    a->definitionCRC = 0;
    list.UpdateCRCRoomMap(nullptr);
    EXPECT_EQ(a->ruleCRC, 1u);
}

TEST_F(RoomDataListTest, ACustomRoomsChecksumIsItsDefinitionAlone)
{
    ASSERT_TRUE(Build(json::array({RoomJson("Custom", {{"roomTypes", {"Custom"}}, {"RuleSet", "Anything"}})})));
    RoomInfo& room = *list.GetInfo(0u);
    room.limitedTime = true;
    room.startTime = 55;
    EXPECT_EQ(list.CalculateCRCForRoom(nullptr, room), room.definitionCRC);
}

TEST_F(RoomDataListTest, LimitedTimeValuesChangeTheChecksum)
{
    ASSERT_TRUE(Build(json::array({RoomJson("R")})));
    RoomInfo room = *list.GetInfo(0u);
    const uint32_t plain = list.CalculateCRCForRoom(nullptr, room);
    room.limitedTime = true;
    const uint32_t limited = list.CalculateCRCForRoom(nullptr, room);
    room.specificMaps.insert("Glade");
    EXPECT_NE(list.CalculateCRCForRoom(nullptr, room), limited);
    room.limitedTime = false;
    EXPECT_EQ(list.CalculateCRCForRoom(nullptr, room), plain);
}

// Limited-time rooms come from live events of their kind.
class LimitedTimeRoomsTest : public RoomDataListTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Build(json::array({RoomJson("Gold", {{"ImageIndex", 4}, {"gameMode", "Arena"}}),
                                       RoomJson("Silver", {{"gameMode", "Arena"}})})));
    }

    void LoadEvent(uint64_t start, uint64_t end, json metadata = {{"roomID", "Gold"}})
    {
        events.LoadSpecialEventList(json::array({{{"type", CVornixSpecialEvents::LIMITED_TIME_ROOM},
                                                  {"start", start},
                                                  {"end", end},
                                                  {"id", "frost"},
                                                  {"rewards", json::array()},
                                                  {"metadata", metadata}}}));
    }

    CVornixSpecialEvents events;
};

TEST_F(LimitedTimeRoomsTest, AWaitingCopyStartsOnlyStrictlyInsideItsWindow)
{
    LoadEvent(100, 200, {{"roomID", "Gold"}, {"overrideCosts", true}, {"payInOverride", 7}, {"payOutOverride", 9}});
    list.AddFromEventsAt(0);
    const struct
    {
        uint64_t now;
        bool running;
    } rows[] = {{100, false}, {200, false}, {150, true}};
    for (const auto& row : rows)
    {
        list.ProcessLimitedTimeRoomsAt(nullptr, row.now);
        EXPECT_EQ(Room(0).limitedTime, row.running) << row.now;
    }
    EXPECT_EQ(Room(0).entryCost, 7u);
    EXPECT_EQ(Room(0).payout, 9u);
    EXPECT_EQ(Room(0).index, 0u);
    EXPECT_EQ(list.GetRoomByName("Gold"), list.GetInfo(0u));
}

TEST_F(LimitedTimeRoomsTest, ARunningCopyStaysWhileNowEqualsItsEndAndLeavesAfter)
{
    LoadEvent(100, 200);
    list.AddFromEventsAt(0);
    list.ProcessLimitedTimeRoomsAt(nullptr, 150);
    ASSERT_TRUE(Room(0).limitedTime);
    list.ProcessLimitedTimeRoomsAt(nullptr, 200);
    EXPECT_TRUE(Room(0).limitedTime);
    EXPECT_EQ(list.GetHighestRankLimitedTimeRoomForModeAt(nullptr, 200, 2, false, false), list.GetInfo(0u));
    list.ProcessLimitedTimeRoomsAt(nullptr, 201);
    EXPECT_FALSE(Room(0).limitedTime);
    EXPECT_EQ(Room(0).entryCost, 0u);
    // It waits again and can come back in a later window check.
    EXPECT_EQ(list.GetEarliestStartingInactiveLimitedTimeEventRoomWithRoomIndexAt(0, 50)->eventId, "frost");
}

TEST_F(LimitedTimeRoomsTest, SwappingRecomputesTheChecksumKeys)
{
    LoadEvent(100, 200, {{"roomID", "Gold"}, {"specificMaps", {{"Glade", true}}}});
    list.AddFromEventsAt(0);
    const uint32_t before = list.GetCRCForRoom(0, nullptr);
    list.ProcessLimitedTimeRoomsAt(nullptr, 150);
    EXPECT_NE(list.GetCRCForRoom(0, nullptr), before);
    EXPECT_EQ(list.GetRoomByCRC(list.GetInfo(0u)->ruleCRC, nullptr), list.GetInfo(0u));
}

TEST_F(LimitedTimeRoomsTest, EventsWithoutOrWithAnUnknownRoomAreLoggedAndIgnored)
{
    const struct
    {
        json metadata;
        const char* message;
    } rows[] = {{{{"roomID", ""}}, "No room specified for limited time event"},
                {{{"roomID", "Nowhere"}}, "Couldnt find a matching room for name room name Nowhere"}};
    for (const auto& row : rows)
    {
        CCaptureLog log;
        LoadEvent(100, 200, row.metadata);
        list.AddFromEventsAt(0);
        list.ProcessLimitedTimeRoomsAt(nullptr, 150);
        EXPECT_TRUE(log.HasLineContaining(row.message));
        EXPECT_FALSE(Room(0).limitedTime);
    }
}

TEST_F(LimitedTimeRoomsTest, ARebuildForgetsCopiesAndKeys)
{
    LoadEvent(100, 200);
    list.AddFromEventsAt(0);
    list.ProcessLimitedTimeRoomsAt(nullptr, 150);
    ASSERT_TRUE(Build(json::array({RoomJson("Gold")}), true));
    list.ProcessLimitedTimeRoomsAt(nullptr, 150);
    EXPECT_FALSE(Room(0).limitedTime);
    EXPECT_EQ(list.GetEarliestStartingInactiveLimitedTimeEventRoomWithRoomIndexAt(0, 0), nullptr);
}
} // namespace
