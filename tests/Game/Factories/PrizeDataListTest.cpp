// Prize definitions: the type names as bits, fields of the wrong kind kept at their defaults, and
// an unknown type reported.
#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Utilities/JSON/JSONTypes.h"
#include "Game/Factories/PrizeDataList.h"
#include "tests/Support/CaptureLog.h"

namespace
{
using json = nlohmann::json;

class PrizeDataListTest : public ::testing::Test
{
protected:
    void TearDown() override { CLogging::DestroySingleton(); }
};

TEST_F(PrizeDataListTest, TypesAreBitsByExactNameAndAnUnknownTypeIsReported)
{
    CCaptureLog log;
    CPrizeDataList prizes;
    const json array = json::array({
        {{"Name", "badge-prize"}, {"Type", "Badge"}, {"ID", "open_winner"}},
        {{"Name", "lower-case"}, {"Type", "badge"}},
        {{"Name", "tokens"}, {"Type", "Medallions"}, {"Quantity", "lots"}, {"MaxStacks", 3}},
    });
    ASSERT_TRUE(prizes.RebuildCache(array.get<JSONArray>(), false));
    const SPrizeInfo* badge = prizes.GetInfo(std::string("badge-prize"), false);
    ASSERT_NE(badge, nullptr);
    EXPECT_EQ(badge->type, 4096u);
    EXPECT_EQ(badge->id, "open_winner");
    EXPECT_EQ(badge->maxStacks, -1);
    EXPECT_EQ(badge->maxOnWheel, -1);

    const SPrizeInfo* lower = prizes.GetInfo(std::string("lower-case"), false);
    ASSERT_NE(lower, nullptr);
    EXPECT_EQ(lower->type, 0u);
    EXPECT_TRUE(log.HasLineContaining("Failed to load Prize for type badge"));

    const SPrizeInfo* medallions = prizes.GetInfo(std::string("tokens"), false);
    ASSERT_NE(medallions, nullptr);
    EXPECT_EQ(medallions->type, static_cast<uint32_t>(PrizeType::Medallions));
    EXPECT_EQ(medallions->quantity, 0u) << "a quantity of the wrong kind";
    EXPECT_EQ(medallions->maxStacks, 3);

    EXPECT_FALSE(prizes.RebuildCache(array.get<JSONArray>(), false)) << "the same array changes nothing";
}
} // namespace
