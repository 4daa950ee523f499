// The player profile record, its JSON form, and reading with migrations and repairs.
#include "Game/Objects/Profile/PlayerProfileV1.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "BuildInfo.h"
#include "Framework/NewFramework/Utilities/JSON/JSON_PropertyException.h"
#include "Framework/NewFramework/Utilities/JSON/LocalDataFormat.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"
#include "tests/Game/Objects/Profile/ProfileTestSupport.h"
#include "tests/Support/CaptureLog.h"

namespace
{
class PlayerProfileV1Test : public ::testing::Test
{
protected:
    // The JSON object a save of the profile writes.
    nlohmann::json Written(CPlayerProfileV1& profile)
    {
        nlohmann::ordered_json root;
        EXPECT_TRUE(profile.BuildJSON(root));
        return nlohmann::json::parse(root.dump());
    }

    // A fresh record read from the object.
    std::unique_ptr<CPlayerProfileV1> ReadBack(const nlohmann::json& root)
    {
        auto profile = world.MakeProfile();
        profile->InternalReset();
        profile->LoadFromJSON(root);
        return profile;
    }

    CProfileTestWorld world;
};

std::vector<std::string> KeysOf(const nlohmann::ordered_json& object)
{
    std::vector<std::string> keys;
    for (const auto& item : object.items())
        keys.push_back(item.key());
    return keys;
}
} // namespace

TEST_F(PlayerProfileV1Test, NewRecordHasThePartsDefaults)
{
    CPlayerProfileV1 profile;
    EXPECT_EQ(profile.m_uEnergy, 20u);
    EXPECT_EQ(profile.m_uEnergyCap, 20u);
    EXPECT_EQ(profile.m_dEnergyRechargeRate, 900.0);
    EXPECT_EQ(profile.UnlockedTowers, (std::vector<uint64_t>{2, 4, 8, 32, 64}));
    const std::vector<std::pair<uint64_t, uint32_t>> tiers = {{2, 2}, {4, 2}, {8, 2}, {32, 2}, {64, 2}};
    EXPECT_EQ(profile.UnlockedTowerUpgrades, tiers);
    EXPECT_EQ(profile.ChatPacks, std::vector<uint32_t>{0});
    EXPECT_FLOAT_EQ(profile.MatchmakingWaitTime, -1.0f);
    EXPECT_TRUE(profile.m_bMusicEnabled);
    EXPECT_TRUE(profile.m_bSFXEnabled);
    EXPECT_TRUE(profile.ShowAds);
    EXPECT_TRUE(profile.UseSocialAvatar);
    EXPECT_TRUE(profile.RequiresStartingMedallions);
    EXPECT_TRUE(profile.IsNewProfile);
    EXPECT_FALSE(profile.IsValid());
    EXPECT_TRUE(profile.CanSave);
    EXPECT_EQ(profile.GetSaveFileName(), "TestProfile");
    EXPECT_EQ(profile.TNPrompt, 9u);
    EXPECT_EQ(profile.TLOfferwallPrompt, 13u);
    EXPECT_EQ(profile.RecentMedallionPurchase, "NONE");
    EXPECT_EQ(profile.DateTime, world.m_clock.GetCalendarTime());
}

