// test-labels: threads
#include <gtest/gtest.h>

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "Framework/NewFramework/BaseApplication/App.h"
#include "Framework/NewFramework/BaseApplication/Event_ReachabilityChanged_iOSOnly.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/Networking/BRAPI/BRSignature.h"
#include "Framework/NewFramework/Networking/BRAPI/BRSession.h"
#include "Framework/NewFramework/Platform/OSXFileIO.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Game/Data/BankData.h"
#include "Game/Factories/WeeklyAwardsDataList.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Leaderboards/LeaderboardFetchTasks.h"
#include "Game/Objects/Leaderboards/LeaderboardRanks.h"
#include "Game/Objects/Leaderboards/LeaderboardRecords.h"
#include "Game/Objects/Leaderboards/LeaderboardRewardCollect.h"
#include "Game/Objects/Leaderboards/LeaderboardType.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "tests/Game/Objects/Profile/ProfileTestSupport.h"
#include "tests/Game/Screens/Generic/Menu/Lobby/BankPurseDouble.h"
#include "tests/Support/CaptureLog.h"
#include "tests/Support/ScopedSignIn.h"

// A week's reward against the services double: paid and marked in the saved profile on the
// double's word only, tried again when the transfer fails, its open tokens granted by the double so
// the next balance fetch keeps them, and never paid twice, neither after a restart that loads the
// saved profile nor when the save is lost and the player asks again.
namespace
{
namespace EType = NLeaderboard::EType;

// Reachable, so the fetch goes out.
class CRewardReachableApp : public CApp
{
public:
    std::string GetGameId() const override { return "kesh5-test"; }
    eREACH_Availability GetGoogleReachable() override { return REACH_REACHABLE; }
};

class LeaderboardRewardCollectTest : public PurseDouble::CBankPurseDouble
{
protected:
    void SetUp() override
    {
        PurseDouble::CBankPurseDouble::SetUp();
        CPlayerProfileV1::ResetSaveState();
        bag.m_pFileIO = &files;
    }
    void TearDown() override
    {
        bag.m_pPlayerProfile = nullptr;
        bag.m_pFileIO = nullptr;
        bag.Nullify();
        CPlayerProfileV1::ResetSaveState();
        PurseDouble::CBankPurseDouble::TearDown();
    }

    // The profile as the game keeps it: "Profile.save" in the data folder.
    std::unique_ptr<CPlayerProfileV1> MakeProfile()
    {
        auto profile = std::make_unique<CPlayerProfileV1>();
        profile->SetSaveFileName("Profile.save");
        profile->SetTowerNames(&towerNames);
        profile->Validate();
        return profile;
    }

    // Last week's board, as the double counts weeks.
    static std::string LastWeek()
    {
        const int64_t week = static_cast<int64_t>(std::time(nullptr)) / (7 * 24 * 3600);
        return "WeeklyMedallions:" + std::to_string(week - 1);
    }

    void SeedScore(const std::string& board, const std::string& holder, int64_t score)
    {
        httplib::Client client("127.0.0.1", services.HttpPort());
        auto result = client.Post("/_double/leaderboard/score",
                                  nlohmann::json{{"leaderboardID", board}, {"holder", holder}, {"score", score}}.dump(),
                                  "application/json");
        ASSERT_TRUE(result);
        ASSERT_EQ(result->status, 200);
    }

    // Collects the week's world award of 300 medallions for the profile and waits for the answer.
    void Collect(CPlayerProfileV1& profile)
    {
        bag.m_pPlayerProfile = &profile;
        SWeeklyAwardInfo award;
        award.medallions = 300;
        NLeaderboard::SEntry entry;
        entry.rank = 0;
        entry.score = 40;
        entry.hasScore = true;
        NLeaderboard::CollectReward(&bag, LastWeek(), EType::WORLD, award, entry);
        EXPECT_FALSE(profile.IsLeaderboardRewardProcessed(EType::WORLD)) << "not marked before the answer";
        ASSERT_TRUE(Settle());
        EXPECT_TRUE(profile.IsLeaderboardRewardProcessed(EType::WORLD)) << "marked on the answer";
    }

