#pragma once

#include <cstdint>

#include "Framework/NewFramework/BaseApplication/BasePointers.h"
#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/Graphics/Lists/UIList.h"
#include "Framework/NewFramework/Graphics/Lists/UIListItem.h"
#include "Framework/NewFramework/IO/Input.h"
#include "Framework/NewFramework/Math/Transitions/Transitions.h"
#include "Framework/NewFramework/Platform/Clock.h"
#include "tests/Support/ScopedClock.h"

// Engine services for a list driven by scripted touches: a manual clock stamps the touches, the
// input state holds them, and the transition table is the shared one a screen manager advances.
// Frame() runs what a screen's frame runs for a list, at 60 frames a second.
class CListTestServices
{
public:
    static constexpr float kFrameSeconds = 1.0f / 60.0f;

    CListTestServices()
    {
        pointers.m_pInput = &input;
        pointers.m_pTransitions = &transitions;
        time.fDeltaTime = kFrameSeconds;
    }
    CListTestServices(const CListTestServices&) = delete;
    CListTestServices& operator=(const CListTestServices&) = delete;

    // A finger in slot 0.
    void Press(CVec2 p) { input.SetFirstTouch(0, p.x, p.y, Finger(), POINTER_NONE, 1.0f); }
    void Move(CVec2 p) { input.SetContinuedTouch(0, p.x, p.y, Finger(), POINTER_NONE, 1.0f); }
    void Release(CVec2 p) { input.SetReleasedTouch(0, p.x, p.y, Finger(), POINTER_NONE); }
    // The mouse, moving with no button down; it takes slot 0 when it comes first.
    void Hover(CVec2 p) { input.SetContinuedTouch(0, p.x, p.y, Mouse(), POINTER_MOUSE, 1.0f); }
    void Wheel(float delta) { input.MouseWheelScrolled(delta); }

    // The table advances, the list takes input and is processed, the input's frame ends and the
    // clock moves on, so the next touch sample has a new time stamp.
    void Frame(CUIList& list)
    {
        transitions.ProcessTransitions(time.fDeltaTime);
        list.Input(time, true);
        list.Process_r(time);
        input.EndOfFrame();
        clock.Advance(time.fDeltaTime);
        time.dTotalTime += time.fDeltaTime;
    }
    void Frames(CUIList& list, int count)
    {
        for (int i = 0; i < count; ++i)
            Frame(list);
    }

    CManualClock clock{100.0};
    CScopedClock scopedClock{clock};
    CInput input;
    CTransitions transitions;
    IBasePointers pointers;
    SGameTime time;

private:
    static void* Finger() { return reinterpret_cast<void*>(uintptr_t{1}); }
    static void* Mouse() { return reinterpret_cast<void*>(uintptr_t{0xFF}); }
};

// Fills the list with plain items of its cell size.
inline void AddItems(CUIList& list, int count)
{
    for (int i = 0; i < count; ++i)
        list.AddItem(new CUIListItem(list.m_vCellSize));
}
