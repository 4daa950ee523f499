#include "Game/Objects/UserInterface/BattleCards/BattleCardCollectionDisplay.h"

#include <algorithm>
#include <string_view>
#include <tuple>

#include "Framework/NewFramework/Graphics/Fonts/FontManager.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/ScissorObject.h"
#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"
#include "Game/Factories/TowerFactory.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/Towers/TowerUpgradeCosts.h"
#include "Game/Objects/UserInterface/BattleCards/BattleCardListItem.h"
#include "Game/Objects/UserInterface/ProgressBar.h"
#include "Game/Objects/UserInterface/ValueDisplay.h"
#include "Game/Objects/UserInterface/PopupLayouts.h"

namespace
{
constexpr const char* kLabelFont = "vudadure_20_black_stroke";
constexpr const char* kCardsFolder = "Assets/JSON/UILayout/Battle Cards/";

// The sort key of a card: a group, then a type, then a cost; the name ends every comparison.
using tSortKey = std::tuple<int, uint64_t, int64_t, int64_t>;

const SBattleCardSection* KeySection(const SBattleCardSection* first, const SBattleCardSection* second, int& group)
{
    // Cards with the first section, then those with only the second, then the rest by name.
    if (first != nullptr)
    {
        group = 0;
        return first;
    }
    if (second != nullptr)
    {
        group = 1;
        return second;
    }
    group = 2;
    return nullptr;
}

tSortKey TypeKey(const SBattleCardSection* first, const SBattleCardSection* second)
{
    int group = 0;
    const SBattleCardSection* section = KeySection(first, second, group);
    return section != nullptr ? tSortKey{group, section->m_uType, section->m_iCost, 0} : tSortKey{group, 0, 0, 0};
}

tSortKey CostKey(const SBattleCardSection* first, const SBattleCardSection* second)
{
    // Tower (or quib) and power cards are ranked by cost together; cards with neither go last.
    const SBattleCardSection* section = first != nullptr ? first : second;
    return section != nullptr ? tSortKey{0, 0, section->m_iCost, 0} : tSortKey{1, 0, 0, 0};
}

tSortKey KeyOf(eBattleCardSortingMethod method, const SBattleCardInfo& card, const CPlayerProfileV1* profile)
{
    const SBattleCardSection* tower = card.GetTowerSection();
    const SBattleCardSection* quib = card.GetQuibSection();
    const SBattleCardSection* power = card.GetPowerSection();
    switch (method)
    {
    case eBattleCardSortingMethod_TowerType:
        return TypeKey(tower, power);
    case eBattleCardSortingMethod_QuibType:
        return TypeKey(quib, power);
    case eBattleCardSortingMethod_PowerType:
        return TypeKey(power, tower);
    case eBattleCardSortingMethod_TowerCost:
        return CostKey(tower, power);
    case eBattleCardSortingMethod_QuibCost:
        return CostKey(quib, power);
    case eBattleCardSortingMethod_TowerTier:
    {
        const SBattleCardTowerSection* section = card.GetTowerSection();
        const int tier = section != nullptr ? std::max(section->m_iUpgrades[0], section->m_iUpgrades[1]) : 5;
        return {tier, 0, section != nullptr ? section->m_iCost : 0, 0};
    }
    case eBattleCardSortingMethod_CardOwned:
    {
        if (profile == nullptr)
            return {0, 0, 0, 0};
        const int lock = static_cast<int>(profile->GetCardUnlockState(card));
        const bool inDeck = profile->IsCardInDeck(profile->GetCurrentDeck(), card.m_sName);
        return {lock, inDeck ? 0 : 1, 0, 0};
    }
    }
    return {0, 0, 0, 0};
}

CVec2 SizeOf(const CBasePositionableObject* node)
{
    return node != nullptr ? node->GetWH() : CVec2();
}
} // namespace

