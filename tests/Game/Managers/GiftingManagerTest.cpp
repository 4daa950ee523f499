#include "Game/Managers/GiftingManager.h"

#include <map>
#include <optional>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/Networking/BRAPI/BRError.h"
#include "Game/Objects/Gifts/GiftData.h"
#include "Game/Settings/GiftingSettings.h"
#include "tests/Support/CaptureLog.h"

namespace
{
using ManagerJson = nlohmann::json;

class GiftingManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Gifting::Settings::ResetToDefaults();
        CGiftingManager::SLink link;
        link.isSessionOpen = [this] { return sessionOpen; };
        link.isReachable = [this] { return reachable; };
        link.timeMS = [this] { return serviceTimeMS; };
        link.read = [this](BRMessagePubsubUserRead& message, BRModuleCallback<BRResponsePubsubUserRead> callback)
        {
            reads.push_back(message);
            pending = std::move(callback);
        };
        link.stamps = [this] { return &stamps; };
        link.gifts = [this] { return &gifts; };
        link.saveProfile = [this] { ++saves; };
        manager.SetLink(std::move(link));
    }
    void TearDown() override { Gifting::Settings::ResetToDefaults(); }

    void ProcessAt(int64_t seconds)
    {
        SGameTime time;
        time.tWallClock = static_cast<std::time_t>(seconds);
        manager.Process(time);
    }

    static BRResponsePubsubUserReadChannelMessage Message(uint64_t type, const ManagerJson& payload, uint64_t createdAt,
                                                          const std::string& sender = "SYSTEM")
    {
        BRResponsePubsubUserReadChannelMessage message;
        message.type = type;
        message.createdAt = createdAt;
        message.sender = sender;
        message.messageData.payload = payload.dump();
        return message;
    }

    static BRResponsePubsubUserRead Reply(std::vector<BRResponsePubsubUserReadChannelMessage> messages, uint64_t latest)
    {
        BRResponsePubsubUserRead reply;
        reply.channel.channel = "inbox";
        reply.channel.messages = std::move(messages);
        reply.channel.latestMessageCreatedAt = latest;
        return reply;
    }

    // One gift message with the given reward entries.
    static BRResponsePubSubUserReadMessageType2 Gift(const ManagerJson& currencies)
    {
        BRResponsePubSubUserReadMessageType2 gift;
        gift.message = "Thanks!";
        gift.currencies = currencies.get<JSONArray>();
        return gift;
    }

    bool sessionOpen = true;
    bool reachable = true;
    int64_t serviceTimeMS = 5000;
    int saves = 0;
    std::vector<BRMessagePubsubUserRead> reads;
    BRModuleCallback<BRResponsePubsubUserRead> pending;
    std::map<std::string, uint64_t> stamps;
    std::vector<SGiftData> gifts;
    CGiftingManager manager;
};
} // namespace

TEST_F(GiftingManagerTest, FirstProcessPollsThenEveryPollPeriodEvenWhenTheSessionWasClosed)
{
    stamps["inbox"] = 77;
    sessionOpen = false;
    ProcessAt(1000);
    EXPECT_TRUE(reads.empty());
    sessionOpen = true;
    ProcessAt(1001);
    ProcessAt(1299);
    EXPECT_TRUE(reads.empty()) << "the closed session's attempt still starts a period";
    ProcessAt(1300);
    ASSERT_EQ(reads.size(), 1u);
    EXPECT_EQ(reads[0].channel, "inbox");
    EXPECT_EQ(reads[0].lastUpdated, 77u);
}

TEST_F(GiftingManagerTest, FirstPollHappensOnTheFirstProcess)
{
    ProcessAt(400);
    EXPECT_EQ(reads.size(), 1u);
}

TEST_F(GiftingManagerTest, PollWithoutStampStoresTheServiceTimeAndAsksFromIt)
{
    stamps["inbox"] = 0;
    ProcessAt(1000);
    ASSERT_EQ(reads.size(), 1u);
    EXPECT_EQ(reads[0].lastUpdated, 5000u);
    EXPECT_EQ(stamps["inbox"], 5000u);
    EXPECT_EQ(saves, 1);
}

TEST_F(GiftingManagerTest, ReadInFlightBlocksPollsUntilItsDeadlineAndItsLateReplyIsDropped)
{
    ProcessAt(1000);
    auto first = pending;
    ProcessAt(1300);
    EXPECT_EQ(reads.size(), 2u) << "a read unanswered past its deadline is asked again";
    first(nullptr, Reply({Message(2, {{"message", "x"}, {"currencies", {{{"name", "Energy"}, {"value", 1}}}}}, 9)}, 9));
    EXPECT_TRUE(gifts.empty());
    EXPECT_TRUE(manager.IsReadInFlight());
}

