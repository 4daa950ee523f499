#pragma once

#include <array>
#include <deque>

#include "Framework/NewFramework/Graphics/Objects/BasePositionableObject.h"
#include "Framework/NewFramework/Math/Types/Vec2.h"

class CSprite;
class CTransitions;

// One collected item flying to its counter: it may pop in where it appears, hop three times
// toward the start of its flight, fly along a curve to the counter, then fade out growing. The
// node moves and scales; the item's sprite is its child.
class CCollectResourceAnimation : public CBasePositionableObject
{
public:
    enum ePhase
    {
        PHASE_APPEAR = 0,
        PHASE_HOP = 1,
        PHASE_FLIGHT = 2,
        PHASE_FINISH = 3,
        PHASE_REST = 4
    };

    // flightPoints gives Q0 to Q3 of the flight; without the hop the flight starts at start.
    CCollectResourceAnimation(CTransitions* transitions, CSprite* sprite, CVec2 start, const CVec2* flightPoints,
                              bool hop, bool popIn);
    ~CCollectResourceAnimation() override;

    // Back to the first phase, every tween paused at its start.
    void Reset();
    // The current phase is done: the next one follows.
    void AdvanceState();
    void Play() { m_bPlaying = true; }
    // Freezes the item where it is.
    void Pause();
    void Process(const SGameTime& time) override;

    bool IsPlaying() const { return m_bPlaying; }
    int GetPhase() const { return m_Phases.empty() ? PHASE_REST : m_Phases.front(); }
    CSprite* GetSprite() const { return m_pSprite; }
    const std::array<CVec2, 4>& GetFlightPoints() const { return m_Flight; }
    // The point of the cubic curve at t, by repeated linear mixing.
    static CVec2 CubicPoint(const std::array<CVec2, 4>& points, float t);

private:
    int TweenOf(int phase) const;

    CTransitions* m_pTransitions = nullptr;
    CSprite* m_pSprite = nullptr; // child of the node
    std::deque<int> m_Phases;     // the front is the current phase
    CVec2 m_Start;
    float m_fScaleFactor = 1.0f;
    int m_AppearTween = -1;
    int m_HopTween = -1;
    int m_FlightTween = -1;
    int m_FinishTween = -1;
    std::array<CVec2, 4> m_Flight{};
    std::array<std::array<CVec2, 4>, 3> m_Hops{};
    bool m_bPlaying = false;
};
