#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Framework/NewFramework/Graphics/Objects/BaseScrollerItem.h"
#include "Game/Objects/UserInterface/ShopCardTweens.h"

class CCompoundSprite;
class CSprite;
class CSpriteButton;
class CTransitions;

// The decal shop's scroller item of one decal's card. After a purchase or a switch it plays the
// card's controls and preview out, has the screen relabel the card (m_OnRefresh), and pops them
// back in. The nodes are the card face's, owned by the scene tree; the item owns its tweens.
// Main thread only.
class CDecalShopItem : public CBaseScrollerItem
{
public:
    enum eRefreshState : int32_t
    {
        REFRESH_IDLE = 0,
        REFRESH_OUT = 1,
        REFRESH_IN = 2,
    };

    CDecalShopItem(const std::string& name, CSprite* decalSprite, unsigned int cost, std::string purchaseID,
                   bool limitedEdition, CTransitions* transitions);
    // Deletes the tweens still running.
    ~CDecalShopItem() override;

    // Plays the card out from idle; during the in animation it asks for one more refresh after it;
    // during the out animation it does nothing.
    void RefreshOut();
    // Pops the card back in; only from the out state, and only this item's Process calls it.
    void RefreshIn();

    // Drives the tweens and hands over from out to in.
    void Process(const SGameTime& time) override;
    // Only while the scroller marks the item in view.
    void Draw(bool drawChildren) override;

    std::string m_Name;
    std::string m_PurchaseID;
    uint32_t m_Cost = 0;
    bool m_bLimitedEdition = false;
    CSprite* m_pDecalSprite = nullptr;
    CBasePositionableObject* m_pLimitedTimeText = nullptr;
    int32_t m_eRefreshState = REFRESH_IDLE;
    CTransitions* m_pTransitions = nullptr;
    CBasePositionableObject* m_pQuibDecals = nullptr;
    std::vector<CBasePositionableObject*> m_Panels;
    ShopCardTweens::tTweens m_ActiveTweens;
    std::function<void(CDecalShopItem*)> m_OnRefresh;
    float m_fFullScale = 0.75f; // 1 while the decal is the one applied
    CCompoundSprite* m_pFlare = nullptr;
    CBasePositionableObject* m_pAppliedTick = nullptr;
    bool m_JustBought = false;
    CSpriteButton* m_pFaceButton = nullptr;
    bool m_bRefreshPending = false;
};
