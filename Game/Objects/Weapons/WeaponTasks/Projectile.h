#pragma once

#include <cstdint>

#include "Framework/NewFramework/Math/Types/Vec2.h"

class CQuib;

// A projectile in flight, as the quib manager's collision test sees it. So far it holds the
// values the test reads and reacts to a touched quib by counting down its pierce.
class CProjectile
{
public:
    enum eCollisionType : uint32_t
    {
        Collision_Once = 1,
        Collision_Continual = 2,
        Collision_None = 4,
    };

    virtual ~CProjectile() = default;

    // The reaction to a touched quib; so far it uses one pierce.
    virtual void OnCollision(CQuib* /*quib*/)
    {
        if (m_RemainingPierce > 0)
            --m_RemainingPierce;
    }
    // Whether the projectile hit the quib or one of the blimps it descends from.
    virtual bool HaveHitQuibPreviously(const CQuib* /*quib*/) const { return false; }
    // Whether the projectile may hit camouflaged quibs.
    virtual bool CanHitCamo() const { return m_bCanHitCamo; }

    CVec2 m_Position;
    CVec2 m_PreviousPosition;
    float m_Radius = 0.0f;
    bool m_bFinished = false;
    int32_t m_RemainingPierce = 1;
    uint32_t m_CollisionType = Collision_Once;
    uint32_t m_Id = 0;
    bool m_bCollidesOnlyWithTarget = false;
    CQuib* m_pTarget = nullptr; // not owned
    uint64_t m_IgnoreStatusEffects = 0;
    bool m_bCanHitCamo = false;
};
