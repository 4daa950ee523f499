// The lobby rules of the game-mode files: their layering, the room's adjustments and the maps a
// lobby offers.
#include "Game/Factories/LobbyRuleFactory.h"

#include <gtest/gtest.h>

#include "Game/Data/TrackList.h"
#include "Game/Factories/RoomDataList.h"
#include "Game/Objects/Tournaments/TournamentData.h"
#include "Game/Objects/Matchmaking/LobbyRules.h"
#include "tests/Game/Factories/DefinitionWorld.h"
#include "tests/Support/CaptureLog.h"

using json = nlohmann::json;

namespace
{
class LobbyRuleFactoryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        world.pointers->m_pRoomDataList = &rooms;
        world.pointers->m_pTrackList = &tracks;
    }
    void TearDown() override
    {
        world.pointers->m_pRoomDataList = nullptr;
        world.pointers->m_pTrackList = nullptr;
    }

    void Mode(const std::string& path, const json& lobbyRules)
    {
        world.Write(std::string(CLobbyRuleFactory::kFolder) + path, json{{"LobbyRules", lobbyRules}});
    }
    void Rooms(const json& list) { ASSERT_TRUE(rooms.RebuildCache(list.get<JSONArray>(), true)); }
    std::unique_ptr<CLobbyRules> Build(int32_t mode, uint32_t room = 0, bool privateMatch = false)
    {
        return std::unique_ptr<CLobbyRules>(
            CLobbyRuleFactory::InitialiseLobbyRules(world.pointers.get(), mode, room, privateMatch, nullptr, -1));
    }
    // Layers objects in order through one factory, as the lobby build does.
    SLobbyRulesInfo Layer(std::initializer_list<json> layers)
    {
        CLobbyRuleFactory factory;
        int n = 0;
        for (const json& layer : layers)
            factory.m_pCurrentInfo = factory.GetInfo(layer.get<JSONObject>(), "layer" + std::to_string(n++));
        return *factory.m_pCurrentInfo;
    }

    CDefinitionWorld world;
    CRoomDataList rooms;
    CTrackList tracks;
};

json Room(const std::string& name, json extra = json::object())
{
    json room = {{"name", name},    {"entryCost", 0},       {"payout", 0},    {"enabled", true},
                 {"hidden", false}, {"RuleSet", "Default"}, {"ImageIndex", 0}};
    for (auto& [key, value] : extra.items())
        room[key] = value;
    return room;
}

TEST_F(LobbyRuleFactoryTest, WithoutFilesTheRulesAreTheDefaults)
{
    Rooms(json::array({Room("R")}));
    CCaptureLog log;
    const auto rules = Build(2);
    ASSERT_NE(rules, nullptr);
    EXPECT_TRUE(rules->CanSpy);
    EXPECT_EQ(rules->CostToQuit, 2);
    EXPECT_EQ(rules->MaxLotteryRolls, -1);
    EXPECT_FALSE(rules->IsFreeEnergyMode());
}

TEST_F(LobbyRuleFactoryTest, LaterLayersOverrideScalarsAndReplaceLists)
{
    const SLobbyRulesInfo info =
        Layer({json{{"LobbyRules", {{"ForcedPowers", {"A", "B", "C"}}, {"Countdown", 20}, {"MaxLotteryRolls", 0}}}},
               json{{"Other", 1}}, json{{"LobbyRules", {{"ForcedPowers", {"D"}}, {"CanSpy", false}}}}});
    EXPECT_EQ(info.ForcedPowers, std::vector<std::string>{"D"});
    EXPECT_EQ(info.Countdown, 20);
    EXPECT_EQ(info.MaxLotteryRolls, 0);
    EXPECT_FALSE(info.CanSpy);
}

TEST_F(LobbyRuleFactoryTest, AKeyOfTheWrongKindCountsAsAbsent)
{
    const SLobbyRulesInfo info =
        Layer({json{{"LobbyRules", {{"Countdown", 12}}}}, json{{"LobbyRules", {{"Countdown", "ten"}, {"CanSpy", 0}}}}});
    EXPECT_EQ(info.Countdown, 12);
    EXPECT_TRUE(info.CanSpy);
}

