#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Framework/NewFramework/Graphics/Lists/UIList.h"
#include "Game/Factories/BattleCardDataList.h"
#include "Game/Objects/UserInterface/BattleCards/BattleCardDisplayItem.h"

class CBattleCardListItem;
class CGameSystemPointers;
class CPlayerProfileV1;

// The deck editor's scrolling grid of battle cards. It keeps the collection split into shown and
// hidden cards by the feature filter, sorts the shown ones by one of seven orders, puts the
// promoted card (card of the week or early access) first, marks the cards of the deck being
// edited, labels locked cards with how they unlock, and flips cells when the list changes. Cells
// draw layer by layer across the grid. Main thread only.
class CBattleCardCollectionDisplay : public CUIList
{
public:
    CBattleCardCollectionDisplay(CGameSystemPointers* pointers, CVec2 position, CVec2 visibleSize,
                                 const std::vector<std::string>& deck);
    ~CBattleCardCollectionDisplay() override;

    // --- The cards ---
    // Appends the card to the shown or hidden cards by the filter, unless it is there already.
    void AddCard(const SBattleCardInfo* card, bool apply);
    void RemoveCard(const SBattleCardInfo* card, bool apply);
    bool HasCard(const std::string& name) const;
    const std::vector<const SBattleCardInfo*>& GetShownCards() const { return m_shownCards; }
    const std::vector<const SBattleCardInfo*>& GetHiddenCards() const { return m_hiddenCards; }

    // --- Filter, sorting and the deck ---
    // Every flag of the filter must be among the features of the card's sections (an empty filter
    // matches all); restricted to the deck, the card must also be in it.
    bool CardMatchesFilter(const SBattleCardInfo* card) const;
    void AddFilterAndApply(eBattleCardFeature feature);
    void RemoveFilterAndApply(eBattleCardFeature feature);
    uint64_t GetCurrentFilter() const { return m_filter; }
    void SetSortingMethodAndApply(eBattleCardSortingMethod method);
    eBattleCardSortingMethod GetCurrentSortingMethod() const { return m_sortingMethod; }
    void RestrictToCurrentDeck(bool restrict);
    void ChangeCurrentDeck(const std::vector<std::string>& deck);
    const std::vector<std::string>& GetDeck() const { return m_deck; }
    // Whether a goes before b in the order: a strict weak ordering over any cards, ending with the
    // names (unique in a list), so an unstable sort gives one order. The owned order reads the
    // profile (null: every card unlocked and none in a deck).
    static bool Compare(eBattleCardSortingMethod method, const SBattleCardInfo& a, const SBattleCardInfo& b,
                        const CPlayerProfileV1* profile);

    // --- The grid ---
    void ApplyFilter(bool animate);
    void ApplySorting(bool animate);
    // Brings the cells in line with the shown cards; unchanged cells keep their cards.
    void UpdateCards(bool animate, bool rebuildAll);
    // Flips every cell whose card the profile now has unlocked to its unlocked face.
    void RefreshCardLocks();
    // The card list was built anew and every card held here is gone: the cards become these, in
    // order, and every cell is rebuilt at once. Nothing of the old cards is read.
    void ReplaceAllCards(const std::vector<const SBattleCardInfo*>& cards);
    CBattleCardDisplayItem* CreateCard(const SBattleCardInfo* card);
    void ApplyDeckEffects(CBattleCardListItem* item);
    void UpdateNextWeekCard();
    void UpdatePriorityCard();
    const SBattleCardInfo* GetPriorityCard() const { return m_priorityCard; }
    const SBattleCardInfo* GetNextWeekCard() const { return m_nextWeekCard; }
    CBattleCardListItem* GetCardItem(int index) const;
    const std::vector<CBattleCardListItem*>& GetRemovingItems() const { return m_removingItems; }

    // --- Per frame ---
    void Process(const SGameTime& time) override;
    void Draw(bool drawChildren) override;

    bool m_restrictToDeck = false;
    bool m_showPromotion = true;
    bool m_showUnlockInfo = true;

private:
    CPlayerProfileV1* Profile() const;
    CBattleCardDataList* Cards() const;
    eBattleCardLockType LockTypeOf(const SBattleCardInfo& card) const;
    bool IsInDeck(const std::string& name) const;
    void AddUnlockInfo(CBattleCardDisplayItem& item, const SBattleCardInfo& card, eBattleCardLockType lock);
    CBattleCardListItem* MakeItem(const SBattleCardInfo* card, bool animate);

    CGameSystemPointers* m_pointers = nullptr;
    std::vector<std::string> m_deck;
    const SBattleCardInfo* m_priorityCard = nullptr;
    const SBattleCardInfo* m_previousPriorityCard = nullptr;
    const SBattleCardInfo* m_nextWeekCard = nullptr;
    uint64_t m_filter = 0;
    eBattleCardSortingMethod m_sortingMethod = eBattleCardSortingMethod_TowerType;
    std::vector<const SBattleCardInfo*> m_shownCards;
    std::vector<const SBattleCardInfo*> m_hiddenCards;
    std::vector<CBattleCardListItem*> m_removingItems; // out of the grid, still flipping out
};
