// The profile's clan joins, collections, followed players, purchase records, identity, opponents
// and small social records.
#include <gtest/gtest.h>

#include <ctime>
#include <optional>

#include "Framework/NewFramework/AchievementsAndScores/AchievementScoreInterface.h"
#include "Framework/NewFramework/BaseApplication/BasePointers.h"
#include "Framework/NewFramework/Networking/BRAPI/BRError.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/Platform/Clock.h"
#include "Framework/NewFramework/Social/FacebookInterface.h"
#include "Framework/NewFramework/Utilities/ProfanityFilterConfig.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "tests/Game/Objects/Profile/ProfileAnalytics.h"
#include "tests/Support/ScopedEnv.h"
#include "tests/Support/ScopedClock.h"

namespace
{
// 2026-07-01 23:30:00 UTC: already the next day east of Greenwich.
constexpr std::time_t c_SocialNow = 1782948600;

// The process's time zone for a scope; the C library rereads it on both ends.
class CSocialTimeZone
{
public:
    explicit CSocialTimeZone(const char* zone) : m_env(std::in_place, "TZ", zone) { tzset(); }
    ~CSocialTimeZone()
    {
        m_env.reset();
        tzset();
    }

private:
    std::optional<CScopedEnv> m_env;
};

class SocialFixture : public ::testing::Test
{
protected:
    SocialFixture() : clock(0.0, c_SocialNow), bag(IBasePointers())
    {
        BRManager::ResetForTests();
        profile.SetGameSystemPointers(&bag);
    }
    ~SocialFixture() override { BRManager::ResetForTests(); }

    CManualClock clock;
    CScopedClock scopedClock{clock};
    CProfileAnalytics analytics;
    CGameSystemPointers bag;
    CPlayerProfileV1 profile;
};

class CSignedInPlatform : public CAchievementScoreInterface
{
public:
    bool GetUserAuthenticated() const override { return true; }
    SLocalPlayerInfo GetLocalPlayerInfo() const override
    {
        SLocalPlayerInfo info;
        info.personaName = name;
        return info;
    }
    std::string name;
};

class COpenSocialNetwork : public CFacebookInterface
{
public:
    bool GetIsSessionOpen() const override { return true; }
    SSocialPlayerData GetLocalPlayerData() const override
    {
        SSocialPlayerData data;
        data.firstName = "Sam";
        return data;
    }
};
} // namespace

// --- Clans ---

TEST_F(SocialFixture, TheHistoryKeepsTheTenNewestJoinsNewestFirst)
{
    for (int i = 0; i < 12; ++i)
    {
        profile.JoinGuild("clan" + std::to_string(i), "Clan " + std::to_string(i), false);
        clock.Advance(1.0);
    }
    ASSERT_EQ(profile.Guilds.size(), 10u);
    EXPECT_EQ(profile.Guilds.front().id, "clan11");
    EXPECT_EQ(profile.Guilds.back().id, "clan2");
    EXPECT_EQ(profile.Guilds.front().joinMS, static_cast<uint64_t>(c_SocialNow + 11) * 1000);
}

TEST_F(SocialFixture, ANewJoinClosesAPendingRequest)
{
    profile.JoinGuild("wanted", "Wanted", true);
    EXPECT_EQ(profile.GetActiveGuildID(), "");
    EXPECT_EQ(profile.GetGuildID(), "wanted");

    clock.Advance(5.0);
    profile.JoinGuild("joined", "Joined", false);
    const auto request = profile.GetGuild("wanted");
    ASSERT_TRUE(request.has_value());
    EXPECT_FALSE(request->pending);
    EXPECT_TRUE(request->left);
    EXPECT_EQ(request->leaveMS, static_cast<uint64_t>(c_SocialNow + 5) * 1000);
    EXPECT_EQ(profile.GetActiveGuildID(), "joined");
    EXPECT_EQ(profile.GetGuildID(), "joined");
}