TEST_F(LobbyRuleFactoryTest, NegativeCostsAndOtherThanThreeChosenSlotsKeepTheLayerBelows)
{
    CCaptureLog log;
    const SLobbyRulesInfo rules =
        Layer({json{{"LobbyRules", {{"CostToQuit", 4}, {"CostToSpy", 3}}}}, json{{"LobbyRules",
                                                                                  {{"CostToQuit", -5},
                                                                                   {"CostToRollLottery", -1},
                                                                                   {"CostToSpy", 6},
                                                                                   {"SelectableTowerCount", 0},
                                                                                   {"MaxLotteryRolls", -7}}}}});
    EXPECT_EQ(rules.CostToQuit, 4);
    EXPECT_EQ(rules.CostToRollLottery, SLobbyRulesInfo().CostToRollLottery);
    EXPECT_EQ(rules.CostToSpy, 6);
    EXPECT_EQ(rules.SelectableTowerCount, 3);
    EXPECT_EQ(rules.MaxLotteryRolls, -1);
    EXPECT_TRUE(log.HasLineContaining("CostToQuit of -5 refused"));
    EXPECT_TRUE(log.HasLineContaining("SelectableTowerCount of 0 refused"));
}

TEST_F(LobbyRuleFactoryTest, RandomTowerSlotsOverwriteByPositionAndExtraObjectsAreIgnored)
{
    const SLobbyRulesInfo info =
        Layer({json{{"LobbyRules", {{"RandomTowerSlotInfo", json::array({{{"MinCost", 5}}, {{"MaxCost", 9}}})}}}},
               json{{"LobbyRules",
                     {{"RandomTowerSlotInfo", json::array({json::object(),
                                                           {{"CamoDetect", true}},
                                                           {{"LeadPopping", true}},
                                                           {{"MinCost", 99}},
                                                           {{"MinCost", 100}}})}}}}});
    EXPECT_EQ(info.RandomTowerSlotInfo[0].MinCost, -1);
    EXPECT_EQ(info.RandomTowerSlotInfo[1].MaxCost, -1);
    EXPECT_TRUE(info.RandomTowerSlotInfo[1].CamoDetect);
    EXPECT_TRUE(info.RandomTowerSlotInfo[2].LeadPopping);
    EXPECT_EQ(info.RandomTowerSlotInfo[2].MinCost, -1);
}

TEST_F(LobbyRuleFactoryTest, ModeFilesLayerFromDefaultThroughTheRoom)
{
    Mode("Default/Default.mode", {{"Countdown", 40}, {"CostToSpy", 5}});
    Mode("Modes/Arena.mode", {{"CostToSpy", 6}});
    Mode("Modes/Private.mode", {{"AllowRematch", true}});
    Rooms(json::array({Room("R", {{"AdditionalRules", {{"LobbyRules", {{"CostToQuit", 9}}}}}})}));
    const auto rules = Build(2, 0, true);
    ASSERT_NE(rules, nullptr);
    EXPECT_EQ(rules->Countdown, 40);
    EXPECT_EQ(rules->CostToSpy, 6);
    EXPECT_EQ(rules->CostToQuit, 9);
    EXPECT_TRUE(rules->AllowRematch);
    EXPECT_FALSE(rules->CanSkipMap); // private lobbies never skip maps
}

TEST_F(LobbyRuleFactoryTest, OneSelectableMapLeavesNothingToSkipTo)
{
    Mode("Modes/Assault.mode", {{"SelectableTrackList", {"Glade"}}});
    Rooms(json::array({Room("R")}));
    const auto rules = Build(0);
    ASSERT_NE(rules, nullptr);
    EXPECT_FALSE(rules->CanSkipMap);
}

TEST_F(LobbyRuleFactoryTest, AnUnknownRoomIndexIsRefused)
{
    Rooms(json::array({Room("R")}));
    CCaptureLog log;
    EXPECT_EQ(Build(0, 5), nullptr);
    EXPECT_TRUE(log.HasLineContaining("no room at index 5"));
}

