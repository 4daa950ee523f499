#pragma once

#include "Framework/NewFramework/Graphics/Objects/BasePositionableObject.h"
#include "Framework/NewFramework/Math/Types/AnchoredPosition.h"

// A node that keeps itself at a position anchored to an edge, a corner or the centre of the
// window, re-placed every frame so it follows changes of the window's shape.
class CAnchoredObject : public CBasePositionableObject
{
public:
    CAnchoredObject();
    CAnchoredObject(unsigned char anchors, const CVec2& offset);
    explicit CAnchoredObject(const AnchoredPosition& position);

    void Process(const SGameTime& time) override;

    const AnchoredPosition& GetAnchoredPosition() const { return m_anchoredPosition; }
    // A new anchor, for a node whose offset depends on what it holds.
    void SetAnchoredPosition(const AnchoredPosition& position)
    {
        m_anchoredPosition = position;
        PlaceAtAnchor();
    }

private:
    void PlaceAtAnchor();

    AnchoredPosition m_anchoredPosition;
};