TEST_F(SocialFixture, LeavingEndsTheNewestJoinOfThatClanOnly)
{
    profile.JoinGuild("a", "A", false);
    profile.JoinGuild("b", "B", false);
    profile.JoinGuild("a", "A again", false);

    profile.LeaveGuild("nowhere", false);
    EXPECT_EQ(profile.GetActiveGuildID(), "a");

    clock.Advance(2.0);
    profile.LeaveGuild("a", false);
    EXPECT_EQ(profile.Guilds[0].leaveMS, static_cast<uint64_t>(c_SocialNow + 2) * 1000);
    EXPECT_TRUE(profile.Guilds[0].left);
    EXPECT_EQ(profile.Guilds[2].leaveMS, 0u);
    EXPECT_EQ(profile.GetActiveGuildID(), "");
    EXPECT_EQ(profile.GetGuildID(), "");
    EXPECT_EQ(profile.GetGuild("a")->name, "A again");
    EXPECT_FALSE(profile.GetGuild("zzz").has_value());

    // Dropped by the service rather than leaving: not marked as left.
    profile.JoinGuild("c", "C", false);
    profile.LeaveGuild("c", true);
    EXPECT_FALSE(profile.Guilds[0].left);
    EXPECT_NE(profile.Guilds[0].leaveMS, 0u);
}

// --- Collections and following ---

TEST_F(SocialFixture, UnlocksAddOnlyWhatIsAbsent)
{
    struct SCase
    {
        const char* what;
        void (CPlayerProfileV1::*unlock)(const std::string&);
        bool (CPlayerProfileV1::*query)(const std::string&) const;
        std::vector<std::string> CPlayerProfileV1::*list;
    };
    const SCase cases[] = {
        {"symbol", &CPlayerProfileV1::UnlockGuildSymbolComponent, &CPlayerProfileV1::IsGuildSymbolComponentUnlocked,
         &CPlayerProfileV1::UnlockedGuildSymbolComponents},
        {"profile skin", &CPlayerProfileV1::UnlockProfileSkin, &CPlayerProfileV1::IsProfileSkinUnlocked,
         &CPlayerProfileV1::ProfileSkinUnlocks},
        {"projectile skin", &CPlayerProfileV1::UnlockProjectileSkin, &CPlayerProfileV1::IsProjectileSkinUnlocked,
         &CPlayerProfileV1::ProjectileSkinUnlocks},
        {"tower skin", &CPlayerProfileV1::UnlockTowerSkin, &CPlayerProfileV1::IsTowerSkinUnlocked,
         &CPlayerProfileV1::TowerSkinUnlocks},
    };
    for (const SCase& c : cases)
    {
        EXPECT_FALSE((profile.*c.query)("x")) << c.what;
        (profile.*c.unlock)("x");
        (profile.*c.unlock)("x");
        (profile.*c.unlock)("y");
        EXPECT_EQ(profile.*c.list, (std::vector<std::string>{"x", "y"})) << c.what;
        EXPECT_TRUE((profile.*c.query)("x")) << c.what;
        EXPECT_FALSE((profile.*c.query)("X")) << c.what;
    }
}

TEST_F(SocialFixture, TowerSkinsSwitchOnOnceAndOffOnce)
{
    profile.ActiveTowerSkins = {"gold", "red", "gold"};
    profile.SetTowerSkin("red", true);
    profile.SetTowerSkin("gold", false);
    EXPECT_EQ(profile.ActiveTowerSkins, (std::vector<std::string>{"red", "gold"}));
    EXPECT_TRUE(profile.IsTowerSkinActive("gold"));
}

TEST_F(SocialFixture, FollowingIgnoresEmptyIdsAndUnfollowingRemovesEveryCopy)
{
    profile.AddFollowing("");
    profile.AddFollowing("p1");
    profile.AddFollowing("p1");
    EXPECT_EQ(profile.Following, std::vector<std::string>{"p1"});
    profile.Following = {"p1", "p2", "p1"};
    profile.RemoveFollowing("");
    profile.RemoveFollowing("p1");
    EXPECT_EQ(profile.Following, std::vector<std::string>{"p2"});
    EXPECT_FALSE(profile.GetIsFollowing("p1"));
    EXPECT_TRUE(profile.GetIsFollowing("p2"));
}

