#include "Game/Screens/Generic/Menu/Store/ShopDisplayList.h"

#include <algorithm>

#include "Framework/NewFramework/Utilities/StringHelper.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Managers/PremiumItemsManager.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/UserInterface/Shop/ShopDisplayItem.h"

namespace
{
const SItemCostData* FindByProductId(const std::vector<const SItemCostData*>& items, const std::string& productId)
{
    for (const SItemCostData* item : items)
    {
        if (item->m_ProductID == productId)
            return item;
    }
    return nullptr;
}

// The leading decimal number of a medallion price; 0 when the text has none.
unsigned long long MedallionPrice(const SItemCostData* item)
{
    return StringHelper::StringToValue<unsigned long long>(item->m_Cost);
}
} // namespace

CShopDisplayList::CShopDisplayList(CGameSystemPointers* pointers, CVec2 position, CVec2 size, IButtonDelegate* delegate)
    : CDeck(pointers, position, size), m_pPointers(pointers)
{
    m_DelegateWatcher.SetDelegate(delegate);
}

CShopDisplayList::~CShopDisplayList() = default;

void CShopDisplayList::SetFilterAndApply(NTags::SFilter filter, bool recreate)
{
    m_Filter = filter;
    ApplyFilter(recreate);
}

bool CShopDisplayList::ItemMatchesFilter(const SItemCostData* item, const NTags::SFilter& filter)
{
    return item != nullptr && filter.Matches(item->m_Tags);
}

void CShopDisplayList::ApplyFilter(bool recreate)
{
    // 1. Shown items that now fail go to the hidden ones.
    for (auto it = m_ShownItems.begin(); it != m_ShownItems.end();)
    {
        if (ItemMatchesFilter(*it, m_Filter))
        {
            ++it;
            continue;
        }
        m_HiddenItems.push_back(*it);
        it = m_ShownItems.erase(it);
    }
    // 2. Hidden items that now pass come back.
    for (auto it = m_HiddenItems.begin(); it != m_HiddenItems.end();)
    {
        if (!ItemMatchesFilter(*it, m_Filter))
        {
            ++it;
            continue;
        }
        m_ShownItems.push_back(*it);
        it = m_HiddenItems.erase(it);
    }
    // 3. Bought hide-if-purchased items leave the list until the records are filed again.
    const CPlayerProfileV1* profile = m_pPointers != nullptr ? m_pPointers->m_pPlayerProfile : nullptr;
    if (profile != nullptr)
    {
        std::erase_if(m_ShownItems, [profile](const SItemCostData* item)
                      { return item->m_HideIfPurchased && profile->IsFeaturePurchased(item->m_ProductID); });
    }
    // 4. Order and cards.
    SortItems();
    UpdateItems(recreate);
}

void CShopDisplayList::AddShopItem(const SItemCostData* item, bool replace)
{
    if (item == nullptr)
        return;
    // 1. The same product filed already, shown or hidden.
    auto sameProduct = [item](const SItemCostData* other) { return other->m_ProductID == item->m_ProductID; };
    std::vector<const SItemCostData*>* holder = &m_ShownItems;
    auto found = std::find_if(m_ShownItems.begin(), m_ShownItems.end(), sameProduct);
    if (found == m_ShownItems.end())
    {
        holder = &m_HiddenItems;
        found = std::find_if(m_HiddenItems.begin(), m_HiddenItems.end(), sameProduct);
    }
    // 2. Kept, or dropped for the new record.
    if (found != holder->end())
    {
        if (!replace)
            return;
        holder->erase(found);
    }
    // 3. Filed under the current filter, once.
    std::vector<const SItemCostData*>& target = ItemMatchesFilter(item, m_Filter) ? m_ShownItems : m_HiddenItems;
    if (std::find(target.begin(), target.end(), item) == target.end())
        target.push_back(item);
}

void CShopDisplayList::ClearItemData()
{
    m_ShownItems.clear();
    m_HiddenItems.clear();
    UpdateItems(false);
}

void CShopDisplayList::SortItems()
{
    // Each later stable sort is the stronger key; the earlier ones break its ties.
    // 1. Name.
    std::stable_sort(m_ShownItems.begin(), m_ShownItems.end(),
                     [](const SItemCostData* a, const SItemCostData* b) { return a->m_Name < b->m_Name; });
    // 2. Price: medallion prices by number, anything else by cents.
    std::stable_sort(m_ShownItems.begin(), m_ShownItems.end(),
                     [](const SItemCostData* a, const SItemCostData* b)
                     {
                         if (a->m_CostType == b->m_CostType && a->m_CostType == "Medallions")
                             return MedallionPrice(a) < MedallionPrice(b);
                         return a->m_CostInCents < b->m_CostInCents;
                     });
    // 3. Group, descending: grouped items before ungrouped ones.
    std::stable_sort(m_ShownItems.begin(), m_ShownItems.end(),
                     [](const SItemCostData* a, const SItemCostData* b) { return b->m_Group < a->m_Group; });
    // 4. Tags.
    std::stable_sort(m_ShownItems.begin(), m_ShownItems.end(),
                     [](const SItemCostData* a, const SItemCostData* b) { return a->m_Tags < b->m_Tags; });
    // 5. Catalogue order.
    std::stable_sort(m_ShownItems.begin(), m_ShownItems.end(),
                     [](const SItemCostData* a, const SItemCostData* b) { return a->m_Order < b->m_Order; });
}