    // The next n replies of the double fail with status 503 and no body.
    void FailReplies(int n)
    {
        httplib::Client client("127.0.0.1", services.HttpPort());
        auto result = client.Post("/_double/faults", nlohmann::json{{"httpStatus", 503}, {"httpStatusCount", n}}.dump(),
                                  "application/json");
        ASSERT_TRUE(result);
        ASSERT_EQ(result->status, 200);
    }

    // The world board's first place pays 20 open tokens, granted by the double.
    nlohmann::json ExtraSettings() const override
    {
        return {{"leaderboard_banding", {{"global", {{{"banding", 0}, {"medallions", 300}, {"tokens", 20}}}}}}};
    }

    // Posts a request signed with the account's session (a nonce without a time, which any
    // clock of the double takes); the reply's status.
    int PostAs(const PurseDouble::SPursePlayer& account, const std::string& path, const nlohmann::json& data)
    {
        const std::string text = data.dump();
        const std::string nonce = "as-" + std::to_string(++m_nonce);
        const nlohmann::json envelope = {
            {"auth", {{"appID", 2}, {"skuID", 43}, {"device", nullptr}, {"session", account.session}}},
            {"data", text},
            {"nonce", nonce},
            {"sig", BRSignature::Generate(account.session, PurseDouble::kPurseDoubleKey, text, nonce)}};
        httplib::Client client("127.0.0.1", services.HttpPort());
        auto result = client.Post(path, envelope.dump(), "application/json");
        return result ? result->status : 0;
    }

    // Sets the double's clock (ms since 1970); -1 gives it back the machine's.
    void SetDoubleTime(int64_t ms)
    {
        httplib::Client client("127.0.0.1", services.HttpPort());
        auto result = client.Post("/_double/faults", nlohmann::json{{"fixedTimeMs", ms}}.dump(), "application/json");
        ASSERT_TRUE(result);
        ASSERT_EQ(result->status, 200);
    }

    OSXFileIO files;
    CTestTowerNames towerNames;
    CRewardReachableApp app;
    CGameSystemPointers bag{IBasePointers()};

private:
    int m_nonce = 0;
};
} // namespace

TEST_F(LeaderboardRewardCollectTest, LastWeeksSubmittedScoreIsFetchedBandedAndPaid)
{
    const PurseDouble::SPursePlayer player = MakePlayer("Winner", 1);
    const PurseDouble::SPursePlayer other = MakePlayer("Other", 1);
    // Last week, as a match's end submits: the double's clock in the middle of that week.
    constexpr int64_t kWeekMs = 7LL * 24 * 3600 * 1000;
    const int64_t lastWeek = static_cast<int64_t>(std::time(nullptr)) * 1000 / kWeekMs - 1;
    SetDoubleTime(lastWeek * kWeekMs + kWeekMs / 2);
    for (const auto& [account, score] : {std::pair{player, 40}, std::pair{other, 90}})
    {
        const nlohmann::json entry = {{"leaderboardID", "WeeklyMedallions:{{EPOCH_WEEK}}"},
                                      {"setModifier", "INCREMENT"},
                                      {"score", score},
                                      {"metadata", "name"},
                                      {"expiresIn", 1209600000},
                                      {"userID", ""}};
        ASSERT_EQ(PostAs(account, "/leaderboard/set/multi", {{"scores", {entry}}}), 200);
    }
    SetDoubleTime(-1);

    // The game, signed in as the player, asks for last week's results.
    const CScopedSignIn signIn(player.session, player.brapiID);
    std::unique_ptr<CPlayerProfileV1> profile = MakeProfile();
    profile->PreviousWeeklyRewards[EType::WORLD] = R"([{"banding":0,"medallions":500},{"banding":9,"medallions":300}])";
    bag.m_pPlayerProfile = profile.get();
    bag.m_pApp = &app;
    NLeaderboard::CLeaderboardFetchRewardsTask task(&bag, LastWeek());
    task.Start();
    ASSERT_TRUE(StepUntil([this] { http->Process(); }, [&task] { return task.Update(); }));
    EXPECT_TRUE(task.GetOverallSuccess());
    const NLeaderboard::SEntry entry = task.GetPersonalEntryForType(EType::WORLD);
    EXPECT_EQ(entry.rank, 1) << "second of two";
    EXPECT_EQ(entry.score, 40);
    ASSERT_TRUE(task.Eligible(EType::WORLD));
    const SWeeklyAwardInfo* award = task.GetAwardForType(EType::WORLD);
    ASSERT_NE(award, nullptr);
    EXPECT_EQ(award->medallions, 300u);

    const uint64_t before = profile->Medallions;
    NLeaderboard::CollectReward(&bag, LastWeek(), EType::WORLD, *award, entry);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(profile->Medallions, before + 300);
    bag.m_pApp = nullptr;
}

