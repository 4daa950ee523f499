#include "Game/Data/BankData.h"

#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Events/Observer.h"
#include "Framework/NewFramework/Networking/BRAPI/BRError.h"
#include "Game/Events/BankDataAvailable.h"
#include "tests/Support/CaptureLog.h"

namespace
{
using BankJson = nlohmann::json;

class CAvailableListener : public CObserver<CBankDataAvailable>
{
public:
    void HandleEvent(CBankDataAvailable* event, bool& /*handled*/) override
    {
        users.push_back(event->m_sUserId);
        globals.push_back(event->m_bGlobal);
    }
    std::vector<std::string> users;
    std::vector<bool> globals;
};

class BankDataTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CBankData::SLink link;
        link.getBalances = [this](BRMessageBankBalances& message, BRModuleCallback<BRResponseBankBalances> callback)
        {
            fetches.push_back(message);
            fetchReplies.push_back(std::move(callback));
        };
        link.update = [this](BRMessageBankUpdate& message, BRModuleCallback<BRResponseBankUpdate> callback)
        {
            updates.push_back(message);
            updateReplies.push_back(std::move(callback));
        };
        link.getBalancesGlobal = [](BRMessageBankGlobalBalances&, BRModuleCallback<BRResponseBankGlobalBalances>) {};
        link.updateGlobal =
            [this](BRMessageBankGlobalUpdate& message, BRModuleCallback<BRResponseBankGlobalUpdate> callback)
        {
            globalUpdates.push_back(BankJson(message.currencies));
            globalUpdateReplies.push_back(std::move(callback));
        };
        link.userID = [this] { return userID; };
        link.nonAccountID = [this] { return nonAccountID; };
        link.nowMS = [this] { return nowMS; };
        link.online = [this] { return online; };
        bank.SetLink(std::move(link));
    }

    // Answers the oldest update still waiting.
    void AnswerUpdate(const BRError* error = nullptr)
    {
        ASSERT_FALSE(updateReplies.empty());
        auto reply = std::move(updateReplies.front());
        updateReplies.erase(updateReplies.begin());
        reply(error, BRResponseBankUpdate{});
    }

    void AnswerGlobalUpdate(const BRError* error = nullptr)
    {
        ASSERT_FALSE(globalUpdateReplies.empty());
        auto reply = std::move(globalUpdateReplies.front());
        globalUpdateReplies.erase(globalUpdateReplies.begin());
        reply(error, BRResponseBankGlobalUpdate{});
    }

    static BRResponseBankBalances Balances(const std::string& wallet, const BankJson& currencies)
    {
        BRResponseBankBalances reply;
        BRResponseBankBalancesWallet& record = reply.wallets.wallets[wallet];
        record.walletName = wallet;
        record.currencies = currencies.get<JSONObject>();
        return reply;
    }

    std::string userID;
    std::string nonAccountID;
    int64_t nowMS = 0;
    bool online = false; // whether the online bank can be reached
    std::vector<BRMessageBankBalances> fetches;
    std::vector<BRModuleCallback<BRResponseBankBalances>> fetchReplies;
    std::vector<BRMessageBankUpdate> updates;
    std::vector<BRModuleCallback<BRResponseBankUpdate>> updateReplies;
    std::vector<BankJson> globalUpdates; // the "currencies" of each
    std::vector<BRModuleCallback<BRResponseBankGlobalUpdate>> globalUpdateReplies;
    CBankData bank{false};
};
} // namespace

TEST_F(BankDataTest, LocalWalletsMoveUnderTheAccountIdAtTheFirstAccessAfterSignIn)
{
    EXPECT_EQ(bank.GetLocalUserID(), "LOCAL");
    bank.AddValue("BR_OPEN", "Tokens", 5, false);
    bank.SetValue("acct-1", "BR_OPEN", "Tokens", 99, false);
    userID = "acct-1";
    EXPECT_EQ(bank.GetValue("BR_OPEN", "Tokens"), 5) << "the LOCAL wallets replace what the account held";
    bool exists = true;
    EXPECT_EQ(bank.GetValueGetExists("LOCAL", "BR_OPEN", "Tokens", exists), 0);
    EXPECT_FALSE(exists);
}

