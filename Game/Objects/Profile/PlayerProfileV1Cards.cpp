#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Framework/NewFramework/Debug/BRAssert.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Game/Events/CardUnlocked.h"
#include "Game/Factories/BattleCardDataList.h"
#include "Game/Factories/TowerFactory.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/Profile/ProfileCounters.h"
#include "Game/Objects/Towers/TowerUpgradeCosts.h"

namespace
{
bool CardsListHas(const std::vector<std::string>& list, const std::string& id)
{
    return std::find(list.begin(), list.end(), id) != list.end();
}

// The tower and tier that unlock a card filed under "Tower": the higher of its two levels.
struct SCardsTowerRequirement
{
    unsigned long long tower = 0;
    int tier = 0;
};

SCardsTowerRequirement CardsTowerRequirement(const SBattleCardInfo& card)
{
    const SBattleCardTowerSection* section = card.GetTowerSection();
    if (section == nullptr)
        return {};
    return {section->m_uType, std::max(section->m_iUpgrades[0], section->m_iUpgrades[1])};
}
} // namespace

// --- Decks ---

void CPlayerProfileV1::SetupDefaultDecks()
{
    CBattleCardDataList* cards = m_pGamePointers ? m_pGamePointers->m_pBattleCardDataList : nullptr;
    if (cards == nullptr || !BattleCardDecksNew.empty())
        return;
    const std::vector<std::string> starting = cards->GetDefaultDeck();
    BattleCardDecksNew.assign(c_iStartingDecks, std::vector<std::string>(starting.size()));
    BattleCardDecksNew[0] = starting;
}

void CPlayerProfileV1::AddDeck()
{
    if (!BR_ASSERT(static_cast<int32_t>(BattleCardDecksNew.size()) < c_iMaxDecks,
                   "CPlayerProfileV1::AddDeck() - already have max decks"))
        return;
    BattleCardDecksNew.emplace_back();
    ClearDeck(static_cast<int32_t>(BattleCardDecksNew.size()) - 1);
}

void CPlayerProfileV1::ClearDeck(int32_t deck)
{
    if (!BR_ASSERT(deck >= 0 && deck < static_cast<int32_t>(BattleCardDecksNew.size()),
                   "CPlayerProfileV1::ClearDeck() - _iDeckID out of bounds"))
        return;
    BattleCardDecksNew[deck].assign(c_iDeckSize, std::string());
}

void CPlayerProfileV1::ReplaceDeck(int32_t deck, const std::vector<std::string>& cards)
{
    if (!BR_ASSERT(deck >= 0 && deck < static_cast<int32_t>(BattleCardDecksNew.size()),
                   "CPlayerProfileV1::ReplaceDeck() - _iDeckID out of bounds"))
        return;
    BattleCardDecksNew[deck] = cards;
}

std::vector<std::string> CPlayerProfileV1::GetDeck(int32_t deck) const
{
    if (!BR_ASSERT(deck >= 0 && deck < static_cast<int32_t>(BattleCardDecksNew.size()),
                   "CPlayerProfileV1::GetDeck() - _iDeck out of bounds"))
    {
        CBattleCardDataList* cards = m_pGamePointers ? m_pGamePointers->m_pBattleCardDataList : nullptr;
        return cards ? cards->GetDefaultDeck() : std::vector<std::string>();
    }
    return BattleCardDecksNew[deck];
}

std::string CPlayerProfileV1::GetCard(int32_t deck, int32_t slot) const
{
    if (!BR_ASSERT(deck >= 0 && deck < static_cast<int32_t>(BattleCardDecksNew.size()),
                   "CPlayerProfileV1::GetCard() - _iDeck out of bounds"))
        return "";
    const std::vector<std::string>& cards = BattleCardDecksNew[deck];
    if (!BR_ASSERT(slot >= 0 && slot < static_cast<int32_t>(cards.size()),
                   "CPlayerProfileV1::GetCard() - _iPos out of bounds"))
        return "";
    return cards[slot];
}

bool CPlayerProfileV1::AddCardToDeck(int32_t deck, const std::string& card, int32_t slot)
{
    if (!BR_ASSERT(deck >= 0 && deck < static_cast<int32_t>(BattleCardDecksNew.size()),
                   "CPlayerProfileV1::AddCardToDeck() - _iDeck out of bounds"))
        return false;
    std::vector<std::string>& cards = BattleCardDecksNew[deck];
    if (!BR_ASSERT(slot >= 0 && slot < static_cast<int32_t>(cards.size()),
                   "CPlayerProfileV1::AddCardToDeck() - _iPos out of bounds"))
        return false;
    // Whether the card may be played is the repair's business, not the editor's.
    cards[slot] = card;
    return true;
}

