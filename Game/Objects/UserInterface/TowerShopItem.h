#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "Framework/NewFramework/Graphics/Objects/BaseScrollerItem.h"

class CBasePositionableObject;
class CCompoundSprite;
class CGameSystemPointers;
class CSpriteChangeButton;
class CTexture;
class CTextureManager;
class CTransitions;
struct STowerInfo;

// The tower shop's scroller item of one tower's card. After a purchase it plays the card's
// contents out, has the screen rebuild the face (m_OnRefresh), and pops the new contents in with
// a flare and sparkles. Built without a tower it carries the free-medallions card and keeps that
// card's face in step with whether a rewarded advert can be shown.
//
// The groups and the flare are nodes of the card face owned by the scene tree; the screen fills
// and clears them. The item owns its tweens. Main thread only.
class CTowerShopItem : public CBaseScrollerItem
{
public:
    enum eRefreshState : int32_t
    {
        REFRESH_IDLE = 0,
        REFRESH_OUT = 1,
        REFRESH_IN = 2,
    };

    CTowerShopItem(unsigned long long towerType, STowerInfo* towerInfo, CTexture* texture,
                   CTextureManager* textureManager, CTransitions* transitions, CGameSystemPointers* pointers);
    // Deletes the tweens still running.
    ~CTowerShopItem() override;

    // Plays the face out; only from idle, so a refresh under way is never restarted.
    void RefreshOut();
    // Pops the new face in; only from the out state, and only this item's Process calls it.
    void RefreshIn();

    // Drives the pop tweens, hands over from out to in, hides a finished flare and turns the
    // free-medallions card to the face that matches the adverts.
    void Process(const SGameTime& time) override;
    // Only while the scroller marks the item in view.
    void Draw(bool drawChildren) override;

    unsigned long long m_TowerType = 0; // 0 on the free-medallions card
    std::string m_ProductID;            // the one-use tower's catalogue product; empty otherwise
    STowerInfo* m_pTowerInfo = nullptr;
    CTexture* m_pTexture = nullptr; // kept for the screen
    int32_t m_eRefreshState = REFRESH_IDLE;
    CTextureManager* m_pTextureManager = nullptr;
    CTransitions* m_pTransitions = nullptr;
    CCompoundSprite* m_pFlare = nullptr;
    std::vector<std::pair<int, CBasePositionableObject*>> m_ActiveTweens; // tween id, the node it scales
    std::vector<CBasePositionableObject*> m_TitleLetters;
    CBasePositionableObject* m_pCellRecess = nullptr;
    std::vector<CBasePositionableObject*> m_LitCells;
    std::vector<CBasePositionableObject*> m_Panels; // leave first, arrive last
    std::function<void(CTowerShopItem*)> m_OnRefresh;
    CSpriteChangeButton* m_pFreeMedallionsButton = nullptr;
    CGameSystemPointers* m_pGameSystemPointers = nullptr;

private:
    // A tween on the node's scale: hold `from` for the delay, then move to `to`.
    void AddScaleTween(CBasePositionableObject* node, float from, float to, float delay, float duration, int easing);
    // Delays 0.05·(k mod 5) + base for each letter, in a random order.
    std::vector<float> ShuffledLetterDelays(float base) const;
    // A burst of sparkles on the lit cell, fired once its pop has ended.
    void AttachSparkles(CBasePositionableObject* cell, float delay);
    void UpdateFreeMedallionsFace();
};

// Sets the disabled state of every button in the subtree (when it differs), except the buttons
// named "TowerCard"; a null node does nothing.
void SetDisabled_r(CBasePositionableObject* node, bool disabled);
