#pragma once

#include <string>
#include <vector>

#include "Framework/NewFramework/Graphics/Objects/ButtonDelegateWatcher.h"
#include "Game/Objects/UserInterface/Deck.h"
#include "Game/Utilities/TagMask.h"

class CGameSystemPointers;
class CShopDisplayItem;
struct SItemCostData;

// The store's paged row of item cards. It holds the records the store screen files with it,
// split by the current tag filter into shown and held-back items, keeps the shown ones in one
// fixed order and builds one card per shown item. The records belong to the store screen and
// outlive the list; the cards belong to the deck. Main thread only.
class CShopDisplayList : public CDeck
{
public:
    CShopDisplayList(CGameSystemPointers* pointers, CVec2 position, CVec2 size, IButtonDelegate* delegate);
    ~CShopDisplayList() override;

    // --- Filter ---
    void SetFilterAndApply(NTags::SFilter filter, bool recreate);
    NTags::SFilter GetCurrentFilter() const { return m_Filter; }
    // Re-splits, drops bought hide-if-purchased items, sorts and updates the cards.
    void ApplyFilter(bool recreate);
    // Whether the record's tags pass the filter.
    static bool ItemMatchesFilter(const SItemCostData* item, const NTags::SFilter& filter);

    // --- Records and cards ---
    // Files one record under the current filter; a product id already filed is kept unless
    // `replace`. The caller sorts and updates after a batch.
    void AddShopItem(const SItemCostData* item, bool replace);
    // Forgets every record and deletes every card.
    void ClearItemData();
    // Ascending "Order", then tags, then descending group, then price, then name; stable.
    void SortItems();
    // Brings the cards in line with the shown items; a card stays while the same record stays at
    // its index, unless `recreate`.
    void UpdateItems(bool recreate);
    // A new card for the record, by its unlock type.
    CShopDisplayItem* CreateItem(const SItemCostData* item);

    // --- Queries ---
    // Cards (in card order) whose record's group is exactly the text.
    std::vector<CShopDisplayItem*> GetShopItemsInGroup(const std::string& group) const;
    // The first card whose record has the product id; null when none (hidden records have none).
    CShopDisplayItem* GetShopItem(const std::string& productId) const;
    // The card built for exactly that record.
    CShopDisplayItem* GetShopItem(const SItemCostData* item) const;
    // The first record with the product id, shown items before hidden ones.
    const SItemCostData* GetShopItemData(const std::string& productId) const;
    // As GetShopItemData, counting only records that pass the given filter.
    const SItemCostData* GetShopItemDataWithFilter(const std::string& productId, const NTags::SFilter& filter) const;
    // Every record that passes the filter: shown ones in display order, then hidden ones.
    std::vector<const SItemCostData*> GetShopItemsDataWithFilter(const NTags::SFilter& filter) const;

    const std::vector<const SItemCostData*>& GetShownItems() const { return m_ShownItems; }
    const std::vector<const SItemCostData*>& GetHiddenItems() const { return m_HiddenItems; }

    using CDeck::Process;
    void Process(const SGameTime& time) override;
    void Draw(bool drawChildren) override;

private:
    CGameSystemPointers* m_pPointers = nullptr;
    std::vector<const SItemCostData*> m_ShownItems;
    std::vector<const SItemCostData*> m_HiddenItems;
    CButtonDelegateWatcher m_DelegateWatcher;
    NTags::SFilter m_Filter;
};