// --- Purchases ---

TEST_F(SocialFixture, PurchaseAttemptsKeepTheLastTwentyAndAreReported)
{
    CSocialTimeZone zone("UTC0");
    for (int i = 1; i <= 21; ++i)
        profile.AddAttemptedPurchase("item" + std::to_string(i));
    ASSERT_EQ(profile.AttemptedPurchases.size(), 20u);
    EXPECT_EQ(profile.AttemptedPurchases.front(), "item2 - 2026-07-01 23:30:00");
    EXPECT_EQ(profile.AttemptedPurchases.back(), "item21 - 2026-07-01 23:30:00");
    const auto sent = analytics.Named("attemptedPurchase");
    ASSERT_EQ(sent.size(), 21u);
    EXPECT_EQ(sent[0].pairs.at("item_name"), "item1");
}

TEST_F(SocialFixture, OnlyACompletedPurchaseIsRecordedButEveryOutcomeIsReported)
{
    profile.AddCompletedPurchase("pack", false, "cancelled");
    EXPECT_TRUE(profile.CompletedPurchases.empty());
    EXPECT_EQ(profile.PurchaseCount, 0u);
    profile.AddCompletedPurchase("pack", true, "");
    EXPECT_EQ(profile.CompletedPurchases.size(), 1u);
    EXPECT_EQ(profile.PurchaseCount, 1u);

    const auto sent = analytics.Named("completedPurchse");
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].pairs.at("item_name"), "pack");
    EXPECT_EQ(sent[0].pairs.at("success"), "0");
    EXPECT_EQ(sent[0].pairs.at("reason"), "cancelled");
    EXPECT_EQ(sent[1].pairs.at("success"), "1");

    for (int i = 0; i < 25; ++i)
        profile.AddCompletedPurchase("more" + std::to_string(i), true, "");
    EXPECT_EQ(profile.CompletedPurchases.size(), 20u);
    EXPECT_EQ(profile.PurchaseCount, 26u);
}

// --- Identity ---

TEST_F(SocialFixture, TheNameComesFromTheFirstSourceThatHasOne)
{
    EXPECT_EQ(profile.GetName(), "PLAYER");

    COpenSocialNetwork social;
    bag.m_pSocialInterface = &social;
    EXPECT_EQ(profile.GetName(), "Sam");

    CSignedInPlatform platform;
    platform.name = "SteamSam";
    bag.m_pAchievementInterface = &platform;
    EXPECT_EQ(profile.GetName(), "SteamSam");

    platform.name = "";
    EXPECT_EQ(profile.GetName(), "Sam"); // an empty platform name gives way

    profile.Name = "Own";
    EXPECT_EQ(profile.GetName(), "Own");

    bag.m_pSocialInterface = nullptr;
    bag.m_pAchievementInterface = nullptr;
}

TEST_F(SocialFixture, TheOwnNameIsCensored)
{
    auto* words = new CProfanityFilterConfig(); // the bag owns it
    words->LoadDefaults();
    words->blacklist = {"zorblat"};
    bag.Own(bag.m_OwnedProfanityFilterConfig, std::unique_ptr<CProfanityFilterConfig>(words));
    profile.Name = "zorblat";
    EXPECT_EQ(profile.GetName(), "*******");
}