TEST_F(PlayerProfileV1Test, ResetKeepsTheKeptFieldsAndDefaultsTheRest)
{
    CPlayerProfileV1 profile;
    profile.Premiums = {"PowerCell"};
    profile.QuibDecal = "Star";
    profile.SpinSeed = 77;
    profile.IAPHistory = "abc";
    profile.DAD = true;
    profile.MatchmakingWaitTime = 4.5f;
    profile.HigherVersionProfile = "{}";
    profile.Name = "Me";
    profile.SetSaveFileName("Profile.save");
    profile.Validate();
    profile.Medallions = 500;
    profile.PublicStatsChanged = true;
    profile.UnlockedTowers.push_back(128);
    profile.ChatPacks = {4};

    profile.InternalReset();

    EXPECT_EQ(profile.Premiums, std::set<std::string>{"PowerCell"});
    EXPECT_EQ(profile.QuibDecal, "Star");
    EXPECT_EQ(profile.SpinSeed, 77u);
    EXPECT_EQ(profile.IAPHistory, "abc");
    EXPECT_TRUE(profile.DAD);
    EXPECT_FLOAT_EQ(profile.MatchmakingWaitTime, 4.5f);
    EXPECT_EQ(profile.HigherVersionProfile, "{}");
    EXPECT_EQ(profile.Name, "Me");
    EXPECT_EQ(profile.GetSaveFileName(), "Profile.save");
    EXPECT_TRUE(profile.IsValid());
    EXPECT_EQ(profile.Medallions, 0u);
    EXPECT_FALSE(profile.PublicStatsChanged);
    EXPECT_EQ(profile.UnlockedTowers, (std::vector<uint64_t>{2, 4, 8, 32, 64}));
    EXPECT_EQ(profile.ChatPacks, std::vector<uint32_t>{0});
}

TEST_F(PlayerProfileV1Test, CopyAssignedBackCarriesEveryFieldWithTheFileFields)
{
    auto live = world.MakeProfile();
    CPlayerProfileV1 copy(*live);
    copy.Medallions = 42;
    copy.SetSaveFileName("Other.save");
    copy.InvalidateProfile();
    copy.PowerTrees.AddUniversalPowerXP(3);
    *live = copy;
    EXPECT_EQ(live->Medallions, 42u);
    EXPECT_EQ(live->GetSaveFileName(), "Other.save");
    EXPECT_FALSE(live->IsValid());
    EXPECT_EQ(live->PowerTrees.UniversalXP, 3);
}

TEST_F(PlayerProfileV1Test, WrittenKeysFollowTheWriterOrderOfTheGoldenFile)
{
    auto profile = world.MakeProfile();
    profile->BadgeFeatured.id = "b1";
    profile->CurrentSeason.sID = "s1";
    profile->PendingSeason.sID = "s0";
    nlohmann::ordered_json root;
    ASSERT_TRUE(profile->BuildJSON(root));

    std::ifstream golden(std::string(KESH5_SOURCE_DIR) + "/tests/Game/Objects/Profile/ProfileKeyOrder.golden");
    ASSERT_TRUE(golden.good());
    std::stringstream expected;
    expected << golden.rdbuf();

    std::stringstream actual;
    actual << "root: ";
    for (const std::string& key : KeysOf(root))
        actual << key << " ";
    for (const char* section :
         {"Version", "Levels", "Items", "Unlocks", "AchievementAndScoreTracking", "AdTrackingData"})
    {
        actual << "\n" << section << ": ";
        for (const std::string& key : KeysOf(root[section]))
            actual << key << " ";
    }
    actual << "\n";
    EXPECT_EQ(actual.str(), expected.str());
}

TEST_F(PlayerProfileV1Test, FreshFileHoldsTheFixedSizeArraysAndEveryModeKey)
{
    auto profile = world.MakeProfile();
    nlohmann::json root = Written(*profile);
    EXPECT_TRUE(root["Upgrades"].is_object() && root["Upgrades"].empty());
    EXPECT_EQ(root["Levels"]["ProcessedLeaderboardRewards"].size(), 10u);
    EXPECT_EQ(root["CurrentWeeklyRewardsArray"].size(), 10u);
    EXPECT_EQ(root["PreviousWeeklyRewardsArray"].size(), 10u);
    EXPECT_EQ(root["AchievementAndScoreTracking"]["QuickPlayBattlesLostSandbox"], 0);
    EXPECT_FALSE(root.contains("BadgeFeatured"));
    EXPECT_FALSE(root.contains("CurrentSeason"));
    EXPECT_EQ(root["Unlocks"]["Towers"], nlohmann::json({"Dart", "Tack", "Bomb", "Glue", "Sniper"}));
    EXPECT_EQ(root["power_trees"]["data"].size(), 17u);
    EXPECT_EQ(root["power_trees"]["data"][0], 5);
}