TEST_F(LobbyRuleFactoryTest, MapsFollowTheEventRoomTheRulesAndThePrivateRoomTypes)
{
    world.Write("Assets/JSON/tracklist.json",
                json::parse(R"({"Tracks":[[0,"Glade","The Glade",0,0,false],[0,"Dunes","Dunes",0,0,false],
                                          [0,"Vault","Vault",0,0,false]]})"));
    ASSERT_TRUE(tracks.ParseTracklistFile(world.fileIO.get()));
    Rooms(json::array({Room("R")}));
    const CLobbyRules open{SLobbyRulesInfo()};
    const JSONObject settings = json::parse(R"({"exclusiveMaps": {"Vault": ["Club"]}})").get<JSONObject>();

    auto maps = CLobbyRuleFactory::InitialiseMapData(world.pointers.get(), open, 0, false, &settings);
    EXPECT_EQ(maps.first, (std::vector<std::string>{"Glade", "Dunes"}));
    EXPECT_EQ(maps.second.at("Glade"), "The Glade");

    // A private match without "private_matches" counts it as an empty list.
    maps = CLobbyRuleFactory::InitialiseMapData(world.pointers.get(), open, 0, true, &settings);
    EXPECT_EQ(maps.first, (std::vector<std::string>{"Glade", "Dunes"}));
    const JSONObject clubPrivate =
        json::parse(
            R"({"exclusiveMaps": {"Vault": ["Club"]}, "private_matches": {"private_match_room_types": ["Club"]}})")
            .get<JSONObject>();
    maps = CLobbyRuleFactory::InitialiseMapData(world.pointers.get(), open, 0, true, &clubPrivate);
    EXPECT_EQ(maps.first, (std::vector<std::string>{"Glade", "Dunes", "Vault"}));

    SLobbyRulesInfo values;
    values.SelectableTrackList = {"Dunes"};
    maps = CLobbyRuleFactory::InitialiseMapData(world.pointers.get(), CLobbyRules(values), 0, false, &settings);
    EXPECT_EQ(maps.first, std::vector<std::string>{"Dunes"});
}
} // namespace

TEST_F(LobbyRuleFactoryTest, ATournamentsRulesAdjustTheLobbyAndItsBracketRoundOffersItsMap)
{
    using Powers = std::vector<std::string>;
    const Powers boost = {"TowerPower_Boost", "QuibPower_Boost", "TrackPower_RedHotSpikes"};
    const Powers mega = {"TowerPower_MegaBoost", "QuibPower_MegaBoost", "TrackPower_RedHotSpikes"};
    struct SRow
    {
        const char* name;
        bool powers, fourthTower, boostsOnly;
        uint64_t restrictedMask;
        Powers forcedBefore;
        int32_t round;
        bool valid;
        // What the lobby then holds.
        bool disablePowers, canRoll;
        Powers forced;
        uint64_t locked;
        std::vector<std::string> tracks;
    };
    const SRow rows[] = {
        {"plain", true, true, false, 0, {}, -1, true, false, true, {}, 0, {}},
        {"no powers, no fourth tower", false, false, false, 0, {}, -1, true, true, false, {}, 0, {}},
        {"boosts only", true, true, true, 0, {"QuibPower_Spikes"}, -1, true, false, true, boost, 0, {}},
        {"boosts only after the mega pair", true, true, true, 0, mega, -1, true, false, true, mega, 0, {}},
        {"boosts only after the mega pair reversed",
         true,
         true,
         true,
         0,
         {"QuibPower_MegaBoost", "TowerPower_MegaBoost"},
         -1,
         true,
         false,
         true,
         boost,
         0,
         {}},
        {"barred towers join the locked", true, true, false, 6, {}, -1, true, false, true, {}, 6, {}},
        {"round 1 offers the second map", true, true, false, 0, {}, 1, true, false, true, {}, 0, {"Canyon"}},
        {"a round past the maps offers none", true, true, false, 0, {}, 2, true, false, true, {}, 0, {}},
        {"an invalid record changes nothing", false, false, true, 6, {}, 1, false, false, true, {}, 0, {}},
    };
    Rooms(json::array({Room("R")}));
    for (const SRow& row : rows)
    {
        SCOPED_TRACE(row.name);
        Mode("Modes/Assault.mode", {{"ForcedPowers", row.forcedBefore}});
        Tournament::STournamentData tournament;
        tournament.id = "T1";
        tournament.creator = row.valid ? "C1" : "";
        tournament.rules.maxPlayers = 4;
        tournament.rules.arePowersEnabled = row.powers;
        tournament.rules.fourthTower = row.fourthTower;
        tournament.rules.boostsOnly = row.boostsOnly;
        tournament.rules.restrictedTowerMask = row.restrictedMask;
        tournament.rules.maps = {"Glade", "Canyon"};
        std::unique_ptr<CLobbyRules> rules(
            CLobbyRuleFactory::InitialiseLobbyRules(world.pointers.get(), 0, 0, false, &tournament, row.round));
        ASSERT_NE(rules, nullptr);
        EXPECT_EQ(rules->DisablePowers, row.disablePowers);
        EXPECT_EQ(rules->CanRollLottery, row.canRoll);
        EXPECT_EQ(rules->ForcedPowers, row.forced.empty() ? row.forcedBefore : row.forced);
        EXPECT_EQ(rules->LockedTowers, row.locked);
        EXPECT_EQ(rules->SelectableTrackList, row.tracks);
        EXPECT_EQ(rules->CanSkipMap, row.tracks.size() != 1) << "one map leaves nothing to skip to";
    }
}
