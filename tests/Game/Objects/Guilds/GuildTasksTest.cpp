// The clan tasks' reading of the answers they wait for, and the chains' ways out that need no
// services.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Framework/NewFramework/BaseApplication/BasePointers.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Guilds/FetchDetailedGuildInfoTask.h"
#include "Game/Objects/Guilds/GuildEvents.h"
#include "Game/Objects/Guilds/GuildTasks.h"
#include "Game/Objects/Leaderboards/LeaderboardInfo.h"
#include "Game/Objects/Leaderboards/LeaderboardRanks.h"
#include "Game/Objects/Profile/Guilds/GuildSettings.h"

using NLeaderboard::CRanksReceivedEvent;
using NLeaderboard::GetLookupID;
using NLeaderboard::SEntry;
using NLeaderboard::SLeaderboardInfo;
using NLeaderboard::SPECIFIED;
namespace EType = NLeaderboard::EType;

namespace
{
constexpr const char* kWeek = "WeeklyMedallions:2810";

class GuildTasksTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        NGuild::SSettings::ResetToDefaults();
        IBasePointers base;
        base.m_pEventManager = &events;
        bag = std::make_unique<CGameSystemPointers>(base);
    }
    void TearDown() override
    {
        // The bag would delete the event manager it was given.
        bag->Nullify();
        NGuild::SSettings::ResetToDefaults();
    }

    // A board of the clan "g1" for the week with rows of (id, score).
    SLeaderboardInfo Board(EType::Enum type, bool compiled, const std::vector<std::pair<std::string, int64_t>>& rows)
    {
        SLeaderboardInfo board(type, SPECIFIED, kWeek, "g1", compiled);
        for (const auto& [id, score] : rows)
        {
            SEntry entry(id);
            entry.score = score;
            board.entries.push_back(entry);
        }
        return board;
    }
    CRanksReceivedEvent Ranks(const std::vector<SLeaderboardInfo>& boards, bool success = true)
    {
        std::map<std::string, SLeaderboardInfo> byKey;
        for (const SLeaderboardInfo& board : boards)
            byKey[GetLookupID(bag.get(), board)] = board;
        return CRanksReceivedEvent(success, success ? 0 : 4, "", "", byKey);
    }

    CEventManager events;
    std::unique_ptr<CGameSystemPointers> bag;
};
} // namespace

TEST_F(GuildTasksTest, WarChestSpendCountsWholeUnitsAndOnlyAWholeUnitMakesAHero)
{
    NGuild::SSettings::uiUSCentToMultiplier = 300;
    NGuild::SSettings::WarChestTiers = {NGuild::SWarChestTier{0, 100, {"prize"}, "wood.json", "Wood"}};
    NGuild::MemberMap members;
    NGuild::SWarChestInfo chest;
    chest.vHeroIDs = {"stale"};
    NGuild::EError::Enum error = NGuild::EError::ERR_GUILD_NO_ERROR;
    NGuild::CFetchWarChestTask task(bag.get(), "g1", "me", &members, &chest, &error, SPECIFIED, kWeek);
    CRanksReceivedEvent event = Ranks({
        Board(EType::WORLD, false, {{"me", 1234}}),
        Board(EType::GUILD_OVERALL, false, {{"me", 40}}),
        Board(EType::GUILD_OVERALL, true, {{"g1", 150}}),
        Board(EType::GUILD_WARCHEST_IAP_SPEND, true, {{"g1", 899}}),
        Board(EType::GUILD_WARCHEST_IAP_SPEND, false, {{"me", 899}, {"cheap", 299}, {"rich", 600}}),
    });
    task.HandleEvent(&event);
    EXPECT_TRUE(task.Update());
    EXPECT_EQ(error, NGuild::EError::ERR_GUILD_NO_ERROR);
    EXPECT_EQ(chest.iMedallions, 1234);
    EXPECT_EQ(chest.iPlayerKeys, 40);
    EXPECT_EQ(chest.iClanKeys, 150);
    EXPECT_EQ(chest.iSpend, 2) << "the compiled board's figure, read after the raw one";
    EXPECT_EQ(chest.iHeroBonus, 2);
    EXPECT_EQ(chest.vHeroIDs, (std::vector<std::string>{"me", "rich"})) << "299 cents make nobody a hero";
    EXPECT_EQ(chest.sTier.iLevel, 0);
    EXPECT_EQ(chest.sTier.sName, "Wood");
}

