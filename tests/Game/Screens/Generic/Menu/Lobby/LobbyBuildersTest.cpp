// The ways into a lobby: what each builder puts into the lobby's record, and the local player's
// powers under the rules, drawn alike on both clients when the rules force them "same".
#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "Game/Factories/PowerFactory.h"
#include "Game/Objects/Matchmaking/LobbyDataBuilder.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyData.h"
#include "Game/Objects/Matchmaking/LobbyRules.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyScreen.h"
#include "Game/Objects/Matchmaking/LobbyScreenData.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Game/Objects/Matchmaking/RelayMatchEvents.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyNetHandler.h"
#include "tests/Game/Factories/DefinitionWorld.h"
#include "tests/Game/Screens/Generic/Menu/Lobby/LobbyPair.h"
#include "tests/Game/Objects/UserInterface/PowerTreeSupport.h"

namespace
{
class LobbyBuildersTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        world.pointers->m_pPowerFactory = &powers;
        powers.m_pGameSystemPointers = world.pointers.get();
        // Per category some powers that cost and some that do not; the economy powers are all
        // free, so a random draw must never take one.
        const struct
        {
            ePowerType type;
            const char* category;
            int cost;
        } defined[] = {
            {1, "Card", 100},   {2, "Card", 100},      {10, "Track", 0},      {11, "Track", 100}, {12, "Track", 200},
            {23, "Quib", 0},    {24, "Quib", 100},     {25, "Quib", 150},     {37, "Tower", 100}, {38, "Tower", 0},
            {39, "Tower", 120}, {51, "Sabotage", 100}, {52, "Sabotage", 100}, {64, "Economy", 0}, {65, "Economy", 0},
        };
        for (const auto& row : defined)
            DefinePower(powers, row.type, "icon", "", {{"Category", row.category}, {"UnlockCost", row.cost}});
    }
    void TearDown() override { world.pointers->m_pPowerFactory = nullptr; }

    std::string Name(ePowerType type) { return powers.FlagToString(CPowerFactory::eCategory_PowerType, type); }
    uint64_t CategoryOf(const std::string& name)
    {
        return powers.GetPowerInfo(static_cast<ePowerType>(powers.StringToFlag(0, name)))->Category;
    }
    // The profile's loadout: one selected power per slot, its category taken from the definition.
    void Select(const std::vector<ePowerType>& chosen)
    {
        uint32_t slot = 0;
        for (ePowerType type : chosen)
        {
            const uint64_t category = type == 1 ? ePowerCategory_Tower : powers.GetPowerInfo(type)->Category;
            world.profile.PowerTrees.SetPowerCategoryForSlot(category, slot++);
            world.profile.PowerTrees.SetPowerSelectedForCategory(category, type);
        }
    }

    CDefinitionWorld world;
    CPowerFactory powers;
};

TEST_F(LobbyBuildersTest, PowersForcedSameAreDrawnAlikeFromTheMatchIdWhateverTheSelections)
{
    CLobbyRules rules{SLobbyRulesInfo()};
    rules.ForceRandomisePowersSame = true;
    for (const char* matchID : {"match-1", "match-2", "a-much-longer-match-identifier", ""})
    {
        SCOPED_TRACE(matchID);
        SMatchData match;
        match.matchId = matchID;
        Select({37, 10, 24});
        const SPowerLoadoutResult first = CLobbyDataBuilder::SetupPowerLoadouts(world.pointers.get(), &rules, &match);
        Select({39, 12, 25});
        const SPowerLoadoutResult second = CLobbyDataBuilder::SetupPowerLoadouts(world.pointers.get(), &rules, &match);
        EXPECT_EQ(first.powers, second.powers);
        EXPECT_FALSE(first.changed);

        // Three powers of three categories, each one that costs; never a free economy power.
        ASSERT_EQ(first.powers.size(), 3u);
        std::set<uint64_t> categories;
        for (const std::string& name : first.powers)
        {
            categories.insert(CategoryOf(name));
            EXPECT_NE(powers.GetPowerInfo(static_cast<ePowerType>(powers.StringToFlag(0, name)))->UnlockCost, 0)
                << name;
            EXPECT_NE(CategoryOf(name), static_cast<uint64_t>(ePowerCategory_Economy)) << name;
        }
        EXPECT_EQ(categories.size(), 3u);
    }
}

TEST_F(LobbyBuildersTest, AForcedPowerKeepsItsCategoryOutOfTheSharedDraw)
{
    const std::vector<std::string> drawn = DrawSharedRandomPowers(&powers, "match-7", {Name(38)});
    ASSERT_EQ(drawn.size(), 3u);
    EXPECT_EQ(drawn[0], Name(38));
    for (size_t i = 1; i < drawn.size(); ++i)
        EXPECT_NE(CategoryOf(drawn[i]), static_cast<uint64_t>(ePowerCategory_Tower)) << drawn[i];
}

