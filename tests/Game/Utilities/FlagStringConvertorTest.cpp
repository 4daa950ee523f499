#include "Game/Utilities/FlagStringConvertor.h"

#include <gtest/gtest.h>

#include "tests/Support/CaptureLog.h"

namespace
{
const std::string kColours[] = {"Red", "Green", "Blue"};

class FlagStringConvertorTest : public ::testing::Test
{
protected:
    FlagStringConvertorTest()
    {
        convertor.LoadCategory(0, kColours, 3, CFlagStringConvertor::eIndexingMode_Flag);
        convertor.LoadCategory(1, kColours, 3, CFlagStringConvertor::eIndexingMode_Enumeration);
    }
    void TearDown() override { CLogging::DestroySingleton(); }

    CFlagStringConvertor convertor;
};
} // namespace

TEST_F(FlagStringConvertorTest, ValuesConvertToNames)
{
    struct SCase
    {
        unsigned int category;
        unsigned long long value;
        const char* name;
    };
    const SCase cases[] = {
        {0, 1, "Red"},     {0, 4, "Blue"},    {0, 6, "Blue"}, // the highest set bit names a flag set
        {0, 0, "INVALID"}, {0, 8, "INVALID"}, {1, 0, "Red"},
        {1, 2, "Blue"},    {1, 3, "INVALID"}, {7, 1, ""}, // an unknown category has no names
    };
    for (const SCase& c : cases)
        EXPECT_EQ(convertor.FlagToString(c.category, c.value), c.name) << c.category << " " << c.value;
}

TEST_F(FlagStringConvertorTest, NamesConvertToValues)
{
    EXPECT_EQ(convertor.StringToFlag(0, "Blue"), 4u);
    EXPECT_EQ(convertor.StringToFlag(1, "Blue"), 2u);
    EXPECT_EQ(convertor.StringToFlag(0, "Purple"), 0u);
    CCaptureLog log;
    EXPECT_EQ(convertor.StringToFlag(9, "Red"), 0u);
    EXPECT_FALSE(log.lines.empty());
}

TEST_F(FlagStringConvertorTest, ValidateStateAssertsForEachEmptyCategory)
{
    EXPECT_TRUE(convertor.ValidateState());
    convertor.LoadCategory(3, nullptr, 0, CFlagStringConvertor::eIndexingMode_Flag);
    CCaptureLog log;
    EXPECT_FALSE(convertor.ValidateState(convertor.GetState()));
    EXPECT_TRUE(log.HasLineContaining("Empty category 3"));
}

TEST_F(FlagStringConvertorTest, StateIsACopy)
{
    CFlagStringConvertor::tCategories state = convertor.GetState();
    ASSERT_EQ(state.size(), 2u);
    state[0].names.clear();
    EXPECT_EQ(convertor.FlagToString(0, 1), "Red");
}