TEST_F(PlayerProfileV1Test, SaveThenLoadRoundTripsEveryField)
{
    auto profile = world.MakeProfile();
    CPlayerProfileV1& p = *profile;
    p.OriginalVersion = {3, 5, 1};
    p.LastWelcomeSeen = "6.1";
    p.IAPHistory = "0123456789abcdef0123456789abcdef";
    p.BattleScore = 11, p.Medallions = 12, p.m_uEnergy = 13, p.Played = 14, p.PrivatePlayed = 15;
    p.PrivatePlayedZelk = 16, p.LatestGameID = 17, p.Wins = 18, p.WinsCard = 19, p.WinsStandard = 20;
    p.Losses = 21, p.LossesCard = 22, p.LossesStandard = 23, p.TournamentWins = 24, p.TournamentWinsCard = 25;
    p.TournamentWinsStandard = 26, p.TournamentLosses = 27, p.TournamentLossesCard = 28;
    p.TournamentLossesStandard = 29, p.WholeTournamentWins = 30, p.WholeTournamentWinsCard = 31;
    p.WholeTournamentWinsStandard = 32, p.WholeTournamentLosses = 33, p.WholeTournamentLossesCard = 34;
    p.WholeTournamentLossesStandard = 35, p.CurrentWinStreak = 36, p.BestWinStreak = 37;
    p.MedallionWinsWeekly = 38, p.MedallionWinsTotal = 39;
    p.CurrentLeaderboard.m_sBoardID = "week-9";
    p.LeaderboardAwaitingReward = "week-8", p.LeaderboardCountryCode = "NZ";
    p.LeaderboardAwaitingRewardCountryCode = "AU", p.Avatar = 4000000000u, p.UseSocialAvatar = false;
    p.ProcessedLeaderboardRewards[3] = true;
    p.TowerInventory = {{4, 2}, {256, 9}};
    p.QuibDecal = "Skull", p.SeenAgeGate = true, p.SyncClock = -5, p.EveryplayOn = false;
    p.AudioCommentaryOn = true, p.FaceCamCommentaryOn = true, p.m_iPushNoteSetting = 2;
    p.m_iEnergyRechargeBaseTime = 1699999000, p.m_dEnergyRechargeRate = 600, p.ShowAds = false;
    p.NewDecals = true, p.NewStoreContent = true, p.Premiums = {"ClubRoomEntry", "PowerCell"};
    p.OfferSeen_Initial = {"o1"}, p.OfferSeen_24HRemain = {"o2"};
    p.UnlockTower(128, true);
    p.UnlockTowerUpgrade(128, 4);
    p.Decals = {"d1", "d2"}, p.New = {{"towers", {1, -2}}}, p.TipsSeen = 3;
    p.SentAchievementData = {"a"}, p.ViewedScreenHelp = {"h"}, p.ViewedRuleSet = {"r"};
    p.HasBoughtXPMultiplier = true, p.HasSeenXpMultUpsell = true;
    p.QuickPlayBattlesWon = 40, p.QuickPlayBattlesWonByMode = {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 6}};
    p.QuickPlayBattlesLostByMode = {{0, 7}, {1, 8}, {2, 9}, {3, 10}, {4, 11}, {5, 12}};
    p.QuickPlayBattlesWonInRow = 2, p.QuickplayMaxBattlesWonInRow = 5, p.BattlesWon = 41;
    p.BattlesLostInRow = 42, p.BattlesWonAgainstLowerScore = 43, p.BattlesWonAgainstHigherScore = 44;
    p.BattlesWonWithRandomLoadout = 45, p.BattlesWonUsingDecals = 46, p.BattlesSinceAd = 47;
    p.BattlesSinceSignInPrompt = 48, p.SignInPromptCount = 49, p.TotalQuibsPopped = 50, p.TotalQuibsSent = 51;
    p.TimesUsedBoosts = 52, p.AttemptedAccountCreation = true;
    p.AchievementProgress = {{"ach", 0.5f}}, p.NewFeatures = {{"f", true}}, p.TimeLimitItemFirstSeen = {{"i", -9}};
    p.LastDailySpin = 53, p.DailySpins = 54, p.SpinSeed = 55, p.LastSpinAdTokenAddTime = 56, p.SpinAdTokens = 57;
    p.LastFreeClubEntry = 58, p.FreeClubRoomEntries = 59, p.ArenaTickets = {{"gold", 3}};
    p.PubSubStamps = {{"ch", 1ull << 40}};
    p.BRGifts = {SGiftData::Deserialize(nlohmann::json{{"id", "g1"}, {"Medallions", 5}})};
    p.PlayedOpponents = {1, 4000000000u};
    p.CurrentPlayedInfo = {{"opp", {3, 4}}};
    p.GameStartTime = 60, p.GameSpend = 1.25f, p.TNInterstitial = 61, p.NInterstitial = 62, p.TNPrompt = 63;
    p.NRewardedPrompts = 64, p.NRewardedSeen = 65, p.TNBoxPrompt = 66, p.NBoxPrompts = 67, p.TNCrossPromo = 68;
    p.NCrossPromo = 69, p.TNSalePrompt = 70, p.NSalePrompts = 71, p.TNNewsPopup = 72, p.SpendAdjustment = 73;
    p.TLIAPSale = 74, p.TLOfferwallPrompt = 75, p.NOfferwallPrompts = 76;
    p.ProviderLinkTries = {2, 3};
    p.Badges = {{7, 8}};
    p.BadgesList = {NBadges::SBadgeWinData{"b1", "WORLD", "NZ", 4, -1, -1, 900, 2}};
    p.BadgeFeatured = NBadges::SBadgeWinData{"b2", "REGION", "AU", 1, -1, -1, 5, 1};
    p.CurrentSeason = {"Spring", "ev1", "s1", 100, 200, "[1]"};
    p.PendingSeason = {"Winter", "ev0", "s0", 10, 20, "[2]"};
    p.AdTimer = 1700086400, p.SpendConsumableInCents = 77, p.SpendNonConsumableInCents = 78, p.PurchaseCount = 79;
    p.RequiresStartingMedallions = true, CPlayerProfileV1::s_uiAnalyticsThrottle = 57, p.MatchIDAppend = 200;
    p.CurrentWeeklyRewards[0] = "c0", p.PreviousWeeklyRewards[9] = "p9", p.NewsContentHash = -12;
    p.AttemptedPurchases = {"x"}, p.CompletedPurchases = {"y"};
    p.BattleCardDecksNew = {{"c1", "c2"}, {}}, p.CurrentBattleCardDeckNew = 1;
    p.CardUnlockProgressNew = {{"c1", 3}}, p.NewCards = {"c3"}, p.SeenUnlockPopupCards = {"c4"};
    p.UnlockedCards = {"c1"}, p.LastPromoPopupTime = 80, p.LastPromoPopupCard = "c5";
    p.ChatPacks = {0, 3}, p.CannedChatEmoteUse = 81, p.HasSeenChatPackAd = true;
    p.Guilds = {SGuildJoinInfo{"g", "Guild", 5, 6, true, false}}, p.GuildTOC = true, p.ChatEnabled = true;
    p.ProcessedWarChest = true, p.WarChestHeroSpend = -3, p.UnlockedGuildSymbolComponents = {"sym"};
    p.Following = {"friend"}, p.HasSeenLinkNag = true, p.HasReceivedLinkNagReward = true;
    p.ProfileSkinUnlocks = {"ps"}, p.ProfileSkin = "ps", p.ProjectileSkinUnlocks = {"pj"};
    p.ProjectileSkin = "pj", p.TowerSkinUnlocks = {"ts"}, p.ActiveTowerSkins = {"ts"};
    p.LikedReplayMatchIDs = {"m1", "m2"}, p.ChallengeRewardsReceived = {"ch"};
    p.ActiveTournamentID = "t", p.TournamentLastViewedTimestamp = 82, p.ActiveOpenTournamentID = "ot";
    p.OpenTournamentLastViewedTimestamp = 83, p.TournamentInboxLastReadTimestamp = 84;
    p.MatchmakingWaitTime = 2.5f, p.DAD = true, p.Age = 33;
    p.XpInventory = 85, p.XpGames = 86, p.XpLastWatch = 87, p.XpLastRefresh = 88, p.XpDeclinedGames = 89;
    p.XpLastDecline = 90;
    p.PowerTrees.AddPowerXPForCategory(5, 12);
    p.PowerTrees.SetPowerCategoryForSlot(6, 2);
    p.PushNotePromptCount = 3, p.RegisteredPushNotes = true;

    ASSERT_TRUE(profile->Save(world.m_pFileIO.get(), nullptr));
    ASSERT_FALSE(profile->SavePending);
    CPlayerProfileV1::s_uiAnalyticsThrottle = 0;

    auto loaded = world.MakeProfile();
    ASSERT_TRUE(loaded->Load(world.m_pFileIO.get(), true));
    // The fields that the file does not hold, or that the load itself sets, are aligned first.
    loaded->IsNewProfile = p.IsNewProfile;
    p.LastGameVersion = loaded->LastGameVersion;
    p.StoredHigherVersion = loaded->StoredHigherVersion;
    EXPECT_EQ(CPlayerProfileV1::s_uiAnalyticsThrottle, 57u);

    // Compared through the writer, which emits every saved field.
    nlohmann::json expected = Written(p);
    nlohmann::json actual = Written(*loaded);
    expected.erase("power_trees");
    actual.erase("power_trees");
    EXPECT_EQ(actual, expected);
    EXPECT_EQ(loaded->PowerTrees.GetPowerXPForCategory(5), 12);
    EXPECT_EQ(loaded->PowerTrees.GetPowerCategoryForSlot(2), 6u);
    EXPECT_EQ(loaded->PushNotePromptCount, 3);
    EXPECT_TRUE(loaded->RegisteredPushNotes);
    EXPECT_EQ(loaded->PlayedOpponents, p.PlayedOpponents);
    EXPECT_EQ(loaded->LikedReplayMatchIDs, p.LikedReplayMatchIDs);
}