TEST_F(BankDataTest, NoMoveWhenTheLocalIdIsLocalItself)
{
    nonAccountID = "NO_ZELK-1";
    bank.AddValue("NO_ZELK-1", "BR_OPEN", "Tokens", 3, false);
    EXPECT_EQ(bank.GetValue("BR_OPEN", "Tokens"), 0);
    EXPECT_EQ(bank.GetValue("NO_ZELK-1", "BR_OPEN", "Tokens"), 3);
}

TEST_F(BankDataTest, NoAccountWalletsFollowTheSignedInAccount)
{
    userID = nonAccountID = "NO_ZELK-1";
    bank.AddValue("BR_OPEN", "Tokens", 3, false);
    userID = "acct-2";
    EXPECT_EQ(bank.GetValue("BR_OPEN", "Tokens"), 3);
}

TEST_F(BankDataTest, SetValueQueuesTheDifferenceOnlyWhenItChanges)
{
    userID = "acct-1";
    bank.SetValue("acct-1", "w", "k", 10, false);
    bank.SetValue("acct-1", "w", "k", 10, true);
    EXPECT_TRUE(updates.empty());
    bank.SetValue("acct-1", "w", "k", 7, true);
    ASSERT_EQ(updates.size(), 1u);
    EXPECT_EQ(updates[0].accountHolder, "acct-1");
    EXPECT_EQ(BankJson(updates[0].wallets), (BankJson{{"w", {{"k", -3}}}}));
}

TEST_F(BankDataTest, AddValueStoresANewKeyAndAddsToAnExistingOne)
{
    bank.AddValue("w", "k", 4, false);
    bank.AddValue("w", "k", 5, false);
    EXPECT_EQ(bank.GetValue("w", "k"), 9);
}

TEST_F(BankDataTest, SumOutside32BitsIsRefusedAndNothingQueued)
{
    CCaptureLog log;
    bank.AddValue("w", "k", 2147483000, false);
    EXPECT_FALSE(bank.AddValue("w", "k", 1000, true));
    EXPECT_EQ(bank.GetValue("w", "k"), 2147483000);
    EXPECT_TRUE(updates.empty());
    EXPECT_FALSE(log.lines.empty());
}

TEST_F(BankDataTest, SpendsGoOneAtATimeOldestFirst)
{
    userID = "acct-1";
    bank.SetValue("acct-1", "w", "a", 10, false);
    bank.SetValue("acct-1", "w", "b", 10, false);
    bank.AddValue("w", "a", -1, true);
    bank.AddValue("w", "b", -2, true);
    bank.AddValue("w", "a", -3, true);
    ASSERT_EQ(updates.size(), 1u) << "one request at a time";
    EXPECT_EQ(updates[0].accountHolder, "acct-1");
    EXPECT_EQ(BankJson(updates[0].wallets), (BankJson{{"w", {{"a", -1}}}}));
    AnswerUpdate();
    ASSERT_EQ(updates.size(), 2u);
    EXPECT_EQ(BankJson(updates[1].wallets), (BankJson{{"w", {{"b", -2}}}}));
    AnswerUpdate();
    ASSERT_EQ(updates.size(), 3u);
    EXPECT_EQ(BankJson(updates[2].wallets), (BankJson{{"w", {{"a", -3}}}}));
    AnswerUpdate();
    EXPECT_TRUE(bank.GetUploadQueue().empty());
    EXPECT_EQ(bank.GetValue("w", "a"), 6);
    EXPECT_EQ(bank.GetValue("w", "b"), 8);
}

