// The experience the last match gave.
#include "Game/Objects/Powers/PowerSession.h"

#include <gtest/gtest.h>

#include "Framework/NewFramework/Debug/Logging.h"
#include "tests/Support/CaptureLog.h"

namespace
{
class PowerSessionTest : public ::testing::Test
{
protected:
    void SetUp() override { Powers::Session::Reset(); }
    void TearDown() override
    {
        Powers::Session::Reset();
        CLogging::DestroySingleton();
    }
};
} // namespace

TEST_F(PowerSessionTest, ChangesAreStoredAndReplacedPerCategory)
{
    EXPECT_FALSE(Powers::Session::IsThereXPChangeForCategory(2));
    Powers::Session::SetLastXPChangeForCategory(2, {30, 1.0f});
    Powers::Session::SetLastXPChangeForCategory(2, {60, 2.0f});
    Powers::Session::SetLastXPChangeForCategory(5, {7, 1.5f});
    EXPECT_TRUE(Powers::Session::IsThereXPChangeForCategory(2));
    EXPECT_EQ(Powers::Session::GetLastXPChangeForCategory(2).amount, 60);
    EXPECT_FLOAT_EQ(Powers::Session::GetLastXPChangeForCategory(2).multiplier, 2.0f);
    EXPECT_EQ(Powers::Session::GetLastXPChangeForCategory(5).amount, 7);
    EXPECT_EQ(Powers::Session::last_universal_xp_change.amount, 0);
    EXPECT_FLOAT_EQ(Powers::Session::last_universal_xp_change.multiplier, 1.0f);
}

TEST_F(PowerSessionTest, ACategoryNeverSetAssertsAndGivesZeros)
{
    CCaptureLog log;
    const Powers::Session::XPChange change = Powers::Session::GetLastXPChangeForCategory(3);
    EXPECT_EQ(change.amount, 0);
    EXPECT_FLOAT_EQ(change.multiplier, 0.0f);
    EXPECT_TRUE(log.HasLineContaining("Unhandled power category: 3"));
}