TEST_F(PlayerProfileV1Test, MigrationsOfOlderFiles)
{
    auto profile = world.MakeProfile();
    profile->Wins = 7;
    profile->Losses = 3;
    profile->TournamentWins = 2;
    profile->QuickPlayBattlesWonByMode[1] = 4;
    nlohmann::json root = Written(*profile);
    root["Items"].erase("StreamID");
    root["Levels"].erase("WinsStandard");
    root["Levels"].erase("TournamentWinsStandard");
    root["Levels"].erase("Played");
    root["AchievementAndScoreTracking"]["QuickPlayBattlesWonDefence"] = 9;
    root["CurrentWeeklyRewards"] = "old-week";
    root["CurrentWeeklyRewardsArray"] = nlohmann::json::array();
    root["Items"]["NewDecals"] = false;
    root["Version"]["LastGame"] = {2, 1, 99};

    auto loaded = ReadBack(root);
    EXPECT_EQ(loaded->WinsStandard, 7u);
    EXPECT_EQ(loaded->LossesStandard, 0u); // present in the file, so kept
    EXPECT_EQ(loaded->TournamentWinsStandard, 2u);
    EXPECT_EQ(loaded->Played, 10u);
    EXPECT_EQ(loaded->QuickPlayBattlesWonByMode[1], 9u);
    EXPECT_EQ(loaded->CurrentWeeklyRewards[2], "old-week");
    EXPECT_TRUE(loaded->NewDecals);
    EXPECT_TRUE(loaded->NewStoreContent);

    root["Version"]["LastGame"] = {2, 2, 0};
    EXPECT_FALSE(ReadBack(root)->NewDecals);
}

