#include "Game/Objects/Weapons/WeaponTasks/TimerFireTask.h"

#include <gtest/gtest.h>

#include "tests/Game/Objects/Weapons/WeaponTasks/QuibRangeWorld.h"

namespace
{
using json = nlohmann::json;

class TimerFireTaskTest : public ::testing::Test
{
protected:
    // A fuse with one recording child, fired at (30, 40) aiming (0, 1).
    CTimerFireTask* Fire(const json& keys)
    {
        json timer = keys;
        timer["Type"] = "TimerFire";
        timer["Tasks"] = json::array({CWeaponTaskWorld::Damage(1)});
        EXPECT_NE(world.Define(CWeaponTaskWorld::Weapon(timer), {{0, 0}}), nullptr);
        CTimerFireTask* fuse = world.FireFirst<CTimerFireTask>();
        EXPECT_NE(fuse, nullptr);
        if (fuse != nullptr)
            fuse->FireAt(world.Place(CVec2(5.0f, 5.0f)), CVec2(30.0f, 40.0f), CVec2(0.0f, 1.0f));
        return fuse;
    }
    void Step(CTimerFireTask& fuse, float seconds)
    {
        SGameTime time;
        time.fDeltaTime = seconds;
        fuse.Process(time);
    }
    size_t Firings() const { return world.Live<CRecordingTask>().size(); }

    CQuibRangeWorld world;
};
} // namespace

TEST_F(TimerFireTaskTest, AZeroWaitFiresInsideFireAtFromThePointWithNoTargetAndEnds)
{
    for (const json& keys : {json{{"TimeDelay", 2.0}, {"InitialTime", 0.0}}, json{{"TimeDelay", 0.0}}})
    {
        CQuibRangeWorld fresh;
        json timer = keys;
        timer["Type"] = "TimerFire";
        timer["Tasks"] = json::array({CWeaponTaskWorld::Damage(1)});
        ASSERT_NE(fresh.Define(CWeaponTaskWorld::Weapon(timer), {{0, 0}}), nullptr);
        CTimerFireTask* fuse = fresh.FireFirst<CTimerFireTask>();
        ASSERT_NE(fuse, nullptr);
        fuse->FireAt(fresh.Place(CVec2(5.0f, 5.0f)), CVec2(30.0f, 40.0f), CVec2(0.0f, 1.0f));
        const auto children = fresh.Live<CRecordingTask>();
        ASSERT_EQ(children.size(), 1u) << keys.dump();
        EXPECT_EQ(children[0]->m_pTarget, nullptr) << "the firing target is not kept";
        EXPECT_EQ(children[0]->m_Position, CVec2(30.0f, 40.0f));
        EXPECT_EQ(children[0]->m_Direction, CVec2(0.0f, 1.0f));
        EXPECT_TRUE(fuse->IsTerminated()) << keys.dump();
    }
}

TEST_F(TimerFireTaskTest, WithoutAnInitialTimeTheFirstWaitIsTheDelayAndTheOvershootIsDropped)
{
    CTimerFireTask* fuse = Fire({{"TimeDelay", 2.0}});
    ASSERT_NE(fuse, nullptr);
    for (int i = 0; i < 3; ++i)
        Step(*fuse, 0.5f);
    EXPECT_EQ(Firings(), 0u) << "0.5 s of the wait left";
    EXPECT_FLOAT_EQ(fuse->m_InitialTime, 0.5f);
    Step(*fuse, 0.75f);
    EXPECT_EQ(Firings(), 1u);
    EXPECT_FLOAT_EQ(fuse->m_InitialTime, 0.0f);
    EXPECT_TRUE(fuse->IsTerminated());
}

TEST_F(TimerFireTaskTest, ALoopingFuseFiresOneMoreTimeThanItsLoopsADelayApart)
{
    CTimerFireTask* fuse = Fire({{"TimeDelay", 1.0}, {"InitialTime", 0.5}, {"Loops", true}, {"NumLoops", 2}});
    ASSERT_NE(fuse, nullptr);
    EXPECT_EQ(fuse->m_LoopsLeft, 2);
    // (seconds stepped, firings so far, ended)
    const struct
    {
        float step;
        size_t firings;
        bool ended;
    } timeline[] = {{0.5f, 1, false}, {0.5f, 1, false}, {0.5f, 2, false}, {0.5f, 2, false}, {0.5f, 3, true}};
    int row = 0;
    for (const auto& at : timeline)
    {
        Step(*fuse, at.step);
        EXPECT_EQ(Firings(), at.firings) << "row " << row;
        EXPECT_EQ(fuse->IsTerminated(), at.ended) << "row " << row;
        ++row;
    }
    EXPECT_EQ(fuse->m_LoopsLeft, 0);
}

TEST_F(TimerFireTaskTest, AFuseMovedDuringItsWaitFiresFromWhereItStands)
{
    CTimerFireTask* fuse = Fire({{"TimeDelay", 1.0}});
    ASSERT_NE(fuse, nullptr);
    fuse->SetXY(CVec2(100.0f, 7.0f));
    Step(*fuse, 1.0f);
    const auto children = world.Live<CRecordingTask>();
    ASSERT_EQ(children.size(), 1u);
    EXPECT_EQ(children[0]->m_Position, CVec2(100.0f, 7.0f));
}

TEST_F(TimerFireTaskTest, TheCountdownFramesRunFromTheLastDownToTheFirst)
{
    const struct
    {
        float remaining;
        int32_t frame;
    } cases[] = {{1.0f, 3},  {0.75f, 3}, {0.74f, 2}, {0.5f, 2}, {0.25f, 1},
                 {0.24f, 0}, {0.0f, 0},  {-0.5f, 0}, {3.0f, 3}};
    for (const auto& c : cases)
        EXPECT_EQ(CTimerFireTask::FrameForTimeLeft(c.remaining, 1.0f, 4), c.frame) << c.remaining << " s left";
    EXPECT_EQ(CTimerFireTask::FrameForTimeLeft(0.5f, 0.0f, 4), 0) << "no delay: about to fire";
    EXPECT_EQ(CTimerFireTask::FrameForTimeLeft(0.5f, 1.0f, 0), -1) << "no frames";
}

TEST_F(TimerFireTaskTest, ACloneStartsWithAllItsLoopsAndTheWaitOfItsPrototype)
{
    CTimerFireTask prototype;
    prototype.m_TimeDelay = 3.0f;
    prototype.m_InitialTime = 1.5f;
    prototype.m_bLoops = true;
    prototype.m_NumLoops = 4;
    prototype.m_LoopsLeft = 1;
    prototype.m_TaskType = 7;
    prototype.m_FireDirection = CVec2(1.0f, 0.0f);
    tWeaponTaskPtr made = prototype.CloneInto(&world.world.side.tasks->GetPool());
    const auto& clone = static_cast<const CTimerFireTask&>(*made);
    EXPECT_FLOAT_EQ(clone.m_TimeDelay, 3.0f);
    EXPECT_FLOAT_EQ(clone.m_InitialTime, 1.5f);
    EXPECT_TRUE(clone.m_bLoops);
    EXPECT_EQ(clone.m_NumLoops, 4);
    EXPECT_EQ(clone.m_LoopsLeft, 4);
    EXPECT_EQ(clone.m_TaskType, 7u);
    EXPECT_EQ(clone.m_FireDirection, CVec2()) << "the aim is the firing's own";
}