TEST_F(SocialFixture, TheAgeGateCountsBackInUTCWhateverTheTimeZone)
{
    // A zone nine hours east: there it is already 2 July, so local calendar arithmetic would
    // store a time nine hours off.
    const char* zones[] = {"UTC0", "JST-9", "HST10"};
    for (const char* zoneName : zones)
    {
        CSocialTimeZone zone(zoneName);
        struct SCase
        {
            unsigned int years;
            int age;
        };
        for (const SCase c : {SCase{45, 30}, SCase{12, 12}, SCase{0, 0}})
        {
            profile.SetAgeGateValue(c.years);
            std::tm expected{};
            gmtime_r(&c_SocialNow, &expected);
            expected.tm_year -= c.age;
            EXPECT_EQ(profile.SyncClock, static_cast<int64_t>(timegm(&expected))) << zoneName << " " << c.years;
            EXPECT_EQ(profile.GetAge(), c.age) << zoneName << " " << c.years;
        }
    }
}

TEST_F(SocialFixture, AgeCountsCalendarYearsNotBirthdays)
{
    // Born on the last second of a year: a second later the age is one year.
    std::tm born{};
    born.tm_year = 2025 - 1900;
    born.tm_mon = 11;
    born.tm_mday = 31;
    born.tm_hour = 23;
    born.tm_min = 59;
    born.tm_sec = 59;
    profile.SyncClock = static_cast<int64_t>(timegm(&born));
    clock.SetCalendarTime(static_cast<std::time_t>(profile.SyncClock) + 1);
    EXPECT_EQ(profile.GetAge(), 1);
    EXPECT_TRUE(profile.IsUserAboveAgeGate());
}

// --- Opponents and other records ---

TEST_F(SocialFixture, OpponentsAreKeptByHashDuplicatesIncluded)
{
    profile.SetPlayedOpponent("rival");
    profile.SetPlayedOpponent("rival");
    EXPECT_EQ(profile.PlayedOpponents.size(), 2u);
    EXPECT_EQ(profile.PlayedOpponents[0], StringHelper::GetHash("rival"));
    EXPECT_TRUE(profile.HasPlayedOpponent("rival"));
    EXPECT_FALSE(profile.HasPlayedOpponent("stranger"));
}

TEST_F(SocialFixture, AResetStreakKeepsItsTotal)
{
    EXPECT_EQ(profile.GetCurrentWinStreakForID("p"), 0u);
    profile.ResetCurrentWinStreakForID("p");
    EXPECT_TRUE(profile.CurrentPlayedInfo.empty());
    for (int i = 0; i < 3; ++i)
        profile.IncrementCurrentWinStreakForID("p");
    profile.ResetCurrentWinStreakForID("p");
    profile.IncrementCurrentWinStreakForID("p");
    EXPECT_EQ(profile.CurrentPlayedInfo.at("p").WinStreak, 1u);
    EXPECT_EQ(profile.CurrentPlayedInfo.at("p").WinTotal, 4u);
    EXPECT_EQ(profile.GetCurrentWinStreakForID("p"), 1u);
}

TEST_F(SocialFixture, SmallRecordsAnswerMembershipAndDropTheFirstCopy)
{
    profile.ProviderLinkTries = {BRLOGIN_STEAM};
    EXPECT_TRUE(profile.HasTriedToLinkService(BRLOGIN_STEAM));
    EXPECT_FALSE(profile.HasTriedToLinkService(BRLOGIN_FACEBOOK));

    profile.ChallengeRewardsReceived = {"c1", "c2", "c1"};
    profile.RemoveChallengeRewardReceived("c1");
    EXPECT_EQ(profile.ChallengeRewardsReceived, (std::vector<std::string>{"c2", "c1"}));
    EXPECT_TRUE(profile.GetChallengeRewaardReceived("c1"));

    profile.LikedReplayMatchIDs = {"m1", "m1"};
    profile.RemoveLikedReplayMatchID("m1");
    EXPECT_TRUE(profile.IsReplayLiked("m1"));
    profile.RemoveLikedReplayMatchID("m1");
    EXPECT_FALSE(profile.IsReplayLiked("m1"));

    SGiftData gift;
    profile.AddBRGift(gift);
    EXPECT_EQ(profile.BRGifts.size(), 1u);
}