TEST_F(PlayerProfileV1Test, ChatPackZeroIsEnsuredOnlyWhenMissing)
{
    struct Case
    {
        nlohmann::json packs;
        std::vector<uint32_t> expected;
    };
    const Case cases[] = {
        {{3, 5}, {3, 5, 0}},
        {{0, 3}, {0, 3}},
        {nullptr, {0}},
    };
    for (const Case& c : cases)
    {
        auto profile = world.MakeProfile();
        nlohmann::json root = Written(*profile);
        if (c.packs.is_null())
            root.erase("ChatPacks");
        else
            root["ChatPacks"] = c.packs;
        EXPECT_EQ(ReadBack(root)->ChatPacks, c.expected) << c.packs;
    }
}

TEST_F(PlayerProfileV1Test, RepairsOfIdsListsAndRuns)
{
    auto profile = world.MakeProfile();
    nlohmann::json root = Written(*profile);
    root.erase("Items");
    root["Items"] = Written(*profile)["Items"];
    root["Items"].erase("StreamID");
    for (const char* bad : {"", "5cbb91d0f69e4e22aefae1e7791fc3d5"})
    {
        root["IAPHistory"] = bad;
        const std::string id = ReadBack(root)->IAPHistory;
        EXPECT_EQ(id.size(), 32u) << bad;
        EXPECT_NE(id, bad);
    }
    root["IAPHistory"] = "mine";
    EXPECT_EQ(ReadBack(root)->IAPHistory, "mine");

    nlohmann::json purchases = nlohmann::json::array();
    for (int i = 0; i < 25; ++i)
        purchases.push_back("p" + std::to_string(i));
    root["AttemptedPurchases"] = purchases;
    root["AchievementAndScoreTracking"]["QuickPlayBattlesWonInRow"] = 7;
    root["AchievementAndScoreTracking"]["QuickplayMaxBattlesWonInRow"] = 5;
    root["MatchIDAppend"] = 300;
    root["LikedReplayMatchIDs"] = StringHelper::CompressString("a;b;c");
    root["BattleCardDecksNew"] = nlohmann::json::array({nlohmann::json::array({"x", 3}), 4});
    auto loaded = ReadBack(root);
    EXPECT_EQ(loaded->AttemptedPurchases.size(), 20u);
    EXPECT_EQ(loaded->QuickplayMaxBattlesWonInRow, 7u);
    EXPECT_EQ(loaded->MatchIDAppend, 44);
    EXPECT_EQ(loaded->LikedReplayMatchIDs, (std::vector<std::string>{"a", "b"}));
    ASSERT_EQ(loaded->BattleCardDecksNew.size(), 2u);
    EXPECT_EQ(loaded->BattleCardDecksNew[0], (std::vector<std::string>{"x", ""}));
    EXPECT_EQ(loaded->BattleCardDecksNew[1], std::vector<std::string>(15, "")) << "a cleared deck has 15 empty slots";
}