TEST_F(GiftingManagerTest, ReplyHandlesOnlyGiftMessagesButMovesTheStampToTheLatest)
{
    stamps["inbox"] = 10;
    ProcessAt(1000);
    const ManagerJson gift = {{"message", "Enjoy"}, {"currencies", {{{"name", "Medallions"}, {"value", 50}}}}};
    pending(nullptr, Reply({Message(1, gift, 20), Message(2, gift, 30)}, 40));
    ASSERT_EQ(gifts.size(), 1u);
    EXPECT_EQ(gifts[0].m_timestamp, 30u);
    EXPECT_EQ(gifts[0].m_message, "Enjoy");
    EXPECT_EQ(stamps["inbox"], 40u);
    EXPECT_FALSE(manager.IsReadInFlight());
}

TEST_F(GiftingManagerTest, StampNeverMovesBackward)
{
    stamps["inbox"] = 100;
    manager.ReadFinishedGiftChannel(nullptr, Reply({Message(1, ManagerJson::object(), 50)}, 50));
    EXPECT_EQ(stamps["inbox"], 100u);
}

TEST_F(GiftingManagerTest, ReplyForAnotherChannelChangesNothing)
{
    stamps["inbox"] = 10;
    auto reply = Reply({Message(2, {{"message", "m"}, {"currencies", {{{"name", "Energy"}, {"value", 1}}}}}, 20)}, 20);
    reply.channel.channel = "other";
    manager.ReadFinishedGiftChannel(nullptr, reply);
    EXPECT_TRUE(gifts.empty());
    EXPECT_EQ(stamps.count("other"), 0u);
}

TEST_F(GiftingManagerTest, FailedReadLogsAndKeepsTheStamp)
{
    CCaptureLog log;
    stamps["inbox"] = 10;
    BRError error(BRERROR_CLIENT, "down", "NET", "", -1);
    manager.ReadFinishedGiftChannel(&error, Reply({}, 99));
    EXPECT_EQ(stamps["inbox"], 10u);
    EXPECT_TRUE(log.HasLineContaining("There was an error reading gift channel (NET): down"));
}

TEST_F(GiftingManagerTest, GiftFromAPlayerIsIgnored)
{
    const ManagerJson gift = {{"message", "free"}, {"currencies", {{{"name", "Medallions"}, {"value", 500}}}}};
    manager.ReadFinishedGiftChannel(nullptr, Reply({Message(2, gift, 20, "player-1")}, 20));
    EXPECT_TRUE(gifts.empty());
    EXPECT_EQ(stamps["inbox"], 20u);
}

TEST_F(GiftingManagerTest, ThreeRewardEntriesGiveThreeRecordsWithOneTextAndTime)
{
    manager.HandleGift(Gift(ManagerJson::array({{{"name", "Medallions"}, {"value", 5}},
                                                {{"name", "Energy"}, {"value", 2}},
                                                {{"name", "Card"}, {"value", "Freeze"}}})),
                       123);
    ASSERT_EQ(gifts.size(), 3u);
    for (const SGiftData& gift : gifts)
    {
        EXPECT_EQ(gift.m_message, "Thanks!");
        EXPECT_EQ(gift.m_timestamp, 123u);
        EXPECT_EQ(gift.m_id, CGiftingManager::GetGiftHash(gift));
    }
    EXPECT_EQ(gifts[0].m_medallions, 5);
    EXPECT_EQ(gifts[1].m_energy, 2);
    EXPECT_EQ(gifts[2].m_card, "Freeze");
    EXPECT_NE(gifts[0].m_id, gifts[1].m_id);
}

TEST_F(GiftingManagerTest, FaultyEntriesAreLoggedAndSkippedAndTheNextIsKept)
{
    struct SCase
    {
        const char* what;
        ManagerJson entry;
    };
    const SCase cases[] = {
        {"no value", {{"name", "Medallions"}}},
        {"negative", {{"name", "Medallions"}, {"value", -5}}},
        {"above the cap", {{"name", "Energy"}, {"value", 5000000}}},
        {"negative unsigned", {{"name", "OpenTokens"}, {"value", -1}}},
        {"wrong kind", {{"name", "Card"}, {"value", 3}}},
        {"no name", {{"value", 3}}},
        {"not an object", 7},
        {"negative real", {{"name", "WarchestMult"}, {"value", -1.0}}},
    };
    for (const SCase& row : cases)
    {
        gifts.clear();
        CCaptureLog log;
        manager.HandleGift(Gift(ManagerJson::array({row.entry, {{"name", "Wins"}, {"value", 1}}})), 1);
        ASSERT_EQ(gifts.size(), 1u) << row.what;
        EXPECT_EQ(gifts[0].m_wins, 1) << row.what;
        EXPECT_TRUE(log.HasLineContaining("Error reading gift reward: ")) << row.what;
    }
}

