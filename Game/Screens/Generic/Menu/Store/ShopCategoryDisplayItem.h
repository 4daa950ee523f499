#pragma once

#include <cstdint>
#include <string>

#include "Framework/NewFramework/Graphics/Lists/UIListItem.h"

class CCompoundSprite;
class CCompoundSpriteButton;
class CFontManager;
class CGameSystemPointers;
class CSprite;
class CTextureManager;
class IButtonDelegate;
struct SStoreCategory;

// One tile of the store's category list: a card button that opens a category, or the club card
// that sells or shows the club membership. It wears a sale banner in its top-left corner and
// multiplier badges down its top-right corner. Every sash hangs under the card button; the row
// owns its children through the scene tree. Main thread only.
class CShopCategoryDisplayItem : public CUIListItem
{
public:
    // Multiplier badge kinds, as bits.
    enum eSashFlags : uint32_t
    {
        SASH_ENERGY = 0x1,
        SASH_MEDALLIONS = 0x2,
        SASH_AD_REWARDS = 0x4, // the badge goes into the advert-reward slot, replacing its badge
    };

    explicit CShopCategoryDisplayItem(CVec2 size);
    // Deletes the card and every sash.
    ~CShopCategoryDisplayItem() override;

    // The card of a category, its button named with the category id.
    static CShopCategoryDisplayItem* Create(SStoreCategory* category, IButtonDelegate* delegate,
                                            CGameSystemPointers* pointers);
    // The club card: the membership's perks for a member, else the offer (a sale item when a sale
    // event names the offer's replacement), its button named "Buy_" + the product shown.
    static CShopCategoryDisplayItem* CreateClubEntry(const std::string& productId, IButtonDelegate* delegate,
                                                     CGameSystemPointers* pointers);

    // The sale banner, replacing an earlier one.
    void AttachSaleSash(CTextureManager* textures);
    // A multiplier badge ("x<multiplier>", doubled with the club's "CLUB\nBONUS!" for a member's
    // medallion badge).
    void AttachMultiplierSash(uint32_t flags, CTextureManager* textures, CFontManager* fonts, int32_t multiplier,
                              bool club);

    SStoreCategory* GetCategory() const { return m_pCategory; }
    CCompoundSpriteButton* GetCardButton() const { return m_pCardButton; }
    CSprite* GetSaleSash() const { return m_pSaleSash; }
    CCompoundSprite* GetEnergySash() const { return m_pEnergySash; }
    CCompoundSprite* GetMedallionSash() const { return m_pMedallionSash; }
    CCompoundSprite* GetAdRewardSash() const { return m_pAdRewardSash; }

private:
    // The row around a card button made from the layout, at the origin, reporting to the delegate.
    static CShopCategoryDisplayItem* MakeRow(const std::string& layout, const std::string& buttonName,
                                             IButtonDelegate* delegate, CGameSystemPointers* pointers);
    // A badge layout placed d steps down the card's top-right corner.
    CCompoundSprite* MakeBadge(CTextureManager* textures, const std::string& layout, int depth);

    SStoreCategory* m_pCategory = nullptr; // null on the club card
    CCompoundSpriteButton* m_pCardButton = nullptr;
    CSprite* m_pSaleSash = nullptr;
    CCompoundSprite* m_pEnergySash = nullptr;
    CCompoundSprite* m_pMedallionSash = nullptr;
    CCompoundSprite* m_pAdRewardSash = nullptr;
};
