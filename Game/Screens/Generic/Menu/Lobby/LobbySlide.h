#pragma once

#include <algorithm>

#include "Framework/NewFramework/Math/Transitions/TransitionFunctions.h"

struct SLobbyModuleData;

// One eased slide of the lobby's panels or a step's own panel: a value from one end to the other
// over a duration with quadratic ease-in-out, advanced by frame time.
class CLobbySlide
{
public:
    static constexpr float kPanelSeconds = 0.5f;

    CLobbySlide() = default;
    CLobbySlide(float from, float to, float seconds) : m_fFrom(from), m_fTo(to), m_fSeconds(seconds), m_bActive(true) {}

    // Moves on by the frame time; true once the slide has ended.
    bool Advance(float dt)
    {
        if (!m_bActive)
            return true;
        m_fElapsed = std::min(m_fSeconds, m_fElapsed + std::max(0.0f, dt));
        return HasEnded();
    }
    float GetValue() const
    {
        if (m_fSeconds <= 0.0f || m_fElapsed >= m_fSeconds)
            return m_fTo;
        return QuadraticEaseInOut(m_fElapsed, m_fFrom, m_fTo - m_fFrom, m_fSeconds);
    }
    bool IsActive() const { return m_bActive; }
    bool HasEnded() const { return !m_bActive || m_fElapsed >= m_fSeconds; }
    void Stop() { m_bActive = false; }

private:
    float m_fFrom = 0.0f;
    float m_fTo = 0.0f;
    float m_fSeconds = 0.0f;
    float m_fElapsed = 0.0f;
    bool m_bActive = false;
};

// Places the four lobby panels for a slide value: 0 on screen, 1 a whole screen away.
void PlaceLobbyPanels(const SLobbyModuleData& data, float value);
