#include <gtest/gtest.h>

#include "Framework/NewFramework/BaseApplication/BasePointers.h"
#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/BaseApplication/ScreenManager.h"
#include "Framework/NewFramework/Math/Transitions/Transitions.h"

TEST(ScreenManagerTest, TickAdvancesTheSharedTransitionTableByTheFrameDelta)
{
    CTransitions transitions;
    IBasePointers pointers;
    pointers.m_pTransitions = &transitions;
    CScreenManager manager(&pointers);
    const int id = transitions.CreateTransition(0.0f, 8.0f, 2.0f, TRANSITION_LINEAR, 0, false);

    SGameTime time;
    time.fDeltaTime = 0.5f;
    time.dTotalTime = 100.0;
    manager.Tick(time);
    EXPECT_FLOAT_EQ(transitions.GetCurrentValue(id), 2.0f);
    manager.Tick(time);
    EXPECT_FLOAT_EQ(transitions.GetCurrentValue(id), 4.0f);
}
