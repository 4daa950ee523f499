#pragma once

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Framework/NewFramework/BaseApplication/ScreenData.h"
#include "Framework/NewFramework/Math/Types/Vec2.h"
#include "Game/Managers/PremiumItemsManager.h"
#include "Game/Screens/QuibsBaseScreen.h"
#include "Game/Utilities/TagMask.h"

class CBasePositionableObject;
class CProfileSkinDataList;
class CProjectileSkinDataList;
class CShopDisplayList;
class CTextObject;
class CUIList;

// The store's item tags: the tag at position j (from 1) of the list is the bit 1 << (j - 1).
namespace StoreTags
{
enum eStoreTag : uint64_t
{
    AD = 0x1,
    IAP = 0x2,
    CLUB = 0x4,
    MEDALLIONS = 0x8,
    ENERGY = 0x10,
    TOGGLE = 0x20,
    INVENTORY = 0x40,
    TOWER = 0x80,
    QUIB = 0x100,
    SPECIAL = 0x200,
    CLAN = 0x400,
    PACK = 0x800,
    COSMETIC = 0x1000,
    SKIN = 0x2000,
    CHAT = 0x4000,
    DECAL = 0x8000,
    PROFILE = 0x10000,
    POWERS = 0x20000,
    ALL = 0x40000,
};
} // namespace StoreTags

// What the store is opened with: where it returns to, and which items it lists.
struct SStoreScreenData : public IScreenData
{
    std::string m_sItem; // the item to show first; empty for none
    std::string m_sReturnScreen;
    // When the store closes, the main menu goes back to this sub-menu (empty: its top level).
    std::string m_sReturnSubMenu;
    // Include, a second word, exclude.
    uint64_t m_TagFilter[3] = {0, 0, StoreTags::ALL};
    // The items to list, by name; empty for every item the filter selects.
    std::vector<std::string> m_Items;
};

// One tile of the store's category page.
struct SStoreCategory
{
    std::string m_DisplayName;
    std::string m_CategoryId; // also the name of the tile's button
    std::string m_IconFile;   // a layout under "Assets/JSON/UILayout/Store/"
    float m_fIconScale = 1.0f;
    bool m_bAnimated = false;
    NTags::SFilter m_Filter;
};

// The store. It builds its own working set of item records (the catalogue's copies, skins,
// profile skins and decals), files the visible ones with its card row, shows its categories as
// tiles with their sale and boost sashes, and counts down the limited-time offer of the card in
// the middle of the row. On the back key it hands the main menu its return sub-menu and unloads
// itself; nothing can be bought here yet.
class CStoreScreen : public CQuibsBaseScreen
{
public:
    explicit CStoreScreen(CGameSystemPointers* pointers);
    ~CStoreScreen() override;

    // The store's categories, in tile order: "Club Access" first without a membership, "Free
    // Medallions" with the offer wall, "Energy" last without it.
    static std::vector<SStoreCategory> MakeCategories(bool offerwallSupported, bool clubMember);

    void Init(IScreenData* data) override;
    void Uninit() override;
    bool HandleBackButton() override;
    // The row, then the membership check and the limited-time banner.
    void Process(const SGameTime& time) override;
    void Draw() override;

    // --- Working set ---
    // Rebuilds the working set from its four sources and files the visible records with the row.
    void RebuildShopItemCostData();
    // Adds the records of a projectile-skin or tower-skin list.
    void ParseSkinData(CProjectileSkinDataList* skins);
    // Adds the records of the owned profile skins.
    void ParseSkinData(CProfileSkinDataList* skins);
    // Adds the decal records of "Assets/JSON/decals.json".
    void ParseDecalData();

    // --- Offer display ---
    // Rebuilds the category tiles, with their sashes when asked.
    void RefreshCategories(bool withSashes);
    // Puts the sale and boost sashes of the live events on the tiles.
    void UpdateCategoryVisuals();
    // The tiles, and the remaining wins on the experience-multiplier cards.
    void RefreshPurchasedItems();
    // Takes "Category_club_access" off the tiles and the categories.
    void RemoveClubAccessCategory();
    // A change of the club membership rebuilds the store and leaves the items page.
    void CheckClubMembership();
    // The countdown of the limited-time offer on the centred card, faded by its distance.
    void UpdateLimitedTimeBanner();
    // The row of the category's cards in place of the tiles.
    void ShowItemsPage(const SStoreCategory& category);

    // --- Queries ---
    const SStoreScreenData& GetData() const { return m_Data; }
    const std::list<SStoreCategory>& GetCategories() const { return m_Categories; }
    const std::map<std::string, SItemCostData>& GetShopItemCostData() const { return m_ShopItemCostData; }
    CShopDisplayList* GetShopDisplayList() const { return m_pShopDisplayList; }
    CUIList* GetCategoryList() const { return m_pCategoryList; }
    CTextObject* GetLimitedTimeBanner() const { return m_pLimitedTimeBanner; }
    bool IsItemsPageShown() const { return m_bItemsPageShown; }

    // Whether the platform's advertising offers an offer wall; none does here.
    bool m_bOfferwallSupported = false;

private:
    // The records that a rebuild files with the row (the rest stay in the working set only).
    bool IsShownInShop(const SItemCostData& item) const;
    bool IsOwned(const std::string& productId) const;
    bool IsReviewMode() const;
    // Back to the category page.
    void ShowCategoryPage();

    SStoreScreenData m_Data;
    // A list, not a vector: the tiles point at their categories, and removing one must not move
    // the others.
    std::list<SStoreCategory> m_Categories;
    // The working set, by product id; the row keeps pointers into it, so only a rebuild changes it.
    std::map<std::string, SItemCostData> m_ShopItemCostData;
    std::unique_ptr<CBasePositionableObject> m_pRoot;
    CShopDisplayList* m_pShopDisplayList = nullptr; // under the root
    CUIList* m_pCategoryList = nullptr;             // under the root
    CTextObject* m_pLimitedTimeBanner = nullptr;    // under the root
    CVec2 m_vCategoryTileSize;
    bool m_bClubMember = false; // the membership seen at Init or at its last change
    bool m_bItemsPageShown = false;
};