CBattleCardCollectionDisplay::CBattleCardCollectionDisplay(CGameSystemPointers* pointers, CVec2 position,
                                                           CVec2 visibleSize, const std::vector<std::string>& deck)
    : CUIList(pointers, position, visibleSize), m_pointers(pointers), m_deck(deck)
{
}

CBattleCardCollectionDisplay::~CBattleCardCollectionDisplay()
{
    // Items already out of the grid are no longer children of the list.
    for (CBattleCardListItem* item : m_removingItems)
    {
        item->DeleteChildren();
        delete item;
    }
    m_removingItems.clear();
}

CPlayerProfileV1* CBattleCardCollectionDisplay::Profile() const
{
    return m_pointers != nullptr ? m_pointers->m_pPlayerProfile : nullptr;
}

CBattleCardDataList* CBattleCardCollectionDisplay::Cards() const
{
    return m_pointers != nullptr ? m_pointers->m_pBattleCardDataList : nullptr;
}

eBattleCardLockType CBattleCardCollectionDisplay::LockTypeOf(const SBattleCardInfo& card) const
{
    const CPlayerProfileV1* profile = Profile();
    return profile != nullptr ? profile->GetCardUnlockState(card) : eBCLT_Unlocked;
}

bool CBattleCardCollectionDisplay::IsInDeck(const std::string& name) const
{
    return std::find(m_deck.begin(), m_deck.end(), name) != m_deck.end();
}

// --- The cards ---

void CBattleCardCollectionDisplay::AddCard(const SBattleCardInfo* card, bool apply)
{
    if (card == nullptr)
        return;
    std::vector<const SBattleCardInfo*>& list = CardMatchesFilter(card) ? m_shownCards : m_hiddenCards;
    if (std::find(list.begin(), list.end(), card) == list.end())
        list.push_back(card);
    if (apply)
        ApplySorting(true);
}

void CBattleCardCollectionDisplay::RemoveCard(const SBattleCardInfo* card, bool apply)
{
    auto found = std::find(m_shownCards.begin(), m_shownCards.end(), card);
    if (found != m_shownCards.end())
        m_shownCards.erase(found);
    else
        std::erase(m_hiddenCards, card);
    if (apply)
        ApplySorting(true);
}

bool CBattleCardCollectionDisplay::HasCard(const std::string& name) const
{
    const auto named = [&name](const SBattleCardInfo* card) { return card != nullptr && card->m_sName == name; };
    return std::any_of(m_hiddenCards.begin(), m_hiddenCards.end(), named) ||
           std::any_of(m_shownCards.begin(), m_shownCards.end(), named);
}

// --- Filter, sorting and the deck ---

bool CBattleCardCollectionDisplay::CardMatchesFilter(const SBattleCardInfo* card) const
{
    if (card == nullptr)
        return false;
    uint64_t features = 0;
    for (const auto& section : card->m_Sections)
    {
        if (section)
            features |= section->m_uFeatures;
    }
    if ((features & m_filter) != m_filter)
        return false;
    return !m_restrictToDeck || IsInDeck(card->m_sName);
}

void CBattleCardCollectionDisplay::AddFilterAndApply(eBattleCardFeature feature)
{
    m_filter |= static_cast<uint64_t>(feature);
    ApplyFilter(true);
}

void CBattleCardCollectionDisplay::RemoveFilterAndApply(eBattleCardFeature feature)
{
    m_filter &= ~static_cast<uint64_t>(feature);
    ApplyFilter(true);
}

void CBattleCardCollectionDisplay::SetSortingMethodAndApply(eBattleCardSortingMethod method)
{
    m_sortingMethod = method;
    ApplySorting(true);
}

void CBattleCardCollectionDisplay::RestrictToCurrentDeck(bool restrict)
{
    m_restrictToDeck = restrict;
    ApplyFilter(true);
}

void CBattleCardCollectionDisplay::ChangeCurrentDeck(const std::vector<std::string>& deck)
{
    m_deck = deck;
    for (CUIListItem* item : GetItems())
    {
        if (auto* cardItem = dynamic_cast<CBattleCardListItem*>(item))
            ApplyDeckEffects(cardItem);
    }
    if (m_restrictToDeck)
        ApplyFilter(true);
}

