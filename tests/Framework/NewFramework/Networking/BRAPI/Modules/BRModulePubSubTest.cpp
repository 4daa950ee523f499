#include "Framework/NewFramework/Networking/BRAPI/Modules/BRModulePubSub.h"

#include <fstream>
#include <sstream>

#include "Framework/NewFramework/Platform/OSXFileIO.h"
#include "Framework/NewFramework/Serialization/ArchiveUtilities.h"
#include "tests/Framework/NewFramework/Networking/BRAPI/Modules/ModuleFixture.h"
#include "tests/Support/CaptureLog.h"

namespace
{
const char kFailure[] = R"({"error":{"type":"ERR_DOWN","details":{"reason":"down","fix":""}}})";
const char kSent[] = R"({"message":{"id":"m1","sender":"s","messageData":{"payload":"p"},"createdAt":1,)"
                     R"("expiresIn":2,"expiresAt":3,"isPublic":false,"type":1}})";

class BRModulePubSubTest : public ModuleFixture
{
protected:
    void SetUp() override
    {
        ModuleFixture::SetUp();
        fileIO = std::make_unique<OSXFileIO>();
        fileIO->CreateDirectoryForPath(fileIO->GetPath(eFileLocation_Documents, BREndpoints::GetDownloadDirectory()));
    }

    BRModulePubSub* PubSub() { return Modules()->PubSub(); }

    // A send that the service refuses; the callback hears it.
    void FailedSend(bool global, bool queue, size_t index)
    {
        SModuleOutcome<BRResponsePubsubUserSend> outcome;
        BRMessagePubsubUserSend message{{"c"}, {"p" + std::to_string(index)}, 60, false, 1};
        if (global)
            PubSub()->SendGlobal(message, Into(outcome), queue);
        else
            PubSub()->Send(message, Into(outcome), queue);
        http.Reply(index, 500, kFailure);
        ASSERT_EQ(outcome.calls, 1);
        EXPECT_TRUE(outcome.error.has_value());
    }

    std::string QueueFile() const
    {
        return fileIO->GetPath(eFileLocation_Documents, BREndpoints::GetDownloadDirectory() + "pubsub.queue");
    }
    bool QueueFileExists() const { return std::ifstream(QueueFile()).good(); }

    std::unique_ptr<OSXFileIO> fileIO;
};
} // namespace

TEST_F(BRModulePubSubTest, WithoutInitialiseAFailedSendReachesItsCallbackAndIsNotQueued)
{
    FailedSend(false, true, 0);
    EXPECT_TRUE(PubSub()->GetQueue().empty());
    EXPECT_FALSE(QueueFileExists());
}

TEST_F(BRModulePubSubTest, RetryCountsComeFromTheSettingsPerEndpoint)
{
    PubSub()->Initialise(fileIO.get());
    PubSub()->ParseSkuSettings(nlohmann::json::parse(
        R"({"pubsub_config":{"default_retries":3,"specific_retries":[{"endpoint":"/pubsub/global/send","retries":0},)"
        R"({"endpoint":"/pubsub/user/send"},{"endpoint":"/x","retries":4},{"endpoint":"/x","retries":5}]}})"));
    EXPECT_EQ(PubSub()->GetRetriesFor("/pubsub/user/send"), 3) << "an element without retries is skipped";
    EXPECT_EQ(PubSub()->GetRetriesFor("/x"), 5) << "a later element replaces an earlier one";

    FailedSend(true, true, 0);
    EXPECT_TRUE(PubSub()->GetQueue().empty()) << "no retries for global sends";
    EXPECT_FALSE(QueueFileExists());
    FailedSend(false, true, 1);
    ASSERT_EQ(PubSub()->GetQueue().size(), 1u);
    EXPECT_EQ(PubSub()->GetQueue()[0].endpoint, "/pubsub/user/send");
    EXPECT_EQ(PubSub()->GetQueue()[0].data, DataOf(1));
    EXPECT_EQ(PubSub()->GetQueue()[0].retries, 3);
    EXPECT_TRUE(QueueFileExists());

    CCaptureLog log;
    BRModulePubSub other;
    other.ParseSkuSettings(nlohmann::json::parse(R"({"pubsub_config":{"default_retries":"many"}})"));
    EXPECT_TRUE(log.HasLineContaining("Error loading pubsub config: "));
    EXPECT_EQ(other.GetRetriesFor("/pubsub/user/send"), BRModulePubSub::kDefaultRetries);
}

