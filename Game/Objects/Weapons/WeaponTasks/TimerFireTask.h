#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Framework/NewFramework/Math/Types/Vec2.h"
#include "Game/Objects/Weapons/WeaponTasks/WeaponTask.h"

class CSprite;
struct SCompoundSprite;
struct SSpriteInfo;

// A fuse: fired at a point, it waits InitialTime seconds and then fires its children from where it
// stands; with Loops it re-arms for TimeDelay seconds, NumLoops more times. While it waits it shows
// the countdown, either as frames of SpriteList or as a compound sprite following the elapsed time.
class CTimerFireTask : public CWeaponTask
{
public:
    // What the countdown display is.
    enum eSpriteKind : int32_t
    {
        eSpriteKind_Frames = 0,
        eSpriteKind_Compound = 1,
    };

    CTimerFireTask();
    // The definition and the wait of the source, with a display of its own and no aim yet.
    CTimerFireTask(const CTimerFireTask& other);
    ~CTimerFireTask() override;

    // A copy with loopsLeft back at NumLoops.
    tWeaponTaskPtr CloneInto(CWeaponTaskPool* pool) const override;
    // Moves the task to position and runs the countdown at once, so a wait of 0 or less fires
    // here. The target is not kept.
    void FireAt(CQuib* target, CVec2 position, CVec2 direction) override;
    void Process(const SGameTime& time) override;
    using CWeaponTask::Draw;
    void Draw() override;
    CQuib** GetTargetPointer() override { return &m_pTarget; }
    // Shows the countdown with a compound sprite of that layout from now on (null: nothing shown).
    virtual void LoadCompoundSprite(SCompoundSprite* definition);

    // The index of the frame of n shown with `remaining` of `delay` left: the last while the wait
    // is full, the first just before firing; -1 without frames.
    static int32_t FrameForTimeLeft(float remaining, float delay, size_t frameCount);

    // "SpriteList": countdown frames (not owned), shared by the prototype and its copies, which
    // are made at every firing.
    std::shared_ptr<const std::vector<SSpriteInfo*>> m_pSpriteList;
    float m_TimeDelay = 1.0f;   // "TimeDelay": each re-armed wait
    float m_InitialTime = 0.0f; // "InitialTime": what is left of the current wait
    CVec2 m_FireDirection;      // handed to the children
    CQuib* m_pTarget = nullptr; // nothing fills it: the children get no target
    int32_t m_CurrentFrame = -1;
    int32_t m_SpriteKind = eSpriteKind_Frames;
    bool m_bLoops = false;   // "Loops"
    int32_t m_NumLoops = 0;  // "NumLoops"
    int32_t m_LoopsLeft = 0; // re-armings still allowed

private:
    // Counts the wait down by dt and fires when it has run out.
    void Countdown(float dt);
    // Builds the children and fires each from here.
    void FireChildren();

    // The countdown display; made only when there is something to show, so a fuse without
    // graphics costs no allocation.
    std::unique_ptr<CSprite> m_pSprite;
};
