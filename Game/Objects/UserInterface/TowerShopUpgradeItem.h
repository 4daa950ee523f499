#pragma once

#include <cstdint>

#include "Framework/NewFramework/Graphics/Objects/BaseScrollerItem.h"

class CFlipCard;
class CTowerShopItem;

// The scroller item of one upgrade-tier card in the tower shop. Cards that scroll past the upgrade
// scroller's sides are cut off there.
class CTowerShopUpgradeItem : public CBaseScrollerItem
{
public:
    CTowerShopUpgradeItem(const uint32_t& tier, CFlipCard* card, CTowerShopItem* towerItem);
    ~CTowerShopUpgradeItem() override;

    // Nothing: the card animates itself.
    void Process(const SGameTime& time) override;
    // While in view, drawn under a scissor of the parent scroller's width and the screen's height.
    void Draw(bool drawChildren) override;

    CFlipCard* m_pCard = nullptr;
    uint32_t m_Tier = 0;
    CTowerShopItem* m_pTowerItem = nullptr;
};