TEST_F(BankDataTest, OnlyTheSignedInPlayersOwnSpendsGoToTheBank)
{
    // What the bank would have to take on trust stays here, applied locally, with a note.
    const struct
    {
        const char* name;
        const char* signedIn;
        const char* user; // empty: the local player
        int amount;
        bool global;
        bool sent;
    } cases[] = {
        {"own spend", "acct-1", "", -4, false, true},
        {"own addition (the bank grants it)", "acct-1", "", 4, false, false},
        {"nothing to change", "acct-1", "", 0, false, false},
        {"another player's counter", "acct-1", "acct-9", 1, false, false},
        {"another player's spend", "acct-1", "acct-9", -1, false, false},
        {"a global count", "acct-1", "", 3, true, true},
        {"a global count as large as the bank takes", "acct-1", "", 100000, true, true},
        {"a global count larger than the bank takes", "acct-1", "", 100001, true, false},
        {"a global decrease", "acct-1", "", -3, true, false},
        {"a global count before sign-in", "", "", 3, true, false},
        {"a spend before sign-in", "", "", -4, false, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        CBankData fresh{false};
        CBankData::SLink link;
        std::vector<BRMessageBankUpdate> sent;
        link.update = [&sent](BRMessageBankUpdate& message, BRModuleCallback<BRResponseBankUpdate>)
        { sent.push_back(message); };
        std::vector<BankJson> sentGlobal;
        link.updateGlobal =
            [&sentGlobal](BRMessageBankGlobalUpdate& message, BRModuleCallback<BRResponseBankGlobalUpdate>)
        { sentGlobal.push_back(BankJson(message.currencies)); };
        const std::string signedIn = c.signedIn;
        link.userID = [signedIn] { return signedIn; };
        link.nonAccountID = [] { return std::string(); };
        link.nowMS = [] { return int64_t{0}; };
        fresh.SetLink(std::move(link));
        const std::string user = *c.user ? std::string(c.user) : fresh.GetLocalUserID();
        fresh.SetValue(user, "w", "k", 10, false);
        CCaptureLog log;
        if (c.global)
            EXPECT_TRUE(fresh.AddGlobalValue("k", c.amount));
        else
            EXPECT_TRUE(fresh.AddValue(user, "w", "k", c.amount, true));
        EXPECT_EQ(sent.size(), c.sent && !c.global ? 1u : 0u);
        ASSERT_EQ(sentGlobal.size(), c.sent && c.global ? 1u : 0u) << "a global count goes only as a global update";
        if (c.sent && c.global)
        {
            EXPECT_EQ(sentGlobal[0], (BankJson{{"k", c.amount}}));
        }
        EXPECT_EQ(fresh.GetUploadQueue().size(), c.sent ? 1u : 0u);
        if (c.global)
            EXPECT_EQ(fresh.GetGlobalValue("k"), c.amount);
        else
            EXPECT_EQ(fresh.GetValue(user, "w", "k"), 10 + c.amount) << "applied here at once";
        EXPECT_EQ(log.HasLineContaining("stay"), !c.sent && c.amount != 0) << "the note of a change kept here";
    }
}

TEST_F(BankDataTest, TheNoteOfAChangeKeptHereIsLoggedOncePerWalletAndKey)
{
    userID = "acct-1";
    CCaptureLog log;
    bank.AddValue("BR_OPEN", "Tokens", 5, true);
    bank.AddValue("BR_OPEN", "Tokens", 5, true);
    bank.AddGlobalValue("PLAYS", -1);
    bank.AddGlobalValue("PLAYS", -1);
    size_t notes = 0;
    for (const std::string& line : log.lines)
        notes += line.find("stay") != std::string::npos ? 1 : 0;
    EXPECT_EQ(notes, 2u);
    EXPECT_EQ(bank.GetValue("BR_OPEN", "Tokens"), 10);
    EXPECT_EQ(bank.GetGlobalValue("PLAYS"), -2);
    EXPECT_TRUE(updates.empty());
    EXPECT_TRUE(globalUpdates.empty());
}

TEST_F(BankDataTest, GlobalCountsGoTogetherInOneGlobalUpdateWhenTheyReachTheHead)
{
    userID = "acct-1";
    bank.SetValue("acct-1", "w", "a", 10, false);
    bank.AddValue("w", "a", -1, true);
    bank.AddGlobalValue("POPS", 5);
    bank.AddGlobalValue("TOWERS", 2);
    bank.AddValue("w", "a", -2, true);
    bank.AddGlobalValue("POPS", 7);
    EXPECT_TRUE(globalUpdates.empty()) << "one request at a time";
    AnswerUpdate();
    ASSERT_EQ(globalUpdates.size(), 1u);
    EXPECT_EQ(globalUpdates[0], (BankJson{{"POPS", 12}, {"TOWERS", 2}})) << "one total's changes travel as their sum";
    ASSERT_EQ(updates.size(), 1u) << "no per-user update carries a global count";
    // Queued while the global update is on its way: it waits for the next one.
    bank.AddGlobalValue("POPS", 1);
    AnswerGlobalUpdate();
    ASSERT_EQ(updates.size(), 2u);
    EXPECT_EQ(updates[1].accountHolder, "acct-1");
    EXPECT_EQ(BankJson(updates[1].wallets), (BankJson{{"w", {{"a", -2}}}}));
    AnswerUpdate();
    ASSERT_EQ(globalUpdates.size(), 2u);
    EXPECT_EQ(globalUpdates[1], (BankJson{{"POPS", 1}}));

    // A failed transfer keeps them for the next try; a sum beyond what one update may add waits.
    const BRError failure(BRERROR_HTTP, "timed out", "", "", -1);
    AnswerGlobalUpdate(&failure);
    ASSERT_EQ(bank.GetUploadQueue().size(), 1u);
    bank.AddGlobalValue("POPS", CBankData::kMaxGlobalIncrement);
    nowMS = 1000;
    bank.UploadValues();
    ASSERT_EQ(globalUpdates.size(), 3u);
    EXPECT_EQ(globalUpdates[2], (BankJson{{"POPS", 1}}));
    AnswerGlobalUpdate();
    ASSERT_EQ(globalUpdates.size(), 4u);
    EXPECT_EQ(globalUpdates[3], (BankJson{{"POPS", CBankData::kMaxGlobalIncrement}}));
    // A refusal is the bank's word: the count is taken back here.
    const BRError refusal(BRERROR_SERVICE, "too much", "ERR_PERMISSION_DENIED", "", 403);
    AnswerGlobalUpdate(&refusal);
    EXPECT_TRUE(bank.GetUploadQueue().empty());
    EXPECT_EQ(bank.GetGlobalValue("POPS"), 13);
    EXPECT_EQ(bank.GetGlobalValue("TOWERS"), 2);
    for (const BRMessageBankUpdate& update : updates)
        EXPECT_FALSE(update.accountHolder.empty());
}

TEST_F(BankDataTest, AFetchedBalanceReplacesALocalGrant)
{
    userID = "acct-1";
    bank.AddWallet("BR_OPEN");
    bank.AddValue("BR_OPEN", "Tokens", 50, true);
    EXPECT_EQ(bank.GetValue("BR_OPEN", "Tokens"), 50);
    bank.GrabOnlineData(nullptr);
    ASSERT_EQ(fetches.size(), 1u);
    fetchReplies[0](nullptr, Balances("BR_OPEN", {{"Tokens", 30}}));
    EXPECT_EQ(bank.GetValue("BR_OPEN", "Tokens"), 30) << "the bank's word stands";
    EXPECT_TRUE(updates.empty());
}

TEST_F(BankDataTest, FailedUpdateWaitsItsBackOffThenGoesAgain)
{
    userID = "acct-1";
    bank.SetValue("acct-1", "w", "a", 10, false);
    bank.SetValue("acct-1", "w", "b", 10, false);
    bank.AddValue("w", "a", -1, true);
    const BRError failure(BRERROR_HTTP, "timed out", "", "", -1);
    AnswerUpdate(&failure);
    EXPECT_EQ(bank.GetUploadQueue().size(), 1u);
    EXPECT_EQ(bank.GetValue("w", "a"), 9) << "a failed transfer is not taken back";
    nowMS = 500;
    bank.AddValue("w", "b", -1, true);
    EXPECT_EQ(updates.size(), 1u) << "no retry inside the pause";
    nowMS = 1000;
    bank.UploadValues();
    ASSERT_EQ(updates.size(), 2u);
    EXPECT_EQ(BankJson(updates[1].wallets), (BankJson{{"w", {{"a", -1}}}}));
    AnswerUpdate(&failure);
    nowMS = 2999;
    bank.UploadValues();
    EXPECT_EQ(updates.size(), 2u) << "the pause doubles";
    nowMS = 3000;
    bank.UploadValues();
    EXPECT_EQ(updates.size(), 3u);
    // A success ends the back-off: the next change goes at once.
    AnswerUpdate();
    ASSERT_EQ(updates.size(), 4u);
    EXPECT_EQ(BankJson(updates[3].wallets), (BankJson{{"w", {{"b", -1}}}}));
}

TEST_F(BankDataTest, ASpendTheBankRefusesIsTakenBackAndDropped)
{
    userID = "acct-1";
    bank.SetValue("acct-1", "BR_OPEN", "Tokens", 20, false);
    bank.SetValue("acct-1", "w", "b", 5, false);
    bank.AddValue("BR_OPEN", "Tokens", -50, true);
    EXPECT_EQ(bank.GetValue("BR_OPEN", "Tokens"), -30);
    bank.AddValue("w", "b", -1, true);
    CCaptureLog log;
    const BRError refusal(BRERROR_SERVICE, "Not enough Tokens for this change", "ERR_BANK_INSUFFICIENT_FUNDS", "", 403);
    AnswerUpdate(&refusal);
    EXPECT_EQ(bank.GetValue("BR_OPEN", "Tokens"), 20);
    EXPECT_TRUE(log.HasLineContaining("ERR_BANK_INSUFFICIENT_FUNDS"));
    ASSERT_EQ(updates.size(), 2u) << "the next change goes at once";
    EXPECT_EQ(BankJson(updates[1].wallets), (BankJson{{"w", {{"b", -1}}}}));
}

TEST_F(BankDataTest, FetchAppliesServerValuesWithoutUploadingAndSkipsNulls)
{
    userID = "acct-1";
    CEventManager events;
    CAvailableListener listener;
    listener.Subscribe(&events);
    bank.AddWallet("BR_OPEN");
    bank.GrabOnlineData(&events);
    ASSERT_EQ(fetches.size(), 1u);
    EXPECT_EQ(fetches[0].accountHolder, "acct-1");
    EXPECT_EQ(fetches[0].wallets, (std::vector<std::string>{"BR_OPEN"}));
    bank.GrabOnlineData(&events);
    EXPECT_EQ(fetches.size(), 1u) << "an all-wallets fetch waits";
    bank.GrabOnlineData(&events, "acct-1", "replay_stats");
    EXPECT_EQ(fetches.size(), 2u) << "a one-wallet fetch goes regardless";

    fetchReplies[0](nullptr, Balances("BR_OPEN", {{"Tokens", 12}, {"gone", nullptr}, {"huge", 4294967297ll}}));
    EXPECT_EQ(bank.GetValue("BR_OPEN", "Tokens"), 12);
    bool exists = true;
    bank.GetValueGetExists("BR_OPEN", "gone", exists);
    EXPECT_FALSE(exists);
    bank.GetValueGetExists("BR_OPEN", "huge", exists);
    EXPECT_FALSE(exists);
    EXPECT_TRUE(updates.empty());
    EXPECT_TRUE(bank.HasReceivedOnlineData());
    EXPECT_EQ(listener.users, (std::vector<std::string>{"acct-1"}));
    listener.Subscribe(nullptr);
}

TEST_F(BankDataTest, AnOtherFetchsReplyDuringAnAllWalletsFetchDoesNotLetASecondOneStart)
{
    std::vector<BRModuleCallback<BRResponseBankGlobalBalances>> globalReplies;
    CBankData::SLink link;
    link.getBalances = [this](BRMessageBankBalances& message, BRModuleCallback<BRResponseBankBalances> callback)
    {
        fetches.push_back(message);
        fetchReplies.push_back(std::move(callback));
    };
    link.getBalancesGlobal =
        [&globalReplies](BRMessageBankGlobalBalances&, BRModuleCallback<BRResponseBankGlobalBalances> callback)
    { globalReplies.push_back(std::move(callback)); };
    link.update = [](BRMessageBankUpdate&, BRModuleCallback<BRResponseBankUpdate>) {};
    link.userID = [] { return std::string("acct-1"); };
    link.nonAccountID = [] { return std::string(); };
    link.nowMS = [] { return int64_t{0}; };
    bank.SetLink(std::move(link));
    bank.AddWallet("BR_OPEN");
    const BRError failure(BRERROR_HTTP, "down", "", "", -1);
    // The other fetch is answered while the all-wallets fetch still waits, once with balances and
    // once with a failure.
    const struct
    {
        const char* other;
        bool fails;
    } rows[] = {{"one wallet", false}, {"one wallet", true}, {"global", false}, {"global", true}};
    for (const auto& row : rows)
    {
        const std::string other = row.other;
        fetches.clear();
        fetchReplies.clear();
        globalReplies.clear();
        bank.GrabOnlineData(nullptr);
        ASSERT_EQ(fetches.size(), 1u) << other;
        if (other == "global")
            bank.GrabGlobalOnlineData();
        else
            bank.GrabOnlineData(nullptr, "acct-2", "replay_stats");
        if (other == "global")
        {
            ASSERT_EQ(globalReplies.size(), 1u);
            globalReplies[0](row.fails ? &failure : nullptr, BRResponseBankGlobalBalances{});
        }
        else
        {
            ASSERT_EQ(fetches.size(), 2u) << other << ": a one-wallet fetch goes regardless";
            fetchReplies[1](row.fails ? &failure : nullptr, Balances("replay_stats", {{"views", 3}}));
        }
        EXPECT_TRUE(bank.IsFetching()) << other << " " << row.fails;
        const size_t sent = fetches.size();
        bank.GrabOnlineData(nullptr);
        bank.FetchOnlineBalances(nullptr);
        EXPECT_EQ(fetches.size(), sent) << other << " " << row.fails << ": the first all-wallets fetch still waits";

        fetchReplies[0](nullptr, Balances("BR_OPEN", {{"Tokens", 1}}));
        EXPECT_FALSE(bank.IsFetching()) << other << " " << row.fails;
    }
    // Nothing waits now: the next all-wallets fetch goes.
    fetches.clear();
    bank.GrabOnlineData(nullptr);
    EXPECT_EQ(fetches.size(), 1u);
}

TEST_F(BankDataTest, AOneWalletFetchWaitingHoldsBackAnAllWalletsFetchUntilItsReply)
{
    userID = "acct-1";
    bank.GrabOnlineData(nullptr, "acct-1", "replay_stats");
    ASSERT_EQ(fetches.size(), 1u);
    EXPECT_EQ(fetches[0].wallets, (std::vector<std::string>{"replay_stats"}));
    EXPECT_TRUE(bank.IsFetching());
    bank.GrabOnlineData(nullptr);
    EXPECT_EQ(fetches.size(), 1u);
    fetchReplies[0](nullptr, Balances("replay_stats", {{"views", 3}}));
    EXPECT_FALSE(bank.IsFetching());
    bank.GrabOnlineData(nullptr);
    EXPECT_EQ(fetches.size(), 2u);
}

TEST_F(BankDataTest, GlobalBalancesArriveAsAGlobalAvailabilityAndAreNeverSentBack)
{
    std::vector<BRModuleCallback<BRResponseBankGlobalBalances>> globalReplies;
    CBankData::SLink link;
    link.getBalances = [this](BRMessageBankBalances& message, BRModuleCallback<BRResponseBankBalances> callback)
    {
        fetches.push_back(message);
        fetchReplies.push_back(std::move(callback));
    };
    link.getBalancesGlobal =
        [&globalReplies](BRMessageBankGlobalBalances&, BRModuleCallback<BRResponseBankGlobalBalances> callback)
    { globalReplies.push_back(std::move(callback)); };
    link.update = [this](BRMessageBankUpdate& message, BRModuleCallback<BRResponseBankUpdate>)
    { updates.push_back(message); };
    link.updateGlobal = [this](BRMessageBankGlobalUpdate& message, BRModuleCallback<BRResponseBankGlobalUpdate>)
    { globalUpdates.push_back(BankJson(message.currencies)); };
    link.userID = [] { return std::string("acct-1"); };
    link.nonAccountID = [] { return std::string(); };
    link.nowMS = [] { return int64_t{0}; };
    bank.SetLink(std::move(link));
    CEventManager events;
    CAvailableListener listener;
    listener.Subscribe(&events);
    // The per-user fetch names the manager the global answer goes through too.
    bank.GrabOnlineData(&events);
    fetchReplies[0](nullptr, Balances("BR_OPEN", {{"Tokens", 1}}));
    bank.AddGlobalValue("PLAYS", 2);
    bank.GrabGlobalOnlineData();
    ASSERT_EQ(globalReplies.size(), 1u);
    BRResponseBankGlobalBalances reply;
    reply.wallet.currencies = BankJson{{"PLAYS", 40}, {"POPS", "many"}}.get<JSONObject>();
    CCaptureLog log;
    globalReplies[0](nullptr, reply);
    EXPECT_EQ(bank.GetGlobalValue("PLAYS"), 40);
    EXPECT_EQ(bank.GetGlobalValue("POPS"), 0);
    EXPECT_TRUE(log.HasLineContaining("POPS is not a 32-bit amount"));
    EXPECT_EQ(listener.users, (std::vector<std::string>{"acct-1", ""}));
    EXPECT_EQ(listener.globals, (std::vector<bool>{false, true}));
    EXPECT_TRUE(updates.empty());
    EXPECT_EQ(globalUpdates, (std::vector<BankJson>{{{"PLAYS", 2}}})) << "only the local addition went up";
    listener.Subscribe(nullptr);
}

TEST_F(BankDataTest, FailedFetchLogsAndSendsNothing)
{
    userID = "acct-1";
    CEventManager events;
    CAvailableListener listener;
    listener.Subscribe(&events);
    CCaptureLog log;
    bank.GrabOnlineData(&events);
    const BRError failure(BRERROR_HTTP, "down", "", "", -1);
    fetchReplies[0](&failure, {});
    EXPECT_TRUE(log.HasLineContaining("Failed to download wallets!"));
    EXPECT_TRUE(listener.users.empty());
    EXPECT_FALSE(bank.IsFetching());
    listener.Subscribe(nullptr);
}

TEST_F(BankDataTest, ReplyGoesOnlyToTheBankThatAsked)
{
    CBankData other{false};
    CBankData::SLink quiet;
    quiet.userID = [] { return std::string("acct-2"); };
    quiet.nonAccountID = [] { return std::string(); };
    quiet.nowMS = [] { return int64_t{0}; };
    other.SetLink(quiet);
    userID = "acct-1";
    bank.GrabOnlineData(nullptr);
    fetchReplies[0](nullptr, Balances("BR_OPEN", {{"Tokens", 12}}));
    EXPECT_EQ(other.GetValue("acct-1", "BR_OPEN", "Tokens"), 0);
    EXPECT_EQ(bank.GetValue("acct-1", "BR_OPEN", "Tokens"), 12);
}

TEST_F(BankDataTest, ExistsTellsAZeroFromAMissingKey)
{
    bank.AddValue("w", "zero", 0, false);
    bool exists = false;
    EXPECT_EQ(bank.GetValueGetExists("w", "zero", exists), 0);
    EXPECT_TRUE(exists);
    EXPECT_EQ(bank.GetValueGetExists("w", "none", exists), 0);
    EXPECT_FALSE(exists);
}