TEST_F(LeaderboardRewardCollectTest, AWeeksRewardIsPaidOnceAcrossARestartAndALostSave)
{
    const PurseDouble::SPursePlayer player = MakePlayer("Winner", 1);
    BRManager::GetManager()->GetSessionModule()->StoreAccessToken(
        BRAccessToken(BRMessageSession{player.session, 4102444800000ull}));
    SeedScore(LastWeek(), player.brapiID, 40);

    // The first collection pays.
    std::unique_ptr<CPlayerProfileV1> profile = MakeProfile();
    const uint64_t before = profile->Medallions;
    Collect(*profile);
    EXPECT_EQ(profile->Medallions, before + 300);
    profile->FlushPendingSave(&files);

    // After a restart the saved profile knows the week's reward was taken.
    std::unique_ptr<CPlayerProfileV1> restarted = MakeProfile();
    ASSERT_TRUE(restarted->Load(&files, false));
    EXPECT_TRUE(restarted->IsLeaderboardRewardProcessed(EType::WORLD));
    EXPECT_EQ(restarted->Medallions, before + 300);

    // With the save lost, asking again pays nothing: the double recorded the collection.
    std::unique_ptr<CPlayerProfileV1> lost = MakeProfile();
    const uint64_t lostBefore = lost->Medallions;
    CCaptureLog log;
    Collect(*lost);
    EXPECT_EQ(lost->Medallions, lostBefore);
    EXPECT_TRUE(log.HasLineContaining("already collected"));
}

TEST_F(LeaderboardRewardCollectTest, AFailedTransferIsTriedAgainAndPaidOnce)
{
    const PurseDouble::SPursePlayer player = MakePlayer("Winner", 1);
    BRManager::GetManager()->GetSessionModule()->StoreAccessToken(
        BRAccessToken(BRMessageSession{player.session, 4102444800000ull}));
    SeedScore(LastWeek(), player.brapiID, 40);
    std::unique_ptr<CPlayerProfileV1> profile = MakeProfile();
    const uint64_t before = profile->Medallions;

    // Two replies lost on the way: the third attempt is answered.
    FailReplies(2);
    Collect(*profile);
    EXPECT_EQ(profile->Medallions, before + 300) << "paid once, not per attempt";

    // More failures than attempts: nothing paid, nothing marked, the next start asks again.
    std::unique_ptr<CPlayerProfileV1> other = MakeProfile();
    const PurseDouble::SPursePlayer second = MakePlayer("Second", 1);
    BRManager::GetManager()->GetSessionModule()->StoreAccessToken(
        BRAccessToken(BRMessageSession{second.session, 4102444800000ull}));
    SeedScore(LastWeek(), second.brapiID, 30);
    bag.m_pPlayerProfile = other.get();
    FailReplies(50);
    SWeeklyAwardInfo award;
    award.medallions = 300;
    NLeaderboard::SEntry entry;
    entry.rank = 1;
    entry.score = 30;
    entry.hasScore = true;
    const uint64_t otherBefore = other->Medallions;
    NLeaderboard::CollectReward(&bag, LastWeek(), EType::WORLD, award, entry);
    ASSERT_TRUE(Settle());
    EXPECT_FALSE(other->IsLeaderboardRewardProcessed(EType::WORLD));
    EXPECT_EQ(other->Medallions, otherBefore);
    FailReplies(0);
    Collect(*other);
    EXPECT_EQ(other->Medallions, otherBefore + 300);
}

