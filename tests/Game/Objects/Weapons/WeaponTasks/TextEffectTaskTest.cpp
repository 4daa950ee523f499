#include "Game/Objects/Weapons/WeaponTasks/TextEffectTask.h"

#include <gtest/gtest.h>

#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Game/Objects/Weapons/WeaponTasks/Movements/ForwardMovement.h"
#include "tests/Game/Objects/Weapons/WeaponTaskTestSupport.h"

TEST(TextEffectTaskTest, TimeRemainingKeepsWholeSecondsAndShowsThemAtTheNextText)
{
    CTextEffectTask task;
    task.TimeRemaining(3.9f);
    EXPECT_FLOAT_EQ(task.GetTime(), 3.0f);
    EXPECT_EQ(task.ParseString("%time%s left, %time%!"), "3s left, 3!");
    task.TimeRemaining(3.2f);
    EXPECT_FLOAT_EQ(task.GetTime(), 3.0f);
    task.TimeRemaining(-0.5f);
    EXPECT_FLOAT_EQ(task.GetTime(), 0.0f) << "truncated toward zero";
}

TEST(TextEffectTaskTest, ATextWithoutTheMarkerIsShownUnchanged)
{
    CTextEffectTask task;
    task.TimeRemaining(7.0f);
    EXPECT_EQ(task.ParseString("$25 %tim%"), "$25 %tim%");
}

TEST(TextEffectTaskTest, WithoutAFontThereIsNoTextObjectAndUpdateTextOnlyStoresTheText)
{
    CTextEffectTask task;
    task.Load(nullptr, "first", CRGBA(255, 255, 255, 255));
    EXPECT_EQ(task.GetTextObject(), nullptr);
    task.UpdateText("+%time%");
    EXPECT_EQ(task.GetRawText(), "+%time%");
    EXPECT_EQ(task.GetTextObject(), nullptr);
}

TEST(TextEffectTaskTest, AnIconBeforeAnyTextSitsAtTheTasksPosition)
{
    CTextEffectTask task;
    task.UpdateIcon("InGame", "coin");
    ASSERT_NE(task.GetIcon(), nullptr);
    EXPECT_FLOAT_EQ(task.GetIcon()->GetX(), 0.0f);
    EXPECT_EQ(task.GetIcon()->GetParent(), &task);
}

TEST(TextEffectTaskTest, ItDrawsOnTheTextLayerMovesByItsMovementAndClonesIt)
{
    STaskSide side;
    CTextEffectTask prototype;
    EXPECT_EQ(prototype.m_DrawLayer, CWeaponTask::eDrawLayer_Text);
    auto* movement = new CForwardMovement();
    movement->m_Speed = 60.0f;
    prototype.m_pMovement.reset(movement);
    prototype.m_pGameSystemPointers = side.bag.get();
    tWeaponTaskPtr clone = prototype.CloneInto(nullptr);
    ASSERT_NE(clone->m_pMovement, nullptr);
    EXPECT_NE(clone->m_pMovement.get(), prototype.m_pMovement.get());
    clone->FireAt(nullptr, CVec2(10.0f, 20.0f), CVec2(0.0f, -1.0f));
    SGameTime time;
    time.fDeltaTime = 0.5f;
    clone->Process(time);
    EXPECT_FLOAT_EQ(clone->GetXY().x, 10.0f);
    EXPECT_FLOAT_EQ(clone->GetXY().y, -10.0f);
    EXPECT_FALSE(clone->IsTerminated()) << "a text ends only when something ends it";
}
