#include "Game/Factories/BattleCardDataList.h"

#include <algorithm>

#include "Game/Factories/BaseDataListImpl.h"
#include "Game/Factories/TowerFactory.h"
#include "Game/GameSystemPointers.h"
#include "Game/Objects/Profile/GameProfile.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/VornixSpecialEvents.h"

template class CBaseDataList<SBattleCardInfo>;

namespace
{
// The unlock method names, by value.
const char* const c_BattleCardUnlockMethodNames[] = {"Unlocked", "Tower", "Win"};
} // namespace

const SBattleCardTowerSection* SBattleCardInfo::GetTowerSection() const
{
    return dynamic_cast<const SBattleCardTowerSection*>(m_Sections[eBattleCardType_Tower].get());
}

CBattleCardDataList::CBattleCardDataList(CGameSystemPointers* pointers) : CBaseDataList(), m_pGamePointers(pointers)
{
    m_ListName = "BattleCards";
    m_KeyLabel = "Name";
}

void CBattleCardDataList::ClearCache()
{
    CBaseDataList::ClearCache();
    m_CardsByUnlockMethod.clear();
    // The visible set is kept: entries of deleted cards match no card any more.
}

SBattleCardInfo* CBattleCardDataList::Create(const JSONObject& definition, unsigned int index)
{
    auto* card = new SBattleCardInfo();
    card->m_iIndex = static_cast<int>(index);
    const auto stringAt = [&definition](const char* key, std::string& out)
    {
        const auto found = definition.find(key);
        if (found != definition.end() && found->second.is_string())
            out = found->second.get<std::string>();
    };

    // The tower section; the other kinds are read by the card game itself.
    const auto tower = definition.find("Tower");
    if (tower != definition.end() && tower->second.is_object())
        ReadTowerSection(tower->second.get_ref<const JSONObject&>(), *card);

    // The card's own keys.
    stringAt("Name", card->m_sName);
    stringAt("ProductID", card->m_sProductID);
    const auto starting = definition.find("StartingCard");
    if (starting != definition.end() && starting->second.is_boolean())
        card->m_bStartingCard = starting->second.get<bool>();

    // Visibility only ever grows.
    const auto visible = definition.find("Visible");
    if (visible != definition.end() && visible->second.is_boolean() && visible->second.get<bool>())
        m_VisibleCards.insert(card);

    // The unlock method and, for cards won by wins, the wins.
    std::string method;
    stringAt("UnlockMethod", method);
    if (!method.empty())
    {
        const auto* begin = std::begin(c_BattleCardUnlockMethodNames);
        const auto* found = std::find(begin, std::end(c_BattleCardUnlockMethodNames), method);
        if (found != std::end(c_BattleCardUnlockMethodNames))
            card->m_eUnlockMethod = static_cast<BattleCardUnlockMethod::Enum>(found - begin);
        else
            LOG_ERROR("Battle card %s has an unknown unlock method %s", card->m_sName.c_str(), method.c_str());
    }
    if (card->m_eUnlockMethod == BattleCardUnlockMethod::Win)
    {
        const auto win = definition.find("UnlockWin");
        if (win != definition.end() && win->second.is_object())
            ParseObjIntoUnlockStruct(win->second.get_ref<const JSONObject&>(), card->m_WinUnlock);
        else if (card->m_WinUnlock.count + card->m_WinUnlock.spotlightCount == 0)
        {
            BR_ASSERT(false, "card that requires 'win' unlock has no win parameters");
        }
    }

    // File the card under its method.
    m_CardsByUnlockMethod[card->m_eUnlockMethod].push_back(card);
    return card;
}

void CBattleCardDataList::ReadTowerSection(const JSONObject& section, SBattleCardInfo& card)
{
    auto tower = std::make_unique<SBattleCardTowerSection>();
    tower->m_iSectionType = eBattleCardType_Tower;
    std::string type;
    const auto typeFound = section.find("Type");
    if (typeFound != section.end() && typeFound->second.is_string())
        type = typeFound->second.get<std::string>();
    CTowerFactory* factory = m_pGamePointers ? m_pGamePointers->m_pTowerFactory : nullptr;
    if (factory)
        tower->m_uType = factory->StringToFlag(CTowerFactory::eCategory_TowerType, type);
    if (tower->m_uType == 0)
        BR_ASSERT(false, StringHelper::Format("Failed to load BattleCard for type %s", type.c_str()).c_str());

    // At most two levels: path 0, then path 1.
    const auto upgrades = section.find("Upgrades");
    if (upgrades != section.end() && upgrades->second.is_array())
    {
        for (size_t path = 0; path < 2 && path < upgrades->second.size(); ++path)
        {
            if (upgrades->second[path].is_number_integer())
                tower->m_iUpgrades[path] = upgrades->second[path].get<int>();
        }
    }
    card.m_Sections[eBattleCardType_Tower] = std::move(tower);
}