TEST_F(PlayerProfileV1Test, MissingOrMistypedRequiredKeysFailTheRead)
{
    auto profile = world.MakeProfile();
    const nlohmann::json good = Written(*profile);
    const std::vector<nlohmann::json::json_pointer> required = {
        "/Version"_json_pointer,
        "/Levels"_json_pointer,
        "/Items"_json_pointer,
        "/Unlocks"_json_pointer,
        "/Upgrades"_json_pointer,
        "/AchievementAndScoreTracking"_json_pointer,
        "/AdTimer"_json_pointer,
        "/DateTime"_json_pointer,
        "/Levels/Wins"_json_pointer,
        "/Items/EnergyRechargeBaseTime"_json_pointer,
        "/AdTimer/NextTime"_json_pointer,
        "/AchievementProgressObject"_json_pointer,
    };
    for (const auto& pointer : required)
    {
        nlohmann::json root = good;
        root[pointer.parent_pointer()].erase(pointer.back());
        EXPECT_THROW(ReadBack(root), JSON_PropertyException) << pointer.to_string();
    }
    nlohmann::json mistyped = good;
    mistyped["Levels"]["Energy"] = 1.5;
    EXPECT_THROW(ReadBack(mistyped), JSON_PropertyException);
    nlohmann::json record = good;
    record["PubSubStamps"] = nlohmann::json::array({{{"Id", "x"}}});
    EXPECT_THROW(ReadBack(record), JSON_PropertyException);
}

