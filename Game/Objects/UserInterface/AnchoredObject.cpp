#include "Game/Objects/UserInterface/AnchoredObject.h"

CAnchoredObject::CAnchoredObject()
{
    PlaceAtAnchor();
}

CAnchoredObject::CAnchoredObject(unsigned char anchors, const CVec2& offset) : m_anchoredPosition(anchors, offset)
{
    PlaceAtAnchor();
}

CAnchoredObject::CAnchoredObject(const AnchoredPosition& position) : m_anchoredPosition(position)
{
    PlaceAtAnchor();
}

void CAnchoredObject::Process(const SGameTime& /*time*/)
{
    PlaceAtAnchor();
}

void CAnchoredObject::PlaceAtAnchor()
{
    SetXY(static_cast<float>(m_anchoredPosition.m_x), static_cast<float>(m_anchoredPosition.m_y));
}