TEST_F(LobbyBuildersTest, SelectionsUnderTheRules)
{
    const struct
    {
        const char* name;
        std::vector<ePowerType> selected;
        std::vector<std::string> banned;
        std::vector<std::string> forced;
        int maximum;
        std::vector<ePowerType> expected;
        bool changed;
    } rows[] = {
        {"the player's own choice stands", {37, 10, 24}, {}, {}, 3, {37, 10, 24}, false},
        {"a selected card power is dropped and reported", {1, 10, 24}, {}, {}, 2, {10, 24}, true},
        {"a banned power is dropped and reported", {37, 10, 24}, {"TrackPower_RedHotSpikes"}, {}, 2, {37, 24}, true},
        {"forced powers replace the choice", {37, 10, 24}, {}, {"QuibPower_Boost"}, 1, {24}, true},
        {"a maximum of none takes nothing away", {37, 10, 24}, {}, {}, 0, {37, 10, 24}, false},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        world.profile.PowerTrees.Reset();
        Select(row.selected);
        CLobbyRules rules{SLobbyRulesInfo()};
        rules.BannedPowers = row.banned;
        rules.ForcedPowers = row.forced;
        rules.MaximumPowers = row.maximum;
        const SPowerLoadoutResult result = CLobbyDataBuilder::SetupPowerLoadouts(world.pointers.get(), &rules, nullptr);
        std::vector<std::string> expected;
        for (ePowerType type : row.expected)
            expected.push_back(Name(type));
        EXPECT_EQ(result.powers, expected);
        EXPECT_EQ(result.changed, row.changed);
    }
}

TEST_F(LobbyBuildersTest, AShortLoadoutIsFilledWithUnlockedPowersOfOtherCategories)
{
    world.profile.PowerTrees.AddPowerUnlockedForCategory(ePowerCategory_Sabotage, 52);
    CLobbyRules rules{SLobbyRulesInfo()};
    rules.BannedPowers = {Name(10), Name(24)};
    Select({37, 10, 24});
    const SPowerLoadoutResult result = CLobbyDataBuilder::SetupPowerLoadouts(world.pointers.get(), &rules, nullptr);
    ASSERT_EQ(result.powers.size(), 3u);
    EXPECT_EQ(result.powers[0], Name(37));
    std::set<uint64_t> categories;
    for (const std::string& name : result.powers)
    {
        EXPECT_TRUE(name != Name(10) && name != Name(24)) << name << " is banned";
        categories.insert(CategoryOf(name));
    }
    EXPECT_EQ(categories.size(), 3u);
    EXPECT_TRUE(result.changed);
}

TEST_F(LobbyBuildersTest, TheTrainingOpponentIsAStandInWithTheDefaultPowers)
{
    world.profile.Name = "Local";
    std::unique_ptr<SLobbyScreenData> bare(
        CLobbyDataBuilder::BuildTrainingLobbyData(world.pointers.get(), nullptr, "Glade", 4, 2, false, false, "Back"));
    EXPECT_EQ(bare->players[1].stats.Name, "Player");
    EXPECT_EQ(bare->players[1].powers, DefaultOpponentPowers());
    EXPECT_EQ(bare->players[0].stats.Name, "Local");
    EXPECT_EQ(bare->opponentIndex, 1);
    EXPECT_TRUE(bare->isPrivate);
    EXPECT_EQ(bare->mapName, "Glade");
    EXPECT_EQ(bare->roomIndex, 2u);
    EXPECT_EQ(bare->extraText, "Back");

    CLobbyRules rules{SLobbyRulesInfo()};
    rules.OpponentName = "Trainer";
    rules.OpponentDecal = "decal_trainer";
    std::unique_ptr<SLobbyScreenData> named(
        CLobbyDataBuilder::BuildTrainingLobbyData(world.pointers.get(), &rules, "Glade", 4, 2, false, false, ""));
    EXPECT_EQ(named->players[1].stats.Name, "Trainer");
    EXPECT_EQ(named->players[1].decal, "decal_trainer");
    EXPECT_EQ(named->players[1].powers, DefaultOpponentPowers());
}