TEST_F(PlayerProfileV1Test, ADigestThatDoesNotMatchTheValuesFailsTheRead)
{
    auto profile = world.MakeProfile();
    profile->Medallions = 10;
    nlohmann::json root = Written(*profile);
    root["Levels"]["Medallions"] = 99999;
    EXPECT_THROW(ReadBack(root), JSON_PropertyException);
    root["Items"]["StreamID"] = "";
    EXPECT_EQ(ReadBack(root)->Medallions, 99999u);
}

TEST_F(PlayerProfileV1Test, AHigherVersionFileIsKeptWholeForTheNewerGame)
{
    auto profile = world.MakeProfile();
    ASSERT_TRUE(profile->Save(world.m_pFileIO.get(), nullptr));
    // Rewrite the file as a newer game (6.3.0) would, with a member this build does not know.
    nlohmann::json root = Written(*profile);
    root["Version"]["LastGame"] = {6, 3, 0};
    root["FutureKey"] = "kept";
    std::ofstream(world.DocumentPath("Profile.save"), std::ios::trunc) << root.dump();

    auto loaded = world.MakeProfile();
    ASSERT_TRUE(loaded->Load(world.m_pFileIO.get(), true));
    EXPECT_EQ(loaded->LastGameVersion, 60300);
    const nlohmann::json kept = nlohmann::json::parse(loaded->HigherVersionProfile);
    EXPECT_EQ(kept["FutureKey"], "kept");
    world.NextSecond();
    ASSERT_TRUE(loaded->Save(world.m_pFileIO.get(), nullptr));
    auto again = world.MakeProfile();
    ASSERT_TRUE(again->Load(world.m_pFileIO.get(), true));
    EXPECT_EQ(nlohmann::json::parse(again->HigherVersionProfile)["FutureKey"], "kept");
}

TEST_F(PlayerProfileV1Test, ApplyMarksThePowerFeaturesByVersion)
{
    auto profile = world.MakeProfile();
    profile->LastGameVersion = 60200;
    profile->Apply();
    EXPECT_TRUE(profile->NewFeatures.at("POWERS_ECONOMY_FEATURE"));
    EXPECT_FALSE(profile->NewFeatures.at("POWERS_SABOTAGE_FEATURE"));
}

TEST_F(PlayerProfileV1Test, UploadRequestsOnlyRiseAndSetDirectoryInvalidatesOnChange)
{
    CPlayerProfileV1 profile;
    profile.SetUploadMethod(eUpload_Immediate);
    profile.SetUploadMethod(eUpload_None);
    EXPECT_EQ(profile.UploadMethod, eUpload_Immediate);

    profile.Validate();
    profile.SetDirectory("", eFileLocation_Documents);
    EXPECT_TRUE(profile.IsValid());
    profile.SetDirectory("user1", eFileLocation_Documents);
    EXPECT_FALSE(profile.IsValid());
    EXPECT_EQ(profile.GetFullPath("", "Old"), "user1/OldTestProfile");
}

