// test-labels: threads
#include "Framework/NewFramework/Networking/BRAPI/Modules/BRModulePubSub.h"

#include "Framework/NewFramework/Platform/OSXFileIO.h"
#include "ModuleServices.h"

// Channels through the client's pub/sub module and its send queue, against the double.
namespace
{
class PubSubServiceTest : public ModuleServicesTest
{
protected:
    BRModulePubSub* PubSub() { return Modules()->PubSub(); }

    SServiceOutcome<BRResponsePubsubUserRead> ReadChannel(const std::string& channel)
    {
        SServiceOutcome<BRResponsePubsubUserRead> outcome;
        BRMessagePubsubUserRead read{channel, 0};
        PubSub()->Read(read, Into(outcome));
        EXPECT_TRUE(Await(outcome));
        return outcome;
    }
};
} // namespace

TEST_F(PubSubServiceTest, FailedSendIsQueuedAndItsReSendGetsThrough)
{
    const SDoublePlayer ann = MakePlayer("Ann");
    PlayAs(ann);
    OSXFileIO fileIO;
    fileIO.CreateDirectoryForPath(fileIO.GetPath(eFileLocation_Documents, BREndpoints::GetDownloadDirectory()));
    PubSub()->Initialise(&fileIO);

    // The service fails the first two attempts.
    ASSERT_TRUE(services.SetFaults({{"httpStatus", 500}, {"httpStatusCount", 2}}));
    SServiceOutcome<BRResponsePubsubUserSend> sent;
    BRMessagePubsubUserSend message{{"inbox-bob"}, {R"({"message":"gift","currencies":[]})"}, 600, false, 2};
    PubSub()->Send(message, Into(sent), true);
    ASSERT_TRUE(Await(sent));
    ASSERT_TRUE(sent.error.has_value()) << "the caller hears of the failure first";
    ASSERT_EQ(PubSub()->GetQueue().size(), 1u);

    PubSub()->Poll();
    ASSERT_TRUE(StepUntil([this] { http->Process(); }, [this] { return PubSub()->GetActiveRequestCount() == 0; }));
    ASSERT_EQ(PubSub()->GetQueue().size(), 1u);
    EXPECT_EQ(PubSub()->GetQueue()[0].retries, BRModulePubSub::kDefaultRetries - 1);
    PubSub()->Poll();
    ASSERT_TRUE(StepUntil([this] { http->Process(); }, [this] { return PubSub()->GetQueue().empty(); }));

    auto inbox = ReadChannel("inbox-bob");
    ASSERT_FALSE(inbox.error.has_value());
    ASSERT_EQ(inbox.response.channel.messages.size(), 1u) << "delivered once, by the re-send";
    const BRResponsePubsubUserReadChannelMessage& gift = inbox.response.channel.messages[0];
    EXPECT_EQ(gift.sender, ann.brapiID);
    EXPECT_EQ(gift.type, 2u);
    EXPECT_EQ(BRModulePubSub::GenerateMessageType2(gift).message, "gift");
    EXPECT_EQ(services.Requests().size(), 2u + 3u + 1u) << "two to make Ann, the send and two re-sends, then the read";
}

TEST_F(PubSubServiceTest, OnlyTheSenderRemovesAMessage)
{
    const SDoublePlayer ann = MakePlayer("Ann");
    const SDoublePlayer bob = MakePlayer("Bob");
    PlayAs(ann);
    SServiceOutcome<BRResponsePubsubUserSend> sent;
    BRMessagePubsubUserSend message{{"wall"}, {"hello"}, 60, true, 1};
    PubSub()->SendGlobal(message, Into(sent), false);
    ASSERT_TRUE(Await(sent));
    ASSERT_FALSE(sent.error.has_value());
    const std::string id = sent.response.message.id;
    EXPECT_EQ(sent.response.message.messageData.payload, "hello");

    PlayAs(bob);
    SServiceOutcome<BRResponsePubsubUserRemove> refused;
    BRMessagePubsubUserRemove remove{id};
    PubSub()->Remove(remove, Into(refused));
    ASSERT_TRUE(Await(refused));
    ASSERT_TRUE(refused.error.has_value());
    EXPECT_EQ(refused.error->m_sTypeText, "ERR_PUBSUB_PERMISSION_DENIED");

    PlayAs(ann);
    SServiceOutcome<BRResponsePubsubUserRemove> removed;
    PubSub()->Remove(remove, Into(removed));
    ASSERT_TRUE(Await(removed));
    EXPECT_FALSE(removed.error.has_value());
    EXPECT_EQ(removed.response.message.id, id);

    SServiceOutcome<BRResponsePubsubUserRead> wall;
    BRMessagePubsubUserRead read{"wall", 0};
    PubSub()->ReadGlobal(read, Into(wall));
    ASSERT_TRUE(Await(wall));
    EXPECT_TRUE(wall.response.channel.messages.empty());
}

TEST_F(PubSubServiceTest, GiftPostedByTheServiceReachesTheHoldersInboxAndAPlayersOwnIsRefused)
{
    const SDoublePlayer ann = MakePlayer("Ann");
    PlayAs(ann);
    SServiceOutcome<BRResponsePubsubUserSend> forged;
    BRMessagePubsubUserSend message{
        {"inbox"}, {R"({"message":"free","currencies":[{"name":"Medallions","value":500}]})"}, 0, false, 2};
    PubSub()->Send(message, Into(forged), false);
    ASSERT_TRUE(Await(forged));
    ASSERT_TRUE(forged.error.has_value());
    EXPECT_EQ(forged.error->m_sTypeText, "ERR_PUBSUB_PERMISSION_DENIED");

    httplib::Client client("127.0.0.1", services.HttpPort());
    const nlohmann::json gift = {
        {"holder", ann.brapiID}, {"message", "Thanks"}, {"currencies", {{{"name", "Medallions"}, {"value", 25}}}}};
    auto posted = client.Post("/_double/gift/send", gift.dump(), "application/json");
    ASSERT_TRUE(posted);
    EXPECT_EQ(posted->status, 200);

    auto inbox = ReadChannel("inbox");
    ASSERT_FALSE(inbox.error.has_value());
    ASSERT_EQ(inbox.response.channel.messages.size(), 1u);
    const BRResponsePubsubUserReadChannelMessage& received = inbox.response.channel.messages[0];
    EXPECT_EQ(received.sender, "SYSTEM");
    EXPECT_EQ(received.type, 2u);
    EXPECT_EQ(BRModulePubSub::GenerateMessageType2(received).message, "Thanks");
}

TEST_F(PubSubServiceTest, GiftThatTakesAwayIsRefused)
{
    const SDoublePlayer ann = MakePlayer("Ann");
    httplib::Client client("127.0.0.1", services.HttpPort());
    for (const nlohmann::json& value : {nlohmann::json(-5), nlohmann::json(5000000)})
    {
        const nlohmann::json gift = {
            {"holder", ann.brapiID}, {"message", "x"}, {"currencies", {{{"name", "Medallions"}, {"value", value}}}}};
        auto posted = client.Post("/_double/gift/send", gift.dump(), "application/json");
        ASSERT_TRUE(posted);
        EXPECT_EQ(posted->status, 400) << value;
    }
    PlayAs(ann);
    EXPECT_TRUE(ReadChannel("inbox").response.channel.messages.empty());
}