bool CPlayerProfileV1::IsCardInDeck(int32_t deck, const std::string& card) const
{
    if (!BR_ASSERT(deck >= 0 && deck < static_cast<int32_t>(BattleCardDecksNew.size()),
                   "CPlayerProfileV1::IsCardInDeck() - _iDeck out of bounds"))
        return false;
    return CardsListHas(BattleCardDecksNew[deck], card);
}

int32_t CPlayerProfileV1::GetNumCardsInDeck(int32_t deck) const
{
    if (!BR_ASSERT(deck >= 0 && deck < static_cast<int32_t>(BattleCardDecksNew.size()),
                   "CPlayerProfileV1::GetNumCardsInDeck() - _iDeckID out of bounds"))
        return 0;
    const std::vector<std::string>& cards = BattleCardDecksNew[deck];
    return static_cast<int32_t>(
        std::count_if(cards.begin(), cards.end(), [](const std::string& card) { return !card.empty(); }));
}

void CPlayerProfileV1::FixInvalidDecks()
{
    CBattleCardDataList* cards = m_pGamePointers ? m_pGamePointers->m_pBattleCardDataList : nullptr;
    if (cards == nullptr)
        return;
    for (size_t i = 0; i < BattleCardDecksNew.size(); ++i)
        cards->FixInvalidDeck(*this, BattleCardDecksNew[i], static_cast<int>(i));
    // Only a full deck may be played.
    if (GetNumCardsInDeck(CurrentBattleCardDeckNew) != c_iDeckSize)
        CurrentBattleCardDeckNew = 0;
}

// --- Lock state ---

bool CPlayerProfileV1::IsCardUnlocked(const SBattleCardInfo& card) const
{
    switch (card.m_eUnlockMethod)
    {
    case BattleCardUnlockMethod::Unlocked:
        return true;
    case BattleCardUnlockMethod::Win:
        return CardsListHas(UnlockedCards, card.m_sName);
    case BattleCardUnlockMethod::Tower:
        break;
    }
    // A tower card needs its tower at the tier; being given the card does not count here.
    const SCardsTowerRequirement required = CardsTowerRequirement(card);
    if (IsTowerLocked(required.tower))
        return false;
    for (const auto& entry : UnlockedTowerUpgrades)
    {
        if (entry.first == required.tower)
            return entry.second >= static_cast<uint32_t>(required.tier);
    }
    return false;
}

bool CPlayerProfileV1::IsCardUnlocked(const std::string& id) const
{
    CBattleCardDataList* cards = m_pGamePointers ? m_pGamePointers->m_pBattleCardDataList : nullptr;
    const SBattleCardInfo* card = cards && !id.empty() ? cards->GetInfo(id, false) : nullptr;
    if (!BR_ASSERT(card != nullptr, "CPlayerProfileV1::IsCardUnlocked() - _sCard not valid card id"))
        return false;
    return IsCardUnlocked(*card);
}

eBattleCardLockType CPlayerProfileV1::GetCardUnlockState(const SBattleCardInfo& card) const
{
    // Free cards, and cards won by wins.
    if (card.m_eUnlockMethod == BattleCardUnlockMethod::Unlocked)
        return eBattleCardLock_Unlocked;
    const bool given = CardsListHas(UnlockedCards, card.m_sName);
    if (card.m_eUnlockMethod == BattleCardUnlockMethod::Win)
        return given ? eBattleCardLock_Unlocked : eBattleCardLock_Locked;

    // A tower card: by its tower's tier, or given or bought, or else by what the tier costs.
    if (IsCardUnlocked(card) || given)
        return eBattleCardLock_Unlocked;
    const SCardsTowerRequirement required = CardsTowerRequirement(card);
    CTowerFactory* towers = m_pGamePointers ? m_pGamePointers->m_pTowerFactory : nullptr;
    const STowerInfo* tower = towers ? towers->GetTowerInfo(required.tower) : nullptr;
    const unsigned int tier = required.tier > 0 ? static_cast<unsigned int>(required.tier) : 1;
    if (tower != nullptr && BattleScore >= TowerUpgradeCosts::BattleScore(tower, tier))
        return eBattleCardLock_Affordable;
    return eBattleCardLock_Locked;
}

eBattleCardLockType CPlayerProfileV1::GetCardUnlockState(const std::string& id) const
{
    CBattleCardDataList* cards = m_pGamePointers ? m_pGamePointers->m_pBattleCardDataList : nullptr;
    const SBattleCardInfo* card = cards && !id.empty() ? cards->GetInfo(id, false) : nullptr;
    if (!BR_ASSERT(card != nullptr, "CPlayerProfileV1::IsCardUnlocked() - _sCard not valid card id"))
        return eBattleCardLock_Locked;
    return GetCardUnlockState(*card);
}