TEST_F(PlayerProfileV1Test, ASaveWritesTheLocalSettingsAndTheDeviceFileOnlyWhenDeviceSpecific)
{
    auto profile = world.MakeProfile();
    profile->m_bMusicEnabled = false;
    CPlayerProfileV1::s_uiAnalyticsThrottle = 57;
    profile->SaveDeviceSpecific = false;
    ASSERT_TRUE(profile->Save(world.m_pFileIO.get(), nullptr));
    EXPECT_FALSE(std::filesystem::exists(world.DocumentPath("local.settings")));
    EXPECT_FALSE(std::filesystem::exists(world.DocumentPath("DeviceSpecificSave")));

    profile->SaveDeviceSpecific = true;
    world.NextSecond();
    ASSERT_TRUE(profile->Save(world.m_pFileIO.get(), nullptr));
    std::ifstream file(world.DocumentPath("local.settings"), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::string plain;
    ASSERT_EQ(LocalDataFormat::Unwrap(reinterpret_cast<unsigned char*>(bytes.data()), bytes.size(), plain),
              LocalDataFormat::Unwrap_Valid);
    const nlohmann::ordered_json object = nlohmann::ordered_json::parse(plain);
    EXPECT_EQ(object.begin().key(), "version");
    EXPECT_EQ(object[""].dump(),
              R"({"Music":false,"SFX":true,"AnalyticsThrottle":57,"SyncClock":0,"SeenAgeGate":false})");
    EXPECT_EQ(bytes.size(), plain.size() + LocalDataFormat::kHeaderLength);
    EXPECT_TRUE(std::filesystem::exists(world.DocumentPath("DeviceSpecificSave")));
}

TEST_F(PlayerProfileV1Test, AnOlderSaveWithoutTheSignInPromptKeysLoadsWithTheirDefaultsAndNothingElseChanges)
{
    // A file written before the prompt's two keys existed.
    auto profile = world.MakeProfile();
    profile->Medallions = 40;
    profile->BattleScore = 120;
    profile->HasSeenLinkNag = true;
    profile->HasReceivedLinkNagReward = true;
    const nlohmann::json full = Written(*profile);
    nlohmann::json older = full;
    older.erase("HasSeenLinkNag");
    older.erase("HasReceivedLinkNagReward");

    auto loaded = ReadBack(older);
    EXPECT_FALSE(loaded->HasSeenLinkNag);
    EXPECT_FALSE(loaded->HasReceivedLinkNagReward);
    EXPECT_EQ(loaded->Medallions, 40u);
    EXPECT_EQ(loaded->BattleScore, 120u);

    // Read and written again, it is the file with the keys read the same way, but for the two
    // keys at their defaults (the power trees are written encrypted afresh each time).
    nlohmann::json fromOlder = Written(*loaded);
    nlohmann::json fromFull = Written(*ReadBack(full));
    EXPECT_EQ(fromOlder.at("HasSeenLinkNag"), false);
    EXPECT_EQ(fromOlder.at("HasReceivedLinkNagReward"), false);
    EXPECT_EQ(fromFull.at("HasSeenLinkNag"), true);
    for (const char* key : {"Levels", "Items", "Unlocks", "AchievementAndScoreTracking"})
        EXPECT_EQ(fromOlder.at(key), fromFull.at(key)) << key;
}

TEST_F(PlayerProfileV1Test, MalformedGiftIsSkippedWithItsErrorAndTheProfileStillLoads)
{
    // A whole saved profile whose gift list holds one unreadable gift beside a good one.
    nlohmann::json root = Written(*world.MakeProfile());
    root["BRGifts"] = nlohmann::json::array({{{"Medallions", "lots"}}, {{"Energy", 3}, {"id", "kept"}}});
    root["Items"]["StreamID"] = ""; // no digest over the hand-edited file
    CCaptureLog log;
    const auto profile = ReadBack(root);
    ASSERT_EQ(profile->BRGifts.size(), 1u);
    EXPECT_EQ(profile->BRGifts[0].m_id, "kept");
    EXPECT_EQ(profile->BRGifts[0].m_energy, 3);
    EXPECT_TRUE(log.HasLineContaining("Error reading gift reward: "));
}