TEST_F(BRModulePubSubTest, QueuedSendIsSentAgainUntilItsRetriesAreSpent)
{
    PubSub()->Initialise(fileIO.get());
    PubSub()->ParseSkuSettings(nlohmann::json::parse(R"({"pubsub_config":{"default_retries":3}})"));
    FailedSend(false, true, 0);
    const std::string body = DataOf(0);
    for (size_t attempt = 1; attempt <= 3; ++attempt)
    {
        ASSERT_EQ(PubSub()->GetQueue().size(), 1u);
        PubSub()->Poll();
        ASSERT_EQ(http.sent.size(), attempt + 1);
        EXPECT_EQ(DataOf(attempt), body) << "the body as first sent";
        EXPECT_EQ(PathOf(attempt), "/pubsub/user/send");
        http.Reply(attempt, 500, kFailure);
    }
    EXPECT_TRUE(PubSub()->GetQueue().empty()) << "removed after the third failed re-send";
    PubSub()->Poll();
    EXPECT_EQ(http.sent.size(), 4u);
    // A failed re-send is never queued a second time.
    EXPECT_TRUE(PubSub()->GetQueue().empty());
}

TEST_F(BRModulePubSubTest, ReplyToAReSendFindsItsOwnEntry)
{
    PubSub()->Initialise(fileIO.get());
    FailedSend(false, true, 0);
    FailedSend(false, true, 1);
    PubSub()->Poll();
    PubSub()->Poll();
    ASSERT_EQ(http.sent.size(), 6u);
    ReplyData(5, kSent); // the second entry's second re-send succeeds
    ASSERT_EQ(PubSub()->GetQueue().size(), 1u);
    EXPECT_EQ(PubSub()->GetQueue()[0].data, DataOf(0));
    http.Reply(2, 500, kFailure);
    http.Reply(4, 500, kFailure);
    EXPECT_EQ(PubSub()->GetQueue()[0].retries, BRModulePubSub::kDefaultRetries - 2);
    http.Reply(3, 500, kFailure); // its entry is gone: nothing happens
    EXPECT_EQ(PubSub()->GetQueue().size(), 1u);
}

TEST_F(BRModulePubSubTest, QueueIsBoundedAndSurvivesARestart)
{
    PubSub()->Initialise(fileIO.get());
    CCaptureLog log;
    for (size_t i = 0; i < BRModulePubSub::kMaxQueuedSends + 3; ++i)
        FailedSend(false, true, i);
    EXPECT_EQ(PubSub()->GetQueue().size(), BRModulePubSub::kMaxQueuedSends);
    EXPECT_TRUE(log.HasLineContaining("Pubsub queue is full"));

    BRModulePubSub restarted;
    restarted.Initialise(fileIO.get());
    ASSERT_EQ(restarted.GetQueue().size(), BRModulePubSub::kMaxQueuedSends);
    EXPECT_EQ(restarted.GetQueue()[0].data, DataOf(0));
    EXPECT_EQ(restarted.GetQueue()[0].retries, BRModulePubSub::kDefaultRetries);
}

TEST_F(BRModulePubSubTest, PlainOrDamagedQueueFiles)
{
    {
        std::ofstream plain(QueueFile());
        plain << R"({"version":1.0,"":[{"endpoint":"/pubsub/user/send","data":"{}","retries":2}]})";
    }
    BRModulePubSub fromPlain;
    fromPlain.Initialise(fileIO.get());
    ASSERT_EQ(fromPlain.GetQueue().size(), 1u);
    EXPECT_EQ(fromPlain.GetQueue()[0].retries, 2);

    std::string scrambled = ScrambleArchiveText(R"({"version":1.0,"":[]})");
    scrambled[8] = scrambled[8] == '0' ? '1' : '0'; // a checksum digit
    {
        std::ofstream damaged(QueueFile(), std::ios::trunc);
        damaged << scrambled;
    }
    CCaptureLog log;
    BRModulePubSub fromDamaged;
    fromDamaged.Initialise(fileIO.get());
    EXPECT_TRUE(fromDamaged.GetQueue().empty());
    EXPECT_TRUE(log.HasLineContaining("Invalid File"));
}

TEST_F(BRModulePubSubTest, GiftPayloadReadsOnlyFromAnObject)
{
    BRResponsePubsubUserReadChannelMessage message;
    message.messageData.payload = R"({"message":"thanks","currencies":[{"coins":5}]})";
    const BRResponsePubSubUserReadMessageType2 gift = BRModulePubSub::GenerateMessageType2(message);
    EXPECT_EQ(gift.message, "thanks");
    ASSERT_EQ(gift.currencies.size(), 1u);
    message.messageData.payload = "not json";
    EXPECT_TRUE(BRModulePubSub::GenerateMessageType2(message).message.empty());
}
