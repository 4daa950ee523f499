#pragma once

#include "Framework/NewFramework/Graphics/Objects/BasePositionableObject.h"

// A node that clips what its children draw to a rectangle. Owners write the size and the two
// flags directly.
class CScissorObject : public CBasePositionableObject
{
public:
    CScissorObject(const CVec2& clipPosition, const CVec2& clipSize);

    // Clips (when enabled), then draws as a node with its children whatever the argument.
    void Draw(bool drawChildren) override;

    CVec2 m_vClipPosition;
    CVec2 m_vClipSize; // never scaled
    bool m_bEnabled = true;
    bool m_bRelative = false; // the clip position is relative to the node's world origin
};
