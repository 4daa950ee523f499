#pragma once

#include "Framework/NewFramework/Graphics/Objects/BasePositionableObject.h"

// A bar node whose X scale eases up toward a target fraction at a fixed speed and drops to a lower
// target at once, so a lives bar shows losses immediately and gains over time. Owners write the
// target directly.
class CScaledBar : public CBasePositionableObject
{
public:
    // Target 1, scale 1.
    explicit CScaledBar(float speed);
    ~CScaledBar() override;

    // Grows the X scale by speed × frame time, never past the target; a lower target is taken at once.
    void Process(const SGameTime& time) override;

    float m_fTarget = 1.0f; // the X scale to reach
    float m_fSpeed;         // scale units per second
};