TEST_F(GiftingManagerTest, BadgeEntryLowersTheIdUppersTheCountryAndCountsRanksFromZero)
{
    manager.HandleGift(Gift(ManagerJson::array({{{"name", "badge_Gold_Ladder"},
                                                 {"value", {{"num", 2}, {"rank", 1}, {"country_code", "gb"}}}}})),
                       1);
    ASSERT_EQ(gifts.size(), 1u);
    const NBadges::SBadgeWinData& badge = gifts[0].m_badge;
    EXPECT_EQ(badge.id, "gold_ladder");
    EXPECT_EQ(badge.cc, "GB");
    EXPECT_EQ(badge.rank, 0);
    EXPECT_EQ(badge.count, 2);

    gifts.clear();
    manager.HandleGift(
        Gift(ManagerJson::array({{{"name", "badge_Gold_Ladder"}, {"value", {{"num", 0}, {"rank", 1}}}}})), 1);
    EXPECT_TRUE(gifts.empty());
}

TEST_F(GiftingManagerTest, MultiplierNeedsWinsAndDefaultsToOne)
{
    manager.HandleGift(
        Gift(ManagerJson::array({{{"name", "PowerXP_Multiplier"}, {"value", {{"PowerXP_MultiplierWins", 5}}}}})), 1);
    ASSERT_EQ(gifts.size(), 1u);
    EXPECT_EQ(gifts[0].m_powerXPMultiplier, (PowerMultiplier{1.0f, 5}));

    gifts.clear();
    manager.HandleGift(
        Gift(ManagerJson::array({{{"name", "PowerXP_Multiplier"}, {"value", {{"PowerXP_MultiplierWins", 0}}}}})), 1);
    EXPECT_TRUE(gifts.empty());
}

TEST_F(GiftingManagerTest, SpinResetTrueStoresOne)
{
    manager.HandleGift(Gift(ManagerJson::array({{{"name", "BATTLESpinReset"}, {"value", true}}})), 1);
    ASSERT_EQ(gifts.size(), 1u);
    EXPECT_EQ(gifts[0].m_battleSpinReset, 1);
}

TEST_F(GiftingManagerTest, SameGiftDeliveredTwiceIsKeptOnce)
{
    const auto gift = Gift(ManagerJson::array({{{"name", "Medallions"}, {"value", 5}}}));
    manager.HandleGift(gift, 42);
    manager.HandleGift(gift, 42);
    EXPECT_EQ(gifts.size(), 1u);
}

TEST_F(GiftingManagerTest, DigestIgnoresTheIdentifier)
{
    SGiftData gift;
    gift.SetNumMedallions(5);
    gift.SetTimestamp(9);
    const std::string digest = CGiftingManager::GetGiftHash(gift);
    EXPECT_EQ(digest.size(), 32u);
    gift.SetId("anything");
    EXPECT_EQ(CGiftingManager::GetGiftHash(gift), digest);
    gift.SetNumMedallions(6);
    EXPECT_NE(CGiftingManager::GetGiftHash(gift), digest);
}

TEST_F(GiftingManagerTest, StartingTimestampIsSetOnce)
{
    manager.SetStartingTimestamp();
    EXPECT_EQ(stamps["inbox"], 5000u);
    serviceTimeMS = 9000;
    manager.SetStartingTimestamp();
    EXPECT_EQ(stamps["inbox"], 5000u);
    EXPECT_EQ(saves, 1);
}

TEST(GiftingSettingsTest, AllowInvalidIsOffByDefaultAndReadsOnlyWhenPresent)
{
    Gifting::Settings::ResetToDefaults();
    EXPECT_FALSE(Gifting::Settings::bAllowInvalidGifts);
    EXPECT_FALSE(Gifting::Settings::ReadFromSKU(ManagerJson::object(), nullptr));
    EXPECT_FALSE(Gifting::Settings::bAllowInvalidGifts);
    EXPECT_TRUE(Gifting::Settings::bSettingsInitialised);
    EXPECT_TRUE(Gifting::Settings::ReadFromSKU(ManagerJson{{"allow_invalid", true}}, nullptr));
    EXPECT_TRUE(Gifting::Settings::bAllowInvalidGifts);
    {
        CCaptureLog log;
        EXPECT_FALSE(Gifting::Settings::ReadFromSKU(ManagerJson{{"allow_invalid", "no"}}, nullptr));
        EXPECT_TRUE(log.HasLineContaining("allow_invalid"));
    }
    EXPECT_TRUE(Gifting::Settings::bAllowInvalidGifts);
    Gifting::Settings::ResetToDefaults();
}