std::vector<std::string> CBattleCardDataList::GetDefaultDeck() const
{
    std::vector<std::string> deck;
    for (const auto& card : m_InfoList)
    {
        if (deck.size() >= c_uDeckSize)
            break;
        if (card->m_bStartingCard)
            deck.push_back(card->m_sName);
    }
    return deck;
}

void CBattleCardDataList::FixInvalidDeck(const CPlayerProfileV1& profile, std::vector<std::string>& deck, int deckIndex)
{
    // Every deck has exactly 15 slots.
    deck.resize(c_uDeckSize);

    // The cards that fill deck 0's gaps.
    const std::vector<std::string> defaults = GetDefaultDeck();

    // Check each slot; deck 0 is always kept full, the others may hold gaps.
    for (std::string& slot : deck)
    {
        bool valid = false;
        if (slot.empty())
        {
            valid = deckIndex != 0;
        }
        else if (const SBattleCardInfo* card = GetInfo(slot, true))
        {
            valid = profile.IsCardUnlocked(*card);
        }
        if (valid)
            continue;
        if (deckIndex != 0)
        {
            slot.clear();
            continue;
        }
        for (const std::string& replacement : defaults)
        {
            if (std::find(deck.begin(), deck.end(), replacement) == deck.end())
            {
                slot = replacement;
                break;
            }
        }
    }
}

SBattleCardInfo* CBattleCardDataList::GetBattleCardForProductID(const std::string& productId) const
{
    for (const auto& card : m_InfoList)
    {
        if (card->m_sProductID == productId)
            return card.get();
    }
    return nullptr;
}

std::vector<std::string> CBattleCardDataList::GetCardsUnlockedByTower(uint64_t towerType, unsigned tier) const
{
    const CPlayerProfileV1* profile = m_pGamePointers ? m_pGamePointers->m_pPlayerProfile : nullptr;
    std::vector<std::string> names;
    for (const SBattleCardInfo* card : GetCardsForUnlockMethod(BattleCardUnlockMethod::Tower))
    {
        const SBattleCardTowerSection* tower = card->GetTowerSection();
        if (!IsCardVisible(card) || !tower || tower->m_uType != towerType)
            continue;
        const auto within = [tier](int level) { return level <= static_cast<int>(tier); };
        if (!within(tower->m_iUpgrades[0]) || !within(tower->m_iUpgrades[1]))
            continue;
        if (profile && profile->IsCardUnlocked(card->m_sName))
            continue;
        names.push_back(card->m_sName);
    }
    return names;
}

const std::vector<SBattleCardInfo*>&
CBattleCardDataList::GetCardsForUnlockMethod(BattleCardUnlockMethod::Enum method) const
{
    static const std::vector<SBattleCardInfo*> s_none;
    const auto found = m_CardsByUnlockMethod.find(method);
    return found == m_CardsByUnlockMethod.end() ? s_none : found->second;
}

// The card a spotlight event names, asserted when the list lacks it; null for any other event.
static SBattleCardInfo* CardOfSpotlightEvent(const CBattleCardDataList& list, const CSpecialEvents::SpecialEvent* event)
{
    const auto* spotlight = dynamic_cast<const CVornixSpecialEvents::BattleCardSpotlightEvent*>(event);
    if (!spotlight)
        return nullptr;
    // The lookup changes nothing; the list's lookup is not const only for its other callers.
    return const_cast<CBattleCardDataList&>(list).GetInfo(spotlight->cardID, true);
}

// Server times before the epoch are before every event.
static uint64_t SpotlightQueryTime(int64_t timeMS)
{
    return timeMS > 0 ? static_cast<uint64_t>(timeMS) : 0;
}

