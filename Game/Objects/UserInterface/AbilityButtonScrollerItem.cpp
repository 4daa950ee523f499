#include "Game/Objects/UserInterface/AbilityButtonScrollerItem.h"

CAbilityButtonScrollerItem::~CAbilityButtonScrollerItem()
{
    DeleteChildren();
}

void CAbilityButtonScrollerItem::Draw(bool children)
{
    UpdateTransform(false);
    if (m_bInView)
        CBaseScrollerItem::Draw(children);
}