TEST_F(LobbyBuildersTest, AHostedPrivateMatchTakesTheNameOfTheGuestWhoJoins)
{
    world.profile.Name = "Local";
    SMatchData match;
    match.matchId = "match-5";
    std::unique_ptr<SLobbyScreenData> data(CLobbyDataBuilder::BuildHostPrivateLobbyData(
        world.pointers.get(), nullptr, match, "Glade", 2, 1, false, false, ""));
    EXPECT_TRUE(data->isPrivate);
    EXPECT_EQ(data->opponentIndex, 1);
    EXPECT_FALSE(data->opponentConnected);
    EXPECT_EQ(data->players[0].stats.Name, "Local");
    EXPECT_TRUE(data->players[1].stats.Name.empty()) << "the guest has not joined, yet has a name";

    // The guest joins: the lobby's card shows the name the handshake heard.
    CEventManager events;
    world.pointers->m_pEventManager = &events;
    const JSONObject noSettings;
    SLobbyData lobby(*data, &powers, &noSettings);
    RoomInfo room;
    CLobbyRules rules{SLobbyRulesInfo()};
    rules.SendPlayerStatsRequest = false;
    CInMemoryLobbyLink link;
    {
        CLobbyNetHandler handler(world.pointers.get(), &lobby, &room, &rules, &link, false);
        MatchmakingEvents::CMatchReadyEvent::SOpponent guest;
        guest.accountID = "guest-2";
        guest.name = "Wren";
        CEventManager::SendEvent(&events, std::make_unique<MatchmakingEvents::CMatchReadyEvent>(
                                              "Glade", CMatchData(), true, std::string(), guest));
    }
    world.pointers->m_pEventManager = nullptr;
    EXPECT_TRUE(lobby.matchReadySeen);
    EXPECT_EQ(lobby.players[1].stats.Name, "Wren");
    EXPECT_EQ(lobby.players[1].stats.BRID, "guest-2");
}

TEST_F(LobbyBuildersTest, AGameWithoutInternetIsMatchSkipnetHostedByTheLocalPlayer)
{
    for (bool privateMatch : {true, false})
    {
        std::unique_ptr<SLobbyScreenData> data(CLobbyDataBuilder::BuildSkipInternetLobbyData(
            world.pointers.get(), nullptr, "Dunes", 2, 0, privateMatch, false, false, ""));
        EXPECT_EQ(data->matchData.matchId, "SKIPNET");
        EXPECT_EQ(data->matchCode, "SKIPNET");
        EXPECT_TRUE(data->isHost);
        EXPECT_EQ(data->opponentIndex, 1); // the local player is player 0, the host
        EXPECT_EQ(data->isPrivate, privateMatch);
        EXPECT_EQ(data->players[1].stats.Name, "Player");
        EXPECT_EQ(data->players[1].powers, DefaultOpponentPowers());

        // The lobby it opens agrees.
        const JSONObject noSettings;
        const SLobbyData lobby(*data, &powers, &noSettings);
        EXPECT_EQ(lobby.LocalPlayerIndex(), 0);
        EXPECT_EQ(lobby.matchData.matchId, "SKIPNET");
    }
    std::unique_ptr<SLobbyScreenData> newPlayer(
        CLobbyDataBuilder::BuildNewPlayerGameLobbyData(world.pointers.get(), nullptr, "Dunes", 2, 0, false, false, ""));
    EXPECT_FALSE(newPlayer->isPrivate);
    EXPECT_EQ(newPlayer->matchData.matchId, "SKIPNET");
}

TEST_F(LobbyBuildersTest, TheSandboxOpponentIsACopyOfTheLocalPlayer)
{
    world.profile.Name = "Local";
    world.profile.QuibDecal = "decal_stars";
    std::unique_ptr<SLobbyScreenData> data(
        CLobbyDataBuilder::BuildSandboxLobbyData(world.pointers.get(), nullptr, "Glade", 5, 0, false, false, ""));
    EXPECT_EQ(data->players[1].stats.Name, "SANDBOX MODE");
    EXPECT_EQ(data->players[1].decal, "decal_stars");
    EXPECT_EQ(data->players[1].powers, data->players[0].powers);
    EXPECT_TRUE(data->players[0].stats.GuildID.empty());
}

TEST_F(LobbyBuildersTest, AMatchmadeGuestHasTheHostAsOpponentWithTheRecordsLook)
{
    SMatchReadyInfo match;
    match.matchData.matchId = "m-9";
    match.isHost = false;
    match.map = "Dunes";
    match.opponentID = "acct-host";
    match.opponentName = "HostName";
    match.opponentDecal = "decal_host";
    match.wins = 7;
    match.medallions = 120;
    SPlayerStats stats("ignored");
    CLobbyRules rules{SLobbyRulesInfo()};
    rules.OpponentDecal = "decal_rules";
    Tournament::STournamentData tournament;
    std::unique_ptr<SLobbyScreenData> data(
        CLobbyDataBuilder::BuildLobbyData(world.pointers.get(), match, &rules, tournament, stats, 2, 1, "Rooms"));
    EXPECT_EQ(data->opponentIndex, 0);
    EXPECT_FALSE(data->isHost);
    const SPlayerPacket& host = data->players[0];
    EXPECT_EQ(host.stats.BRID, "acct-host");
    EXPECT_EQ(host.stats.Name, "HostName"); // the rules name none
    EXPECT_EQ(host.decal, "decal_rules");   // the rules' look comes first
    EXPECT_EQ(host.stats.Wins, 7u);
    EXPECT_EQ(host.stats.MedallionsCurrent, 120u);
    EXPECT_EQ(data->mapName, "Dunes");
    EXPECT_EQ(data->matchData.matchId, "m-9");
}
} // namespace
