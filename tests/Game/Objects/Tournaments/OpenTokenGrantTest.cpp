// Open tokens: the largest multiplier of the room's running token events, the bank's count and
// the "CurrencyAdd" record of each grant.
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "Framework/NewFramework/BaseApplication/BasePointers.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/Platform/Clock.h"
#include "Game/Data/BankData.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Tournaments/TournamentHelpers.h"
#include "Game/Application/LiveEvents/VornixSpecialEvents.h"
#include "tests/Game/Objects/Profile/ProfileAnalytics.h"
#include "tests/Support/CaptureLog.h"
#include "tests/Support/ScopedClock.h"

namespace
{
constexpr int64_t kGrantNow = 1'700'000'000'000;

nlohmann::json TokenEvent(const std::string& id, uint32_t multiplier, const nlohmann::json& rooms, int64_t start,
                          int64_t end)
{
    return {{"type", CVornixSpecialEvents::MULT_OPEN_TOKENS},
            {"start", start},
            {"end", end},
            {"id", id},
            {"rewards", nlohmann::json::array()},
            {"metadata", {{"multiplier", multiplier}, {"rooms", rooms}}}};
}

class OpenTokenGrantTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        BRManager::ResetForTests();
        BRManager::GetManager()->StoreServerTime(kGrantNow);
        bag.m_pBankData = &bank;
        events.LoadSpecialEventList(nlohmann::json::array({
            TokenEvent("double", 2, {{"Arena", true}, {"Other", true}}, kGrantNow - 60000, kGrantNow + 60000),
            TokenEvent("triple", 3, {{"Arena", true}, {"Hidden", false}}, kGrantNow - 60000, kGrantNow + 60000),
            TokenEvent("ended", 9, {{"Arena", true}, {"Old", true}}, kGrantNow - 120000, kGrantNow - 60000),
            TokenEvent("huge", 4000000000u, {{"Huge", true}}, kGrantNow - 60000, kGrantNow + 60000),
        }));
    }
    void TearDown() override
    {
        bag.m_pBankData = nullptr;
        bag.Nullify();
        BRManager::ResetForTests();
    }

    int64_t Tokens() const { return bank.GetValue(Bank::Wallets::Open, Tournament::Helpers::kOpenTokensCurrency); }

    CManualClock clock{100.0, 1'700'000'000};
    CScopedClock scopedClock{clock};
    CProfileAnalytics analytics;
    CVornixSpecialEvents events;
    CBankData bank{false};
    CGameSystemPointers bag{IBasePointers()};
};
} // namespace

TEST_F(OpenTokenGrantTest, TheLargestMultiplierOfTheRoomsRunningEventsScalesTheGrant)
{
    const struct
    {
        const char* room;
        int amount;
        int64_t granted;
    } cases[] = {
        {"", 5, 5},        // no room: the plain amount, whatever runs
        {"Arena", 5, 15},  // two events list it: the larger, 3, wins
        {"Other", 5, 10},  // only the double
        {"arena", 5, 5},   // names compare exactly
        {"Hidden", 5, 5},  // listed false
        {"Old", 5, 5},     // its event has ended
        {"Nowhere", 5, 5}, // no event lists it
        {"Huge", 7, 0},    // 28 billion does not fit the 32-bit count: refused whole
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.room);
        const int64_t before = Tokens();
        Tournament::Helpers::GiveTokens(c.amount, c.room, "ingame", &bag);
        EXPECT_EQ(Tokens() - before, c.granted);
    }
}

TEST_F(OpenTokenGrantTest, AGrantTheCountCannotHoldIsRefusedWithALogAndRecordedNowhere)
{
    bank.AddValue(Bank::Wallets::Open, Tournament::Helpers::kOpenTokensCurrency, 2147483000);
    CCaptureLog log;
    // 1,000 fits a 32-bit grant but not the count it lands on; 7 x 4 billion fits neither.
    Tournament::Helpers::GiveTokens(1000, "", "ingame", &bag);
    Tournament::Helpers::GiveTokens(7, "Huge", "ingame", &bag);
    EXPECT_EQ(Tokens(), 2147483000);
    EXPECT_TRUE(analytics.Named("CurrencyAdd").empty());
    EXPECT_TRUE(log.HasLineContaining("leaves 32 bits; refused"));
    // What still fits is granted.
    Tournament::Helpers::GiveTokens(647, "", "ingame", &bag);
    EXPECT_EQ(Tokens(), 2147483647);
    EXPECT_EQ(analytics.Named("CurrencyAdd").size(), 1u);
}

TEST_F(OpenTokenGrantTest, NothingIsGrantedOrRecordedForZeroOrLess)
{
    Tournament::Helpers::GiveTokens(0, "Arena", "none", &bag);
    Tournament::Helpers::GiveTokens(-4, "Arena", "negative", &bag);
    EXPECT_EQ(Tokens(), 0);
    EXPECT_TRUE(analytics.Named("CurrencyAdd").empty());
}

TEST_F(OpenTokenGrantTest, AGrantIsRecordedWithTheCountsBeforeAndAfter)
{
    bank.AddValue(Bank::Wallets::Open, Tournament::Helpers::kOpenTokensCurrency, 7);
    Tournament::Helpers::GiveTokens(10, "", "ingame", &bag);
    const std::vector<CProfileAnalytics::SEvent> records = analytics.Named("CurrencyAdd");
    ASSERT_EQ(records.size(), 1u);
    const std::map<std::string, std::string>& pairs = records[0].pairs;
    EXPECT_EQ(pairs.at("Currency"), "OpenTokens");
    EXPECT_EQ(pairs.at("Description"), "ingame");
    EXPECT_EQ(pairs.at("Cost"), "10");
    EXPECT_EQ(pairs.at("Previous"), "7");
    EXPECT_EQ(pairs.at("Remaining"), "17");
}
