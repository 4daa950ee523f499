#include <gtest/gtest.h>

#include "Framework/NewFramework/Networking/Core/Message/NetworkMessage.h"

namespace
{
class CTaggedMessage : public CNetworkMessage
{
public:
    CTaggedMessage() = default;
    CTaggedMessage(const char* tag, unsigned int value) : m_tag(tag), m_uValue(value)
    {
        Add(tag);
        Add(value);
    }
    bool Deserialize(const CNetworkMessage& source) override
    {
        CopyBytesFrom(source);
        return RetrieveTag(m_tag.c_str()) && Retrieve(&m_uValue);
    }
    std::string m_tag = "TAG";
    unsigned int m_uValue = 0;
};
} // namespace

TEST(NetworkMessage, IdsStartAtOneAndCopiesKeepTheirSourcesId)
{
    CNetworkMessage::ResetMessageIDCounter();
    CNetworkMessage first;
    CNetworkMessage second;
    EXPECT_EQ(first.GetMessageID(), 1u);
    EXPECT_EQ(second.GetMessageID(), 2u);
    CNetworkMessage copy(first);
    EXPECT_EQ(copy.GetMessageID(), 1u);
    EXPECT_EQ(CNetworkMessage::GenerateMessageID(), 3u);
}

TEST(NetworkMessage, ValuesReadBackInOrderLittleEndian)
{
    CNetworkMessage message;
    message.Add(static_cast<unsigned char>(7));
    message.Add(true);
    message.Add(-2);
    message.Add(0x01020304u);
    message.Add(1.5f);
    message.Add(-2.25);
    message.Add(0x1122334455667788ull);
    message.Add(std::string("abc"));
    ASSERT_EQ(message.GetLength(), 1u + 1 + 4 + 4 + 4 + 8 + 8 + 7);
    EXPECT_EQ(message.GetBuffer()[6], 0x04); // lowest byte of the unsigned first

    unsigned char byte = 0;
    bool flag = false;
    int integer = 0;
    unsigned int unsignedValue = 0;
    float real = 0;
    double wide = 0;
    unsigned long long big = 0;
    std::string text;
    EXPECT_TRUE(message.Retrieve(&byte) && message.Retrieve(&flag) && message.Retrieve(&integer) &&
                message.Retrieve(&unsignedValue) && message.Retrieve(&real) && message.Retrieve(&wide) &&
                message.Retrieve(&big) && message.Retrieve(&text));
    EXPECT_EQ(byte, 7);
    EXPECT_TRUE(flag);
    EXPECT_EQ(integer, -2);
    EXPECT_EQ(unsignedValue, 0x01020304u);
    EXPECT_EQ(real, 1.5f);
    EXPECT_EQ(wide, -2.25);
    EXPECT_EQ(big, 0x1122334455667788ull);
    EXPECT_EQ(text, "abc");
}

TEST(NetworkMessage, EmptyStringIsFourZeroBytes)
{
    CNetworkMessage message;
    message.Add(std::string());
    ASSERT_EQ(message.GetBuffer(), (std::vector<unsigned char>{0, 0, 0, 0}));
    std::string text = "x";
    EXPECT_TRUE(message.Retrieve(&text));
    EXPECT_EQ(text, "");
    EXPECT_EQ(message.GetReadPosition(), 4u);
}

TEST(NetworkMessage, FailedReadStaysFailedAndNeverWritesItsOutput)
{
    CNetworkMessage message;
    message.Add(100u); // a string length that runs past the end
    message.Add(static_cast<unsigned char>('a'));
    std::string text = "keep";
    EXPECT_FALSE(message.Retrieve(&text));
    EXPECT_EQ(text, "keep");
    EXPECT_TRUE(message.GetReadFailed());
    EXPECT_EQ(message.GetReadPosition(), 4u);

    message.SetReadPosition(0);
    unsigned int value = 5;
    EXPECT_FALSE(message.Retrieve(&value)); // would fit, but the failure sticks
    EXPECT_EQ(value, 5u);
}

TEST(NetworkMessage, ReadThatFitsExactlySucceedsOneMoreByteFails)
{
    CNetworkMessage message;
    message.Add(1u);
    unsigned int value = 0;
    EXPECT_TRUE(message.Retrieve(&value));
    unsigned char byte = 9;
    EXPECT_FALSE(message.Retrieve(&byte));
    EXPECT_EQ(byte, 9);
}

TEST(NetworkMessage, AnyNonZeroByteReadsAsTrue)
{
    CNetworkMessage message;
    message.GetBuffer() = {2};
    bool flag = false;
    EXPECT_TRUE(message.Retrieve(&flag));
    EXPECT_TRUE(flag);
}

TEST(NetworkMessage, TypedMessageAcceptsOnlyItsTag)
{
    CTaggedMessage sent("ECHO", 42);
    CTaggedMessage other;
    other.m_tag = "ECHR";
    EXPECT_FALSE(other.Deserialize(sent));
    CTaggedMessage right;
    right.m_tag = "ECHO";
    EXPECT_TRUE(right.Deserialize(sent));
    EXPECT_EQ(right.m_uValue, 42u);
}

TEST(NetworkMessage, CopyOfHalfReadMessageKeepsPositionAndFlag)
{
    CNetworkMessage message;
    message.Add(1u);
    message.Add(2u);
    unsigned int value = 0;
    message.Retrieve(&value);
    CNetworkMessage copy = message;
    EXPECT_EQ(copy.GetReadPosition(), 4u);
    EXPECT_TRUE(copy.Retrieve(&value));
    EXPECT_EQ(value, 2u);
    EXPECT_FALSE(copy.Retrieve(&value));
    CNetworkMessage failedCopy = copy;
    EXPECT_TRUE(failedCopy.GetReadFailed());
}

TEST(NetworkMessage, ATypedMessageReadTwiceStartsAtItsTagAndAppendsAfterTheCopiedBytes)
{
    CTaggedMessage first("ECHO", 1);
    CTaggedMessage second("ECHO", 2);
    CTaggedMessage reader;
    reader.m_tag = "ECHO";
    ASSERT_TRUE(reader.Deserialize(first));
    ASSERT_TRUE(reader.Deserialize(second));
    EXPECT_EQ(reader.m_uValue, 2u);

    // The copied bytes end the message: a value added now follows them.
    EXPECT_EQ(reader.GetWriteLength(), second.GetLength());
    reader.Add(7u);
    ASSERT_EQ(reader.GetLength(), second.GetLength() + 4);
    unsigned int value = 0;
    EXPECT_TRUE(reader.Retrieve(&value));
    EXPECT_EQ(value, 7u);
}
