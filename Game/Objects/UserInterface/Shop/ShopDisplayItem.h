#pragma once

#include <memory>
#include <string>

#include "Framework/NewFramework/Graphics/Objects/BaseScrollerItem.h"

class CAssetBag;
class CBasePositionableObject;
class CCompoundSprite;
class CFlipCard;
class CFont;
class CFontManager;
class CGameSystemPointers;
class CTextureManager;
class CSpriteChangeButton;
class CTextObject;
class IButtonDelegate;
struct SItemCostData;

// The kinds of multiplier sash, tested as bits.
enum eMultiplierSashType : int32_t
{
    MULTIPLIER_SASH_ENERGY = 1,
    MULTIPLIER_SASH_MEDALLIONS = 2
};

// The store's card of one catalogue record, an item of the store list's scroller: a two-sided flip
// card whose front offers the record and whose back shows it bought or, for cosmetics, switches
// it on and off. The store tells the buttons apart by their names ("Buy_…", "Toggle_…").
class CShopDisplayItem : public CBaseScrollerItem
{
public:
    // Keeps both; builds no sides.
    CShopDisplayItem(CGameSystemPointers* pointers, const SItemCostData* item);
    ~CShopDisplayItem() override;

    // --- Builders ---
    // The standard card of a record.
    static CShopDisplayItem* BuildFromInfo(const SItemCostData* item, CGameSystemPointers* pointers,
                                           IButtonDelegate* delegate);
    // One side of the standard card: the offer, or the bought back; fills the card's members.
    static CBasePositionableObject* CreateItemSide(CGameSystemPointers* pointers, const SItemCostData* item,
                                                   CShopDisplayItem* card, bool back);
    // The flip cards of skin, decal, one-use tower and profile-skin records, attached to the card;
    // null for a skin missing from its list.
    static CFlipCard* CreateSkinCard(CGameSystemPointers* pointers, IButtonDelegate* delegate,
                                     const SItemCostData* item, CShopDisplayItem* card, bool preview);
    static CFlipCard* CreateDecalCard(CGameSystemPointers* pointers, IButtonDelegate* delegate,
                                      const SItemCostData* item, CShopDisplayItem* card, bool preview);
    static CFlipCard* CreateInventoryCard(CGameSystemPointers* pointers, IButtonDelegate* delegate,
                                          const SItemCostData* item, CShopDisplayItem* card, bool preview);
    static CFlipCard* CreateProfileSkinCard(CGameSystemPointers* pointers, IButtonDelegate* delegate,
                                            const SItemCostData* item, CShopDisplayItem* card, bool preview);

    // Marks the sheet and fonts every card draws with in use in the card's asset bag, so they stay
    // loaded while the card lives.
    void RegisterCoreAssets();

    // --- What the store drives ---
    // "ON" / "OFF" and the hint on a toggle, and the active tick.
    void SetActive(bool active);
    // The buy button is disabled once bought; a toggle is enabled once owned.
    void SetPurchased(bool purchased);
    // The count text, through the count format ("owned: %lli" when none is set).
    void SetCount(long long count);
    void SetCountText(const std::string& format);
    // Plays the purchase flare once from its start.
    void PlayFlare();
    // The standard card's front title, tag line and description (null on other cards, and without one).
    CTextObject* GetTitleText() const { return m_pTitleText; }
    CTextObject* GetTaglineText() const { return m_pTaglineText; }
    CTextObject* GetDescriptionText() const { return m_pDescriptionText; }

    const SItemCostData* GetItemData() const { return m_pItemData; }

    // Drawn only while the scroller shows it.
    void Draw(bool drawChildren) override;

    CGameSystemPointers* m_pPointers = nullptr;
    const SItemCostData* m_pItemData = nullptr; // outlives the card
    std::shared_ptr<CAssetBag> m_AssetBag;
    CFlipCard* m_pFlipCard = nullptr;
    CCompoundSprite* m_pFlare = nullptr;
    CSpriteChangeButton* m_pBuyButton = nullptr;
    CTextObject* m_pStatusText = nullptr;
    std::string m_CountFormat;
    CTextObject* m_pCountText = nullptr;
    CTextObject* m_pTitleText = nullptr;       // the front's title, below the card
    CTextObject* m_pTaglineText = nullptr;     // the front's tag line; null without one
    CTextObject* m_pDescriptionText = nullptr; // the front's description; null without one
    bool m_bFadeCount = false;
    CBasePositionableObject* m_pActiveTick = nullptr;
    CSpriteChangeButton* m_pToggleButton = nullptr;
    CTextObject* m_pToggleStateText = nullptr;
    CTextObject* m_pToggleHintText = nullptr;
    CBasePositionableObject* m_pMedallionSash = nullptr;
    CBasePositionableObject* m_pEnergySash = nullptr;
};

// --- Decorations that several card kinds share ---
// The looping limited-time mark; each one made starts a tenth of a second behind the one before,
// so marks side by side run out of step.
CCompoundSprite* CreateLimitedEditionSprite(CTextureManager* textures);
// Marks made from now on start again at time 0 (tests).
void ResetLimitedEditionStartTime();
// The "Special Offer" banner, attached to the parent; answers the banner.
CBasePositionableObject* AttachSaleBanner(CBasePositionableObject* parent, const std::shared_ptr<CFont>& font,
                                          CTextureManager* textures);
// The boost badge "x<multiplier>" of energy or medallions (a member's medallion badge says
// "CLUB\nBONUS!" too); null for any other kind. The caller owns it.
CBasePositionableObject* CreateMultiplierSash(eMultiplierSashType kind, int multiplier, bool clubMember,
                                              CTextureManager* textures, CFontManager* fonts);
