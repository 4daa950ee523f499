// The experience display: the label and the base, counting up by the bonus once started.
#include <gtest/gtest.h>

#include <limits>
#include <memory>

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Game/Objects/UserInterface/XPDisplayObject.h"

namespace
{
// Without a tween table the count shows its end at the first frame after it starts.
void StepXP(CXPDisplayObject& display)
{
    SGameTime time;
    time.fDeltaTime = 0.5f;
    display.Process_r(time);
}
} // namespace

TEST(XPDisplayObjectTest, TheBaseAloneShowsWhileThereIsNoBonus)
{
    std::unique_ptr<CXPDisplayObject> display(CXPDisplayObject::Build(
        1200, 0, 1.0f, CValueDisplay::VALUE_DISPLAY_GROUPED_GREEN, SPRITE_ALIGNMENT_LEFT, "XP", nullptr, nullptr));
    EXPECT_EQ(display->GetLabel(), "XP");
    EXPECT_EQ(display->GetShownValue(), 1200);
    EXPECT_EQ(display->GetValueDisplay()->GetType(), CValueDisplay::VALUE_DISPLAY_GROUPED_GREEN);
    display->StartTransition(0.0f);
    StepXP(*display);
    EXPECT_EQ(display->GetShownValue(), 1200);
    EXPECT_EQ(display->GetTotal(), 1200);
}

TEST(XPDisplayObjectTest, TheBonusIsCountedOnceStartedAndFurtherBonusesAddToIt)
{
    const struct
    {
        long long base, bonus, further, total;
    } rows[] = {
        {100, 50, 0, 150},
        {100, 50, 25, 175},
        {std::numeric_limits<long long>::max() - 1, 5, 0, std::numeric_limits<long long>::max()},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.total);
        std::unique_ptr<CXPDisplayObject> display(
            CXPDisplayObject::Build(row.base, row.bonus, 1.0f, CValueDisplay::VALUE_DISPLAY_GROUPED_CYAN,
                                    SPRITE_ALIGNMENT_LEFT, "XP", nullptr, nullptr));
        StepXP(*display);
        EXPECT_EQ(display->GetShownValue(), row.base) << "nothing counts before the start";
        display->StartTransition(0.0f);
        display->AddBonusValue(row.further);
        StepXP(*display);
        EXPECT_EQ(display->GetTotal(), row.total);
        EXPECT_EQ(display->GetShownValue(), row.total);
    }
}
