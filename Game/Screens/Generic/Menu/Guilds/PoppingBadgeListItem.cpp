#include "Game/Screens/Generic/Menu/Guilds/PoppingBadgeListItem.h"

#include "Game/Objects/UserInterface/PoppingObject.h"

CPoppingBadgeListItem::CPoppingBadgeListItem(CVec2 cellSize, CGameSystemPointers* pointers,
                                             const NBadges::SBadgeWinData& badge)
    : CUIListItem(cellSize), m_Badge(badge)
{
    // Hidden until the strip opens.
    m_pPoppingNode = AddChild(
        std::make_unique<CPoppingObject>(pointers, POPPED_OUT, TRANSITION_BACK_OUT, TRANSITION_QUAD_OUT, 0.2f));
}

CPoppingBadgeListItem::~CPoppingBadgeListItem() = default;
