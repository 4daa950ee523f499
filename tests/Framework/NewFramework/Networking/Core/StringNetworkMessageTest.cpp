#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Framework/NewFramework/Networking/Core/Message/MsgHelper.h"
#include "Framework/NewFramework/Networking/Core/Message/StringNetworkMessage.h"

TEST(StringNetworkMessage, IsItsTagAsOneLengthPrefixedText)
{
    CNetworkMessage::ResetMessageIDCounter();
    CStringNetworkMessage first("SLM");
    CStringNetworkMessage second("SUM");
    EXPECT_EQ(first.GetBuffer(), (std::vector<unsigned char>{3, 0, 0, 0, 'S', 'L', 'M'}));
    EXPECT_EQ(first.GetMessageID() + 1, second.GetMessageID());
}

TEST(StringNetworkMessage, ReadsOnlyExactlyItsTag)
{
    struct SCase
    {
        std::string readerTag;
        std::string sentTag;
        bool reads;
    };
    const SCase cases[] = {
        {"DC", "DC", true}, {"DC", "DCD", false}, {"DCD", "DC", false}, {"DC", "dc", false}, {"DC", "", false},
    };
    for (const SCase& row : cases)
    {
        CStringNetworkMessage reader(row.readerTag);
        EXPECT_EQ(reader.Deserialize(CStringNetworkMessage(row.sentTag)), row.reads)
            << row.readerTag << " reading " << row.sentTag;
    }
    CStringNetworkMessage reader("DC");
    EXPECT_FALSE(reader.Deserialize(CNetworkMessage())) << "no bytes at all";
}

TEST(MsgHelper, KeepsTheReadMessageAndWhetherItRead)
{
    struct CDisconnect : CStringNetworkMessage
    {
        CDisconnect() : CStringNetworkMessage("DC") {}
    };
    const MsgHelper::tDeserialized<CDisconnect> good(CStringNetworkMessage("DC"));
    EXPECT_TRUE(good.m_bDeserialized);
    EXPECT_EQ(good.m_Message.GetTag(), "DC");
    const MsgHelper::tDeserialized<CDisconnect> bad(CStringNetworkMessage("DCD"));
    EXPECT_FALSE(bad.m_bDeserialized);
}