void CShopDisplayList::UpdateItems(bool recreate)
{
    std::vector<CBaseScrollerItem*> leftOver;
    const size_t shown = m_ShownItems.size();
    for (size_t i = 0; i < shown || i < static_cast<size_t>(GetItemCount()); ++i)
    {
        const auto index = static_cast<int>(i);
        const bool hasCard = index < GetItemCount();
        // 1. A new card at the end.
        if (i < shown && !hasCard)
        {
            AddItem(CreateItem(m_ShownItems[i]));
            continue;
        }
        // 2. A card built for another record, or every card when recreating, is built anew.
        if (i < shown)
        {
            const auto* card = dynamic_cast<const CShopDisplayItem*>(m_items[i]);
            if (recreate || card == nullptr || card->GetItemData() != m_ShownItems[i])
            {
                DeleteItem(index);
                AddItemIndex(CreateItem(m_ShownItems[i]), static_cast<unsigned>(i));
            }
            continue;
        }
        // 3. Cards past the shown items go.
        leftOver.push_back(m_items[i]);
    }
    // 5. Delete the left-over cards, renumber and re-place.
    for (CBaseScrollerItem* card : leftOver)
        DeleteItem(card);
    UpdateIndices();
    UpdateItemPositions();
}

CShopDisplayItem* CShopDisplayList::CreateItem(const SItemCostData* item)
{
    IButtonDelegate* delegate = m_DelegateWatcher.GetDelegate();
    using tCardMaker =
        CFlipCard* (*)(CGameSystemPointers*, IButtonDelegate*, const SItemCostData*, CShopDisplayItem*, bool);
    tCardMaker maker = nullptr;
    // Exact, case-sensitive kinds.
    const std::string& kind = item->m_UnlockType;
    if (kind == "ProjectileSkin" || kind == "TowerSkin")
        maker = &CShopDisplayItem::CreateSkinCard;
    else if (kind == "Decal")
        maker = &CShopDisplayItem::CreateDecalCard;
    else if (kind == "OneUseTower")
        maker = &CShopDisplayItem::CreateInventoryCard;
    else if (kind == "ProfileSkin")
        maker = &CShopDisplayItem::CreateProfileSkinCard;
    if (maker == nullptr)
        return CShopDisplayItem::BuildFromInfo(item, m_pPointers, delegate);
    auto* card = new CShopDisplayItem(m_pPointers, item);
    card->m_pFlipCard = maker(m_pPointers, delegate, item, card, false);
    return card;
}

std::vector<CShopDisplayItem*> CShopDisplayList::GetShopItemsInGroup(const std::string& group) const
{
    std::vector<CShopDisplayItem*> cards;
    for (CBaseScrollerItem* item : m_items)
    {
        auto* card = dynamic_cast<CShopDisplayItem*>(item);
        if (card != nullptr && card->GetItemData() != nullptr && card->GetItemData()->m_Group == group)
            cards.push_back(card);
    }
    return cards;
}

CShopDisplayItem* CShopDisplayList::GetShopItem(const std::string& productId) const
{
    for (CBaseScrollerItem* item : m_items)
    {
        auto* card = dynamic_cast<CShopDisplayItem*>(item);
        if (card != nullptr && card->GetItemData() != nullptr && card->GetItemData()->m_ProductID == productId)
            return card;
    }
    return nullptr;
}

CShopDisplayItem* CShopDisplayList::GetShopItem(const SItemCostData* item) const
{
    for (CBaseScrollerItem* scrollerItem : m_items)
    {
        auto* card = dynamic_cast<CShopDisplayItem*>(scrollerItem);
        if (card != nullptr && card->GetItemData() == item)
            return card;
    }
    return nullptr;
}

const SItemCostData* CShopDisplayList::GetShopItemData(const std::string& productId) const
{
    if (const SItemCostData* shown = FindByProductId(m_ShownItems, productId))
        return shown;
    return FindByProductId(m_HiddenItems, productId);
}

const SItemCostData* CShopDisplayList::GetShopItemDataWithFilter(const std::string& productId,
                                                                 const NTags::SFilter& filter) const
{
    for (const auto* items : {&m_ShownItems, &m_HiddenItems})
    {
        for (const SItemCostData* item : *items)
        {
            if (item->m_ProductID == productId && ItemMatchesFilter(item, filter))
                return item;
        }
    }
    return nullptr;
}

std::vector<const SItemCostData*> CShopDisplayList::GetShopItemsDataWithFilter(const NTags::SFilter& filter) const
{
    std::vector<const SItemCostData*> passing;
    for (const auto* items : {&m_ShownItems, &m_HiddenItems})
    {
        for (const SItemCostData* item : *items)
        {
            if (ItemMatchesFilter(item, filter))
                passing.push_back(item);
        }
    }
    return passing;
}

void CShopDisplayList::Process(const SGameTime& time)
{
    CDeck::Process(time);
}

void CShopDisplayList::Draw(bool drawChildren)
{
    CDeck::Draw(drawChildren);
}
