#pragma once

#include <functional>

// Sending a set again and again while its button is held: after a first hold of 0.8 s, once
// every 0.05 s (at most once per frame), for as long as the send goes through. The click that
// ends the hold on the button is the sending screen's own.
class CQuibSendRepeater
{
public:
    static constexpr float kHoldBeforeRepeat = 0.8f;
    static constexpr float kRepeatInterval = 0.05f;

    // The button is held (holding starts only for a repeatable set), or released or left.
    void Hold(bool repeatable) { m_bHolding = repeatable; }
    void Release() { m_bHolding = false; }

    // One frame. send answers whether the set was sent; a refused send (the set is no longer
    // available, or cannot be paid) ends the hold. A dragged scroller ends it too.
    void Advance(float delta, bool scrollerDragged, const std::function<bool()>& send)
    {
        if (scrollerDragged)
            m_bHolding = false;
        if (m_bHolding != m_bWasHolding)
        {
            m_HoldTime = m_bHolding ? 0.0f : -1.0f;
            m_RepeatTime = m_HoldTime;
            m_bWasHolding = m_bHolding;
        }
        if (!m_bHolding)
            return;
        m_HoldTime += delta;
        if (m_HoldTime < kHoldBeforeRepeat)
            return;
        m_RepeatTime += delta;
        if (m_RepeatTime < kRepeatInterval)
            return;
        m_RepeatTime = 0.0f;
        if (!send())
            m_bHolding = false;
    }

    bool IsHolding() const { return m_bHolding; }
    float GetHoldTime() const { return m_HoldTime; }

private:
    bool m_bWasHolding = false;
    bool m_bHolding = false;
    float m_HoldTime = -1.0f;
    float m_RepeatTime = -1.0f;
};
