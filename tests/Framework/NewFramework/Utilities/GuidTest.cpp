#include <gtest/gtest.h>

#include "Framework/NewFramework/Utilities/Guid.h"

TEST(Guid, BytesGiveTextAndBigEndianHalves)
{
    unsigned char bytes[16];
    for (int i = 0; i < 16; ++i)
        bytes[i] = static_cast<unsigned char>(i);
    const Guid id(bytes);
    EXPECT_EQ(id.asString(), "000102030405060708090a0b0c0d0e0f");
    EXPECT_EQ(id.lower(), 0x0001020304050607ull);
    EXPECT_EQ(id.upper(), 0x08090A0B0C0D0E0Full);
    EXPECT_EQ(id.asUint64(), id.lower());
    EXPECT_TRUE(id.equals(Guid(bytes)));
    EXPECT_FALSE(id.equals(Guid()));
    EXPECT_EQ(Guid().asString(), std::string(32, '0'));
}

TEST(Guid, GeneratedIdsAreRandomVersionFourUuids)
{
    const Guid a = Guid::Generate();
    const Guid b = Guid::Generate();
    EXPECT_FALSE(a.equals(b));
    const std::string text = a.asString();
    ASSERT_EQ(text.size(), 32u);
    EXPECT_EQ(text[12], '4');                                         // version nibble
    EXPECT_NE(std::string("89ab").find(text[16]), std::string::npos); // variant 10xx
    EXPECT_TRUE(BrTests::RunGuidSampleTest());
}
