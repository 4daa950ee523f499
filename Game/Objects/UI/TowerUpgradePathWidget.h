#pragma once

#include "Framework/NewFramework/Graphics/Objects/BasePositionableObject.h"

class CBaseTower;
class CGameSystemPointers;
class CSpriteButton;
struct SGameTime;
struct STowerInfo;

// What the tower menu asks of an upgrade path widget, whatever layout the widget has: show the
// tower's tiers and a state, take the frame's input and bound keys. The purchase is the menu's.
class CTowerUpgradePathWidget : public CBasePositionableObject
{
public:
    enum eUpgradeAvailability : unsigned int
    {
        UPGRADE_AVAILABLE = 0,
        UPGRADE_CANT_AFFORD = 1,
        UPGRADE_PATH_CLOSED = 3,
        UPGRADE_LOCKED = 4,
        UPGRADE_XP_TO_UNLOCK = 5,
        UPGRADE_MAX = 6,
    };
    static constexpr unsigned kTierCount = 4;

    // Remembers the tower and shows its bought tiers on the path.
    virtual void Refresh(CBaseTower* tower) = 0;
    // Draws one state; needs a tower given to Refresh first.
    virtual void SetAvailability(unsigned int state) = 0;
    virtual void Input(const SGameTime& time) = 0;
    // A bound key acts as a press of the button; true when it did.
    virtual bool ActOnKeyPress(unsigned int key) = 0;
    virtual CSpriteButton* GetButton() const = 0;

    // The price of the path's next tier at the side's round; 0 past the last tier or without a
    // tower, definition or rules.
    static unsigned int PriceOfNextTier(const CGameSystemPointers* pointers, CBaseTower* tower, STowerInfo* info,
                                        unsigned int path);
};