TEST_F(LeaderboardRewardCollectTest, ACollectedRewardsTokensSurviveTheNextBalanceFetch)
{
    const PurseDouble::SPursePlayer player = MakePlayer("Winner", 1);
    const CScopedSignIn signIn(player.session, player.brapiID);
    SeedScore(LastWeek(), player.brapiID, 40);
    CBankData bank;
    bank.AddWallet(Bank::Wallets::Open);
    bag.m_pBankData = &bank;
    std::unique_ptr<CPlayerProfileV1> profile = MakeProfile();
    bag.m_pPlayerProfile = profile.get();

    SWeeklyAwardInfo award;
    award.medallions = 300;
    award.tokens = 20;
    NLeaderboard::SEntry entry;
    entry.rank = 0;
    entry.score = 40;
    entry.hasScore = true;
    NLeaderboard::CollectReward(&bag, LastWeek(), EType::WORLD, award, entry);
    // The popup closing cuts the board requests short, never the collection.
    NLeaderboard::ClearActiveRequests();
    ASSERT_TRUE(Settle());
    EXPECT_TRUE(profile->IsLeaderboardRewardProcessed(EType::WORLD));
    EXPECT_EQ(bank.GetValue(Bank::Wallets::Open, Bank::Currencies::OpenTokens), 20);
    EXPECT_TRUE(bank.GetUploadQueue().empty()) << "the double granted them: nothing to upload";

    // The balance the staging page fetches holds them.
    CEventManager events;
    bank.GrabOnlineData(&events, player.brapiID, Bank::Wallets::Open);
    ASSERT_TRUE(StepUntil([this] { http->Process(); }, [&bank] { return !bank.IsFetching(); }));
    EXPECT_EQ(bank.GetValue(Bank::Wallets::Open, Bank::Currencies::OpenTokens), 20);
    bag.m_pBankData = nullptr;
}

namespace
{
// Faults of the double that run the request, so the collection is committed, and then spoil the
// reply on its way back.
struct SSpoiledReply
{
    const char* name;
    const char* fault;
};
constexpr SSpoiledReply kSpoiledReplies[] = {
    {"a reply cut short", "cutBody"},
    {"a reply with a bad signature", "wrongSignature"},
};

// The profile file in the data folder; empty when none was written.
std::filesystem::path FindProfileFile(const std::filesystem::path& folder)
{
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        if (entry.path().filename() == "Profile.save")
            return entry.path();
    return {};
}

// A data folder without a profile, as on a first start.
void RemoveProfileFiles(const std::filesystem::path& folder)
{
    std::vector<std::filesystem::path> found;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
    {
        const std::string name = entry.path().filename().string();
        if (name.size() >= 12 && name.compare(name.size() - 12, 12, "Profile.save") == 0)
            found.push_back(entry.path());
    }
    for (const std::filesystem::path& path : found)
        std::filesystem::remove(path);
}
} // namespace