bool CBattleCardCollectionDisplay::Compare(eBattleCardSortingMethod method, const SBattleCardInfo& a,
                                           const SBattleCardInfo& b, const CPlayerProfileV1* profile)
{
    const tSortKey keyA = KeyOf(method, a, profile);
    const tSortKey keyB = KeyOf(method, b, profile);
    if (keyA != keyB)
        return keyA < keyB;
    // Names compare as byte strings.
    return std::string_view(a.m_sName) < std::string_view(b.m_sName);
}

// --- The grid ---

void CBattleCardCollectionDisplay::ApplyFilter(bool animate)
{
    // 1. Shown cards that no longer match go to the end of the hidden cards, in order.
    std::vector<const SBattleCardInfo*> stillShown;
    for (const SBattleCardInfo* card : m_shownCards)
    {
        if (CardMatchesFilter(card))
            stillShown.push_back(card);
        else
            m_hiddenCards.push_back(card);
    }
    m_shownCards = std::move(stillShown);

    // 2. Hidden cards that now match go to the end of the shown cards, in order (the ones just
    // hidden do not match).
    std::vector<const SBattleCardInfo*> stillHidden;
    for (const SBattleCardInfo* card : m_hiddenCards)
    {
        if (CardMatchesFilter(card))
            m_shownCards.push_back(card);
        else
            stillHidden.push_back(card);
    }
    m_hiddenCards = std::move(stillHidden);

    // 3. Sort.
    ApplySorting(animate);
}

void CBattleCardCollectionDisplay::ApplySorting(bool animate)
{
    // 1. The order; names end every comparison, so the unstable sort gives one result.
    const CPlayerProfileV1* profile = Profile();
    const int method = static_cast<int>(m_sortingMethod);
    if (method >= 0 && method <= eBattleCardSortingMethod_PowerType)
    {
        std::sort(m_shownCards.begin(), m_shownCards.end(),
                  [this, profile](const SBattleCardInfo* a, const SBattleCardInfo* b)
                  { return Compare(m_sortingMethod, *a, *b, profile); });
    }

    // 2. The promoted card first, unless the filter hides it.
    if (BRManager::IsServerTimeAvailable() && m_showPromotion)
    {
        UpdateNextWeekCard();
        UpdatePriorityCard();
        if (m_priorityCard != nullptr &&
            !std::any_of(m_hiddenCards.begin(), m_hiddenCards.end(),
                         [this](const SBattleCardInfo* card) { return card->m_sName == m_priorityCard->m_sName; }))
        {
            std::erase_if(m_shownCards,
                          [this](const SBattleCardInfo* card) { return card->m_sName == m_priorityCard->m_sName; });
            m_shownCards.insert(m_shownCards.begin(), m_priorityCard);
        }
    }

    // 3. The cells.
    UpdateCards(animate, false);
}

CBattleCardListItem* CBattleCardCollectionDisplay::MakeItem(const SBattleCardInfo* card, bool animate)
{
    CBattleCardDisplayItem* display = CreateCard(card);
    auto* item =
        new CBattleCardListItem(m_vCellSize, nullptr, display, m_pointers ? m_pointers->m_pTransitions : nullptr);
    item->m_lockType = LockTypeOf(*card);
    if (animate)
    {
        display->SetScale(0.0f, 0.0f);
        CBattleCardAnimator& animator = item->GetAnimator();
        animator.ClearAnimations();
        animator.AddDelay(eBCT_Scale, 0.1f, nullptr);
        animator.AddPresetAnimation(eBCAT_FlipIn, CVec2(1.0f, 1.0f), 0.1f, nullptr);
    }
    ApplyDeckEffects(item);
    return item;
}

