#pragma once

#include "Framework/NewFramework/Graphics/Lists/UIListItem.h"
#include "Game/Objects/Profile/Badges/BadgeWinData.h"

class CColouredButton;
class CCompoundSprite;
class CGameSystemPointers;
class CPoppingObject;

// One choice of the clan options' minimum-badge strip: the badge's picture under a node that
// pops in when the strip opens, a highlight for the chosen badge and a clear button over it.
class CPoppingBadgeListItem : public CUIListItem
{
public:
    CPoppingBadgeListItem(CVec2 cellSize, CGameSystemPointers* pointers, const NBadges::SBadgeWinData& badge);
    ~CPoppingBadgeListItem() override;

    CPoppingObject* m_pPoppingNode = nullptr; // a child
    NBadges::SBadgeWinData m_Badge;
    CCompoundSprite* m_pHighlight = nullptr; // under the popping node; null until set
    CColouredButton* m_pSelectButton = nullptr;
};