TEST_F(GuildTasksTest, AWarChestWithoutThePlayersSpendRowKeepsItsHeroesAndAFailureLeavesTheChest)
{
    NGuild::MemberMap members;
    NGuild::SWarChestInfo chest;
    chest.vHeroIDs = {"earlier"};
    chest.iClanKeys = 7;
    NGuild::EError::Enum error = NGuild::EError::ERR_GUILD_NO_ERROR;
    NGuild::CFetchWarChestTask task(bag.get(), "g1", "me", &members, &chest, &error, SPECIFIED, kWeek);
    // Another part of the game's ranks are not this task's answer.
    CRanksReceivedEvent other = Ranks({Board(EType::WORLD, false, {{"me", 5}})});
    task.HandleEvent(&other);
    EXPECT_FALSE(task.Update());

    CRanksReceivedEvent event = Ranks({
        Board(EType::WORLD, false, {}),
        Board(EType::GUILD_OVERALL, false, {}),
        Board(EType::GUILD_OVERALL, true, {{"g1", -1}}),
        Board(EType::GUILD_WARCHEST_IAP_SPEND, true, {}),
        Board(EType::GUILD_WARCHEST_IAP_SPEND, false, {{"someone", 900}}),
    });
    task.HandleEvent(&event);
    EXPECT_TRUE(task.Update());
    EXPECT_EQ(chest.vHeroIDs, std::vector<std::string>{"earlier"});
    EXPECT_EQ(chest.iClanKeys, 7) << "no row of the clan keeps its keys";

    NGuild::SWarChestInfo failed;
    NGuild::CFetchWarChestTask again(bag.get(), "g1", "me", &members, &failed, &error, SPECIFIED, kWeek);
    CRanksReceivedEvent refused = Ranks(
        {Board(EType::WORLD, false, {}), Board(EType::GUILD_OVERALL, false, {}), Board(EType::GUILD_OVERALL, true, {}),
         Board(EType::GUILD_WARCHEST_IAP_SPEND, true, {}), Board(EType::GUILD_WARCHEST_IAP_SPEND, false, {})},
        false);
    again.HandleEvent(&refused);
    EXPECT_EQ(error, NGuild::EError::ERR_GUILD_BAD_RESPONSE);
    EXPECT_EQ(failed.sTier.iLevel, -1);
}

TEST_F(GuildTasksTest, ContributionsFillMembersAndAddFormerOnes)
{
    NGuild::SSettings::uiUSCentToMultiplier = 300;
    NGuild::MemberMap members;
    members["a"].sMemberID = "a";
    NGuild::EError::Enum error = NGuild::EError::ERR_GUILD_NO_ERROR;
    NGuild::CFetchGuildMemberContributionsTask task(bag.get(), "g1", &members, &error, SPECIFIED, kWeek);
    CRanksReceivedEvent event = Ranks({Board(EType::GUILD_OVERALL, false, {{"a", 12}, {"gone", 3}}),
                                       Board(EType::GUILD_WARCHEST_IAP_SPEND, false, {{"a", 650}})});
    task.HandleEvent(&event);
    EXPECT_TRUE(task.Update());
    EXPECT_EQ(members["a"].iScore, 12);
    EXPECT_EQ(members["a"].iSpend, 2);
    ASSERT_EQ(members.count("gone"), 1u);
    EXPECT_EQ(members["gone"].iScore, 3);
    EXPECT_EQ(members["gone"].sMemberID, "gone");
}

TEST_F(GuildTasksTest, AClanFetchWithNoClanIsABadResponseAndAsksForNoRanks)
{
    NGuild::SGuildInfo guild;
    guild.iScore = 9;
    NGuild::EError::Enum error = NGuild::EError::ERR_GUILD_NO_ERROR;
    NGuild::CFetchGuildInfoTask task(bag.get(), "g1", &guild, &error);
    NGuild::CFetchGuildsResultEvent empty(true, NGuild::EError::ERR_GUILD_NO_ERROR, "ERROR NOT AVAILABLE");
    task.HandleEvent(&empty);
    EXPECT_EQ(error, NGuild::EError::ERR_GUILD_BAD_RESPONSE);
    EXPECT_TRUE(task.Update());
    EXPECT_EQ(guild.iScore, 9);
}

TEST_F(GuildTasksTest, TheStatisticsOfNoMembersAndAfterAnErrorAreNotAskedFor)
{
    NGuild::MemberMap none;
    NGuild::EError::Enum error = NGuild::EError::ERR_GUILD_NO_ERROR;
    NGuild::CFetchGuildMemberStatsTask empty(bag.get(), &none, &error);
    empty.Start();
    EXPECT_TRUE(empty.Update());

    NGuild::MemberMap members;
    members["a"];
    NGuild::EError::Enum failed = NGuild::EError::ERR_GUILD_DOES_NOT_EXIST;
    NGuild::CFetchGuildMemberStatsTask skipped(bag.get(), &members, &failed);
    skipped.Start();
    EXPECT_TRUE(skipped.Update());
    EXPECT_EQ(members["a"].sStats.BRID, "");
}

TEST_F(GuildTasksTest, AWrapperWithoutAClanAndASyncWithoutAPlayerFinishAtOnce)
{
    NGuild::CFetchGuildInfoWrapper wrapper(bag.get(), "");
    wrapper.Start();
    EXPECT_TRUE(wrapper.Update());
    EXPECT_EQ(wrapper.m_eError, NGuild::EError::ERR_GUILD_INTERNAL_NO_GUILD);
    EXPECT_EQ(wrapper.GetQueueSize(), 0u) << "nothing is asked";

    NGuild::CSyncLocalGuildState sync(bag.get(), "");
    sync.Start();
    EXPECT_TRUE(sync.Update());
    EXPECT_EQ(sync.m_eStatusError, NGuild::EError::ERR_GUILD_INTERNAL_NO_GUILD);
    EXPECT_EQ(sync.GetQueueSize(), 0u);
}