SBattleCardInfo* CBattleCardDataList::GetSpotlightCard(int64_t timeMS) const
{
    const CSpecialEvents* events = CSpecialEvents::Get();
    if (!events)
        return nullptr;
    return CardOfSpotlightEvent(
        *this, events->FindActiveSpecialEvent(CVornixSpecialEvents::BATTLE_CARD_SPOTLIGHT, SpotlightQueryTime(timeMS)));
}

SBattleCardInfo* CBattleCardDataList::GetNextSpotlightCard(int64_t timeMS) const
{
    const CSpecialEvents* events = CSpecialEvents::Get();
    if (!events)
        return nullptr;
    return CardOfSpotlightEvent(*this, events->FindNextFutureSpecialEvent(CVornixSpecialEvents::BATTLE_CARD_SPOTLIGHT,
                                                                          SpotlightQueryTime(timeMS)));
}

bool CBattleCardDataList::GetNextSpotlightCardIsMystery(int64_t timeMS) const
{
    const CSpecialEvents* events = CSpecialEvents::Get();
    if (!events)
        return false;
    const auto* next = dynamic_cast<const CVornixSpecialEvents::BattleCardSpotlightEvent*>(
        events->FindNextFutureSpecialEvent(CVornixSpecialEvents::BATTLE_CARD_SPOTLIGHT, SpotlightQueryTime(timeMS)));
    return next && !next->cardID.empty() && !const_cast<CBattleCardDataList*>(this)->HasInfo(next->cardID);
}

SBattleCardInfo* CBattleCardDataList::GetPreviousSpotlightCard(int64_t timeMS) const
{
    const CSpecialEvents* events = CSpecialEvents::Get();
    if (!events)
        return nullptr;
    return CardOfSpotlightEvent(*this, events->FindMostRecentPastSpecialEvent(
                                           CVornixSpecialEvents::BATTLE_CARD_SPOTLIGHT, SpotlightQueryTime(timeMS)));
}

int CBattleCardDataList::GetCardBonusWins(const SBattleCardInfo& card, bool isSpotlightCard, bool isClubMember)
{
    if (!isClubMember || isSpotlightCard)
        return 0;
    return card.m_WinUnlock.count / 2;
}

int CBattleCardDataList::GetCardRequiredWins(const SBattleCardInfo& card, bool isSpotlightCard)
{
    return isSpotlightCard ? card.m_WinUnlock.spotlightCount : card.m_WinUnlock.count;
}

void CBattleCardDataList::MergeCache(const JSONArray& modifiers)
{
    m_vModifiers = modifiers;
}

void CBattleCardDataList::UpdateCardVisibilityFromEvents(uint64_t serverTimeMs)
{
    const CSpecialEvents* events = CSpecialEvents::Get();
    if (!events)
        return;
    for (const CSpecialEvents::SpecialEvent* event :
         events->FindSpecialEvents(CVornixSpecialEvents::BATTLE_CARD_SPOTLIGHT))
    {
        if (event->start > serverTimeMs)
            continue;
        if (SBattleCardInfo* card = CardOfSpotlightEvent(*this, event))
            m_VisibleCards.insert(card);
    }
}

void CBattleCardDataList::ParseObjIntoUnlockStruct(const JSONObject& object,
                                                   SBattleCardInfo::WinUnlockRequirements& requirements)
{
    JSON_PropertyReader reader;
    reader.m_pObject = &object;
    try
    {
        unsigned int count = 0;
        if (object.count("Count") != 0)
        {
            reader.Read(count, "Count");
            requirements.count = static_cast<int>(count);
        }
        if (object.count("SpotlightCount") != 0)
            reader.Read(requirements.spotlightCount, "SpotlightCount");
        if (object.count("Type") != 0)
        {
            std::string type;
            reader.Read(type, "Type");
            eGameModes mode = GM_CardBattle;
            if (TryParse(type, mode))
            {
                requirements.type = mode;
            }
            else
            {
                requirements.type = GM_None;
                requirements.typeName = type;
            }
        }
    }
    catch (const JSON_PropertyException& exception)
    {
        LOG_ERROR("%s", exception.what());
        BR_ASSERT(false, "card that requires 'win' unlock has bad win parameters");
    }
}