uint32_t CPlayerProfileV1::GetNumUnlockedCards() const
{
    CBattleCardDataList* cards = m_pGamePointers ? m_pGamePointers->m_pBattleCardDataList : nullptr;
    if (cards == nullptr)
        return 0;
    uint32_t count = 0;
    for (size_t i = 0; i < cards->GetCount(); ++i)
    {
        const SBattleCardInfo* card = cards->GetInfo(static_cast<unsigned int>(i));
        if (card != nullptr && IsCardUnlocked(*card))
            ++count;
    }
    return count;
}

// --- Unlocking and marks ---

void CPlayerProfileV1::UnlockCard(const std::string& id)
{
    if (!CardsListHas(UnlockedCards, id))
        UnlockedCards.push_back(id);
    // Announced also when it was unlocked already.
    CEventManager* events = m_pGamePointers ? m_pGamePointers->m_pEventManager : nullptr;
    if (events != nullptr)
        events->SendEvent(std::make_unique<CCardUnlocked>(id));
}

void CPlayerProfileV1::SetNewCard(const std::string& id, bool isNew)
{
    const auto found = std::find(NewCards.begin(), NewCards.end(), id);
    if (isNew && found == NewCards.end())
        NewCards.push_back(id);
    else if (!isNew && found != NewCards.end())
        NewCards.erase(found);
}

bool CPlayerProfileV1::IsCardNew(const std::string& id) const
{
    return CardsListHas(NewCards, id);
}

bool CPlayerProfileV1::IsCardUnlockedPopupSeen(const std::string& id) const
{
    return CardsListHas(SeenUnlockPopupCards, id);
}

void CPlayerProfileV1::SetCardUnlockedPopupSeen(const std::string& id)
{
    SeenUnlockPopupCards.push_back(id);
}

// --- Progress towards cards won by wins ---

uint32_t CPlayerProfileV1::GetCardUnlockProgress(const SBattleCardInfo& card) const
{
    const auto found = CardUnlockProgressNew.find(card.m_sName);
    return found == CardUnlockProgressNew.end() ? 0 : found->second;
}

uint32_t CPlayerProfileV1::IncrementCardUnlockProgress(const std::string& id, uint32_t wins)
{
    const auto [entry, inserted] = CardUnlockProgressNew.try_emplace(id, wins);
    if (!inserted)
        ProfileCounters::GuardedAdd(entry->second, wins);
    return entry->second;
}

void CPlayerProfileV1::RemoveProgress(const std::string& id)
{
    CardUnlockProgressNew.erase(id);
}

void CPlayerProfileV1::ClearCardUnlockProgress()
{
    BR_ASSERT(false, "Tried to clear card progress in live");
}

void CPlayerProfileV1::UpdateCardUnlockProgress()
{
    CBattleCardDataList* cards = m_pGamePointers ? m_pGamePointers->m_pBattleCardDataList : nullptr;
    if (cards == nullptr)
        return;

    // The cards won by wins, and the card in the spotlight now.
    const std::vector<SBattleCardInfo*> winCards = cards->GetCardsForUnlockMethod(BattleCardUnlockMethod::Win);
    const SBattleCardInfo* spotlight = cards->GetSpotlightCard(BRManager::GetTimeMS());
    const CPlayerProfileV1* live = m_pGamePointers->m_pPlayerProfile ? m_pGamePointers->m_pPlayerProfile : this;
    const bool club = live->HasCurrentClubRoomMembership();

    for (const SBattleCardInfo* card : winCards)
    {
        // Only cards shown in the collection and not yet held.
        if (card == nullptr || !cards->IsCardVisible(card) || IsCardUnlocked(*card))
            continue;

        // Club members get a head start, except on the spotlight card.
        const bool isSpotlight = card == spotlight;
        const int bonus = CBattleCardDataList::GetCardBonusWins(*card, isSpotlight, club);
        const int target = CBattleCardDataList::GetCardRequiredWins(*card, isSpotlight);

        // Enough wins: the card is the player's and is pointed out as new.
        if (static_cast<int64_t>(bonus) + GetCardUnlockProgress(*card) >= target)
        {
            const std::string id = card->m_sName;
            UnlockCard(id);
            RemoveProgress(id);
            SetNewCard(id, true);
        }
    }
}

// --- Chat packs ---

void CPlayerProfileV1::AddChatPack(uint32_t pack)
{
    if (std::find(ChatPacks.begin(), ChatPacks.end(), pack) == ChatPacks.end())
        ChatPacks.push_back(pack);
}