void CBattleCardCollectionDisplay::ReplaceAllCards(const std::vector<const SBattleCardInfo*>& cards)
{
    // The old pointers are only compared from here on, never followed.
    m_shownCards.clear();
    m_hiddenCards.clear();
    m_priorityCard = nullptr;
    m_previousPriorityCard = nullptr;
    m_nextWeekCard = nullptr;
    for (CUIListItem* cell : GetItems())
    {
        if (auto* item = dynamic_cast<CBattleCardListItem*>(cell))
            item->GetAnimator().ClearAnimations();
    }
    for (const SBattleCardInfo* card : cards)
        AddCard(card, false);
    ApplyFilter(false);
    UpdateCards(false, true);
}

void CBattleCardCollectionDisplay::UpdateCards(bool animate, bool rebuildAll)
{
    for (size_t i = 0; i < m_shownCards.size() || i < GetItems().size(); ++i)
    {
        // 1. A cell too many flips out (or goes at once).
        if (i >= m_shownCards.size())
        {
            auto* item = dynamic_cast<CBattleCardListItem*>(GetItems()[i]);
            if (item == nullptr)
                continue;
            if (animate)
            {
                CBattleCardAnimator& animator = item->GetAnimator();
                animator.ClearDrift();
                animator.ClearAnimations();
                animator.AddPresetAnimation(eBCAT_FlipOut, CVec2(1.0f, 1.0f), 0.1f, nullptr);
                if (std::find(m_removingItems.begin(), m_removingItems.end(), item) == m_removingItems.end())
                    m_removingItems.push_back(item);
            }
            else
            {
                RemoveItem(item, false);
                item->DeleteChildren();
                delete item;
                --i;
            }
            continue;
        }

        const SBattleCardInfo* card = m_shownCards[i];
        // 2. A new card gets a new cell.
        if (i >= GetItems().size())
        {
            AddItem(MakeItem(card, animate));
            continue;
        }

        // 3. A cell that shows another card (or the old priority card, or everything is rebuilt).
        auto* item = dynamic_cast<CBattleCardListItem*>(GetItems()[i]);
        if (item == nullptr)
            continue;
        std::erase(m_removingItems, item);
        const CBattleCardDisplayItem* shown = item->GetCardItem();
        const SBattleCardInfo* shownCard = shown != nullptr ? shown->GetCard() : nullptr;
        const bool priorityChanged =
            shownCard != nullptr && shownCard == m_previousPriorityCard && m_priorityCard != m_previousPriorityCard;
        if (shownCard == card && !priorityChanged && !rebuildAll)
            continue;
        CBattleCardDisplayItem* display = CreateCard(card);
        item->m_lockType = LockTypeOf(*card);
        if (animate)
        {
            item->FlipTo(display, eBCAT_Flip, 0.2f);
        }
        else
        {
            display->SetParent(item);
            item->SetCard(display);
        }
        ApplyDeckEffects(item);
    }

    // 4. The priority card is settled; cells flipping out leave the grid (not yet deleted).
    m_previousPriorityCard = m_priorityCard;
    // Out of the node tree too: the list owns them alone until their flip has run.
    for (CBattleCardListItem* item : m_removingItems)
    {
        if (item->GetList() == this)
            RemoveItem(item, false);
        if (item->GetParent() != nullptr)
            item->SetParent(nullptr);
    }
    UpdateLayout();
}

void CBattleCardCollectionDisplay::RefreshCardLocks()
{
    const CPlayerProfileV1* profile = Profile();
    if (profile == nullptr)
        return;
    for (CUIListItem* cell : GetItems())
    {
        auto* item = dynamic_cast<CBattleCardListItem*>(cell);
        const CBattleCardDisplayItem* shown = item != nullptr ? item->GetCardItem() : nullptr;
        if (shown == nullptr || shown->GetCard() == nullptr || item->m_lockType == eBCLT_Unlocked ||
            !profile->IsCardUnlocked(*shown->GetCard()))
            continue;
        const SBattleCardInfo* card = shown->GetCard();
        auto* lockedFace = new CBattleCardDisplayItem(
            m_pointers, card, CBattleCardDisplayItem::NaturalDisplayType(*card), eBCDS_Full, false, true);
        CBattleCardDisplayItem* fresh = CreateCard(card);
        lockedFace->m_bVisible = false;
        fresh->m_bVisible = false;
        CBattleCardAnimator& animator = item->GetAnimator();
        animator.AddDelay(eBCT_Scale, 0.3f, nullptr);
        animator.AddPresetAnimation(eBCAT_Flip, CVec2(1.0f, 1.0f), 0.2f, lockedFace);
        animator.AddPresetAnimation(eBCAT_Flip, CVec2(1.0f, 1.0f), 0.2f, fresh);
        item->m_lockType = eBCLT_Unlocked;
        fresh->Lock(eBCLT_Unlocked);
    }
}

