#pragma once

#include "Framework/NewFramework/Graphics/Objects/BasePositionableObject.h"

// The scene node that shows one battle card. So far the node the HUD's card effects move.
class CBattleCardDisplayItem : public CBasePositionableObject
{
public:
    CBattleCardDisplayItem() = default;
};