TEST_F(LeaderboardRewardCollectTest, ARewardIsPaidOnceAcrossALostReplyAndALostSave)
{
    for (const SSpoiledReply& spoiled : kSpoiledReplies)
    {
        SCOPED_TRACE(spoiled.name);
        const PurseDouble::SPursePlayer player = MakePlayer(spoiled.fault, 1);
        BRManager::GetManager()->GetSessionModule()->StoreAccessToken(
            BRAccessToken(BRMessageSession{player.session, 4102444800000ull}));
        SeedScore(LastWeek(), player.brapiID, 40);
        RemoveProfileFiles(data.Path());

        // The first reply is spoiled after the double recorded the collection: the retry is
        // answered as the first and pays.
        std::unique_ptr<CPlayerProfileV1> profile = MakeProfile();
        const uint64_t before = profile->Medallions;
        {
            httplib::Client client("127.0.0.1", services.HttpPort());
            auto result = client.Post("/_double/faults", nlohmann::json{{spoiled.fault, 1}}.dump(), "application/json");
            ASSERT_TRUE(result);
        }
        Collect(*profile);
        EXPECT_EQ(profile->Medallions, before + 300) << "paid on the retry's answer";

        // Every reply lost: the collection stays pending with its id in the saved profile.
        const PurseDouble::SPursePlayer late = MakePlayer(std::string(spoiled.fault) + "Late", 1);
        BRManager::GetManager()->GetSessionModule()->StoreAccessToken(
            BRAccessToken(BRMessageSession{late.session, 4102444800000ull}));
        SeedScore(LastWeek(), late.brapiID, 30);
        RemoveProfileFiles(data.Path());
        std::unique_ptr<CPlayerProfileV1> first = MakeProfile();
        bag.m_pPlayerProfile = first.get();
        {
            httplib::Client client("127.0.0.1", services.HttpPort());
            auto result =
                client.Post("/_double/faults", nlohmann::json{{spoiled.fault, 50}}.dump(), "application/json");
            ASSERT_TRUE(result);
        }
        SWeeklyAwardInfo award;
        award.medallions = 300;
        NLeaderboard::SEntry entry;
        entry.rank = 1;
        entry.score = 30;
        entry.hasScore = true;
        const uint64_t firstBefore = first->Medallions;
        NLeaderboard::CollectReward(&bag, LastWeek(), EType::WORLD, award, entry);
        ASSERT_TRUE(Settle());
        {
            httplib::Client client("127.0.0.1", services.HttpPort());
            auto result = client.Post("/_double/faults", nlohmann::json{{spoiled.fault, 0}}.dump(), "application/json");
            ASSERT_TRUE(result);
        }
        EXPECT_EQ(first->Medallions, firstBefore);
        EXPECT_FALSE(first->IsLeaderboardRewardProcessed(EType::WORLD));
        first->FlushPendingSave(&files);
        const std::filesystem::path file = FindProfileFile(data.Path());
        ASSERT_FALSE(file.empty());
        const std::filesystem::path kept = data.Path() / "kept.save";
        std::filesystem::copy_file(file, kept, std::filesystem::copy_options::overwrite_existing);

        // The next start asks with the same id: paid, and saved.
        std::unique_ptr<CPlayerProfileV1> restarted = MakeProfile();
        ASSERT_TRUE(restarted->Load(&files, false));
        EXPECT_FALSE(restarted->LeaderboardRewardCollectionIDs[EType::WORLD].empty()) << "the id was saved";
        Collect(*restarted);
        EXPECT_EQ(restarted->Medallions, firstBefore + 300);
        restarted->FlushPendingSave(&files);

        // That save is lost: the start after it holds neither the medallions nor the mark, and is
        // paid once more into a record that never held them.
        std::filesystem::copy_file(kept, file, std::filesystem::copy_options::overwrite_existing);
        std::unique_ptr<CPlayerProfileV1> lost = MakeProfile();
        ASSERT_TRUE(lost->Load(&files, false));
        EXPECT_EQ(lost->Medallions, firstBefore);
        Collect(*lost);
        EXPECT_EQ(lost->Medallions, firstBefore + 300) << "paid once in the record the player keeps";

        // The double granted the band's open tokens once across all of it.
        httplib::Client client("127.0.0.1", services.HttpPort());
        for (const PurseDouble::SPursePlayer& account : {player, late})
        {
            auto ledger = client.Get("/_double/bank/ledger?holder=" + account.brapiID);
            ASSERT_TRUE(ledger);
            int grants = 0;
            for (const nlohmann::json& line : nlohmann::json::parse(ledger->body))
                grants += line.value("reason", std::string()).rfind("leaderboard reward", 0) == 0 ? 1 : 0;
            EXPECT_LE(grants, 1) << "granted once at most";
        }
        bag.m_pPlayerProfile = nullptr;
    }
}