CBattleCardDisplayItem* CBattleCardCollectionDisplay::CreateCard(const SBattleCardInfo* card)
{
    // 1. The display that shows every section the card has.
    const eBattleCardDisplayType type =
        card != nullptr ? CBattleCardDisplayItem::NaturalDisplayType(*card) : eBCDT_Split;
    auto* item = new CBattleCardDisplayItem(m_pointers, card, type, eBCDS_Full, false, false);
    if (card == nullptr)
        return item;

    // 2. Deck marks, the promoted look and the lock.
    const bool inDeck = IsInDeck(card->m_sName);
    item->SetGlow(inDeck);
    item->SetCheck(inDeck);
    item->SetPriorityCard(card == m_priorityCard);
    const eBattleCardLockType lock = LockTypeOf(*card);
    item->Lock(lock);

    // 3. How a locked card unlocks.
    if (lock != eBCLT_Unlocked && m_showUnlockInfo)
        AddUnlockInfo(*item, *card, lock);

    // 4. The "new" marker.
    const CPlayerProfileV1* profile = Profile();
    item->SetNew(profile != nullptr && profile->IsCardNew(card->m_sName));
    return item;
}

void CBattleCardCollectionDisplay::AddUnlockInfo(CBattleCardDisplayItem& item, const SBattleCardInfo& card,
                                                 eBattleCardLockType lock)
{
    CFontManager* fonts = m_pointers != nullptr ? m_pointers->m_pFontManager : nullptr;
    const std::shared_ptr<CFont> font = fonts != nullptr ? fonts->GetFont(kLabelFont) : nullptr;
    CPlayerProfileV1* profile = Profile();
    const auto text = [&](const std::string& words, CVec2 position, eBattleCardDrawLayer layer)
    {
        auto* label = new CTextObject(position, font, words);
        label->SetAlignmentXY(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
        item.AddChild(label, layer);
        return label;
    };

    if (card.m_eUnlockMethod == BattleCardUnlockMethod::Tower)
    {
        const SBattleCardTowerSection* tower = card.GetTowerSection();
        if (tower == nullptr)
            return;
        const int tier = std::max({tower->m_iUpgrades[0], tower->m_iUpgrades[1], 1});
        CTowerFactory* towers = m_pointers != nullptr ? m_pointers->m_pTowerFactory : nullptr;
        const STowerInfo* info = towers != nullptr ? towers->GetTowerInfo(tower->m_uType) : nullptr;
        long long value = 0;
        CValueDisplay::eValueDisplayType kind = CValueDisplay::VALUE_DISPLAY_POINTS;
        if (lock == eBCLT_Unlockable)
        {
            text("Unlock now!", CVec2(0.0f, -25.0f), eBCDL_Top);
            kind = CValueDisplay::VALUE_DISPLAY_MEDALLIONS;
            if (info != nullptr && profile != nullptr)
                value = TowerUpgradeCosts::MedallionsToUnlockUpTo(*info, tower->m_uType, tier, *profile);
        }
        else
        {
            text("Battlescore\nRequired", CVec2(0.0f, -25.0f), eBCDL_Top);
            value = TowerUpgradeCosts::BattleScore(info, static_cast<unsigned>(tier));
        }
        auto* display = new CValueDisplay(value, font, m_pointers, SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE,
                                          kind, "", "", false);
        display->SetXY(0.0f, 25.0f);
        item.AddChild(display, eBCDL_Top);
        return;
    }

    if (card.m_eUnlockMethod != BattleCardUnlockMethod::Win || !BRManager::IsServerTimeAvailable() ||
        &card == m_nextWeekCard)
        return;
    text(StringHelper::Format("%s\nWins", CBattleCardDataList::GetCardUnlockRoomDisplayName(card).c_str()),
         CVec2(0.0f, -25.0f), eBCDL_Top);
    const bool promoted = &card == m_priorityCard;
    const bool club = profile != nullptr && profile->HasCurrentClubRoomMembership();
    const int required = CBattleCardDataList::GetCardRequiredWins(card, promoted);
    const int bonus = CBattleCardDataList::GetCardBonusWins(card, promoted, club);
    const int64_t progress = profile != nullptr ? profile->GetCardUnlockProgress(card) : 0;
    const int shown = static_cast<int>(std::min<int64_t>(required, bonus + progress));

    CTextureManager* textures = m_pointers != nullptr ? m_pointers->m_pTextureManager : nullptr;
    CEventManager* events = m_pointers != nullptr ? m_pointers->m_pEventManager : nullptr;
    CBasePositionableObject* background =
        PopupLayouts::MakeCompound(textures, events, kCardsFolder, "small_progress_bar_empty.json");
    CBasePositionableObject* fill =
        PopupLayouts::MakeCompound(textures, events, kCardsFolder, "small_progress_bar_full.json");
    auto* bar = new CProgressBar(SizeOf(background), background, PROGRESS_BAR_CLIPPED, fill, PROGRESS_BAR_HORIZONTAL);
    bar->SetXY(0.0f, 30.0f);
    if (required > 0)
        bar->SetProgress(std::clamp(static_cast<float>(shown) / static_cast<float>(required), 0.0f, 1.0f));
    item.AddChild(bar, eBCDL_Highlight);
    const float halfBar = bar->GetHalfSize().x * bar->GetScale().x;
    const auto sprite = [&](const char* name, CVec2 position, SPRITE_ALIGNMENT alignX)
    {
        const SSpriteInfo* frame = textures != nullptr ? textures->GetSpriteInfoPtr("battle_cards", name) : nullptr;
        auto* node = new CSprite(position, frame, false);
        node->SetAlignmentX(alignX);
        item.AddChild(node, eBCDL_Highlight);
    };
    if (club && !promoted)
        sprite("small_fill_bar_full_club", CVec2(bar->GetX() - halfBar, bar->GetY()), SPRITE_ALIGNMENT_LEFT);
    sprite("small_fill_bar_quib_padlock", CVec2(bar->GetX() + halfBar - 5.0f, bar->GetY()), SPRITE_ALIGNMENT_CENTRE);
    CTextObject* fraction = text(StringHelper::Format("%d/%d", shown, required), CVec2(0.0f, 20.0f), eBCDL_Top);
    fraction->SetScale(0.9f, 0.9f);
}

void CBattleCardCollectionDisplay::ApplyDeckEffects(CBattleCardListItem* item)
{
    CBattleCardDisplayItem* display = item != nullptr ? item->GetCardItem() : nullptr;
    if (display == nullptr)
        return;
    const bool inDeck = display->GetCard() != nullptr && IsInDeck(display->GetCard()->m_sName);
    display->SetGlow(inDeck);
    display->SetCheck(inDeck);
    display->Dim(false);
}

void CBattleCardCollectionDisplay::UpdateNextWeekCard()
{
    m_nextWeekCard = nullptr;
    CBattleCardDataList* cards = Cards();
    if (cards == nullptr)
        return;
    const int64_t now = BRManager::GetTimeMS();
    if (!cards->GetNextSpotlightCardIsMystery(now))
        m_nextWeekCard = cards->GetNextSpotlightCard(now);
}

void CBattleCardCollectionDisplay::UpdatePriorityCard()
{
    m_previousPriorityCard = m_priorityCard;
    m_priorityCard = nullptr;
    CBattleCardDataList* cards = Cards();
    const CPlayerProfileV1* profile = Profile();
    if (!BRManager::IsServerTimeAvailable() || !m_showPromotion || cards == nullptr || profile == nullptr)
        return;
    const SBattleCardInfo* spotlight = cards->GetSpotlightCard(BRManager::GetTimeMS());
    if (spotlight != nullptr && !profile->IsCardUnlocked(*spotlight))
        m_priorityCard = spotlight;
    else if (m_nextWeekCard != nullptr && !profile->IsCardUnlocked(*m_nextWeekCard))
        m_priorityCard = m_nextWeekCard;
}

CBattleCardListItem* CBattleCardCollectionDisplay::GetCardItem(int index) const
{
    return dynamic_cast<CBattleCardListItem*>(GetItem(index));
}

// --- Per frame ---

void CBattleCardCollectionDisplay::Process(const SGameTime& time)
{
    // 1. The list's own processing, and every cell's animator.
    CUIList::Process(time);
    for (CUIListItem* item : GetItems())
        item->Process(time);

    // 2. Cells that have flipped out go.
    for (auto it = m_removingItems.begin(); it != m_removingItems.end();)
    {
        CBattleCardListItem* item = *it;
        item->Process(time);
        if (item->GetAnimator().IsAnimating())
        {
            ++it;
            continue;
        }
        if (item->GetList() == this)
            RemoveItem(item, true);
        item->DeleteChildren();
        delete item;
        it = m_removingItems.erase(it);
    }

    // 3. A card seen with its "new" marker is no longer new to the profile; one save for all.
    CPlayerProfileV1* profile = Profile();
    if (profile == nullptr)
        return;
    bool cleared = false;
    for (CUIListItem* cell : GetItems())
    {
        auto* item = dynamic_cast<CBattleCardListItem*>(cell);
        const CBattleCardDisplayItem* display = item != nullptr ? item->GetCardItem() : nullptr;
        if (display == nullptr || display->GetCard() == nullptr || !item->IsInListArea() || !display->IsNew() ||
            !profile->IsCardNew(display->GetCard()->m_sName))
            continue;
        profile->SetNewCard(display->GetCard()->m_sName, false);
        cleared = true;
    }
    if (cleared)
        profile->Save(m_pointers->m_pFileIO, {});
}

void CBattleCardCollectionDisplay::Draw(bool /*drawChildren*/)
{
    if (!m_bVisible)
        return;
    UpdateTransform(false);

    // 1. The list's own clip rectangle, when it clips.
    const bool clipped = BeginClip();

    // 2. The cells in the area, in grid order; one layer of every card before the next layer.
    std::vector<CBattleCardListItem*> visible;
    for (CUIListItem* cell : GetItems())
    {
        auto* item = dynamic_cast<CBattleCardListItem*>(cell);
        if (item != nullptr && item->m_bVisible && (m_bDrawAllItems || item->IsInListArea()))
            visible.push_back(item);
    }
    for (CBattleCardListItem* item : visible)
        item->UpdateTransform_r();
    for (int layer = 0; layer < eBCDL_Count; ++layer)
    {
        for (CBattleCardListItem* item : visible)
        {
            for (const CBasePositionableObject& constChild : item->GetChildren())
            {
                auto& child = const_cast<CBasePositionableObject&>(constChild);
                auto* card = dynamic_cast<CBattleCardDisplayItem*>(&child);
                if (card != nullptr && card->m_bVisible)
                    card->DrawLayer(static_cast<eBattleCardDrawLayer>(layer));
                else if (card == nullptr && layer == 0 && child.m_bVisible)
                    child.Draw(true);
            }
        }
    }

    // 3. Cards caught mid-flip.
    for (CBattleCardListItem* item : visible)
        item->DrawAnimator();
    if (clipped)
        EndClip();
}
