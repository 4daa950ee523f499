#include "Game/Factories/BattleCardDataList.h"

#include <algorithm>
#include <cctype>

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Graphics/Sprites/SpriteInfo.h"
#include "Game/Factories/BaseDataListImpl.h"
#include "Game/Factories/PowerFactory.h"
#include "Game/Factories/QuibFactory.h"
#include "Game/Factories/TowerFactory.h"
#include "Game/Objects/Cards/CardBattleAnalyticsHelper.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Profile/GameProfile.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Application/LiveEvents/VornixSpecialEvents.h"

template class CBaseDataList<SBattleCardInfo>;

namespace
{
// The unlock method names, by value.
const char* const c_BattleCardUnlockMethodNames[] = {"Unlocked", "Tower", "Win"};
const char* const c_BattleCardSetNames[] = {"Basic", "Veteran", "Power"};
const char* const c_BattleCardTypeNames[] = {"Tower", "Quib", "Power"};
// Name i stands for the flag 1 << i.
const char* const c_BattleCardFeatureNames[] = {"Spaced",    "Tight",   "Regen",   "Camo",     "Lead",
                                                "DIVU",      "PopCamo", "PopLead", "PopBlack", "PopWhite",
                                                "PopFrozen", "PopDIVU", "Water",   "PopRegen"};

// Quib types above this are the DIVU class, whose avatars carry no "_quib.json".
constexpr uint64_t c_LargestSmallQuibType = 4095;

template <size_t N> int IndexOf(const char* const (&names)[N], const std::string& name)
{
    for (size_t i = 0; i < N; ++i)
    {
        if (name == names[i])
            return static_cast<int>(i);
    }
    return -1;
}

std::string Upper(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

std::string Lower(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Typed reads of one key where present; a key of the wrong kind is a type error.
struct SCardReader
{
    const JSONObject& object;

    const JSONValue* Find(const char* key) const
    {
        const auto found = object.find(key);
        return found == object.end() ? nullptr : &found->second;
    }
    void Text(const char* key, std::string& out) const
    {
        if (const JSONValue* value = Find(key))
        {
            if (!value->is_string())
                throw JSON_PropertyException(key, "is not a string");
            out = value->get<std::string>();
        }
    }
    void Int(const char* key, int& out) const
    {
        if (const JSONValue* value = Find(key))
        {
            if (!value->is_number_integer())
                throw JSON_PropertyException(key, "is not an integer");
            out = value->get<int>();
        }
    }
    void Float(const char* key, float& out) const
    {
        if (const JSONValue* value = Find(key))
        {
            if (!value->is_number())
                throw JSON_PropertyException(key, "is not a number");
            out = value->get<float>();
        }
    }
    void Bool(const char* key, bool& out) const
    {
        if (const JSONValue* value = Find(key))
        {
            if (!value->is_boolean())
                throw JSON_PropertyException(key, "is not a boolean");
            out = value->get<bool>();
        }
    }
};
} // namespace

const SBattleCardTowerSection* SBattleCardInfo::GetTowerSection() const
{
    return dynamic_cast<const SBattleCardTowerSection*>(m_Sections[eBattleCardType_Tower].get());
}

const SBattleCardQuibSection* SBattleCardInfo::GetQuibSection() const
{
    return dynamic_cast<const SBattleCardQuibSection*>(m_Sections[eBattleCardType_Quib].get());
}

const SBattleCardSection* SBattleCardInfo::GetPowerSection() const
{
    return m_Sections[eBattleCardType_Power].get();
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
    // The cards are gone: their entries would otherwise match a new card that a later
    // allocation puts at the same address.
    m_VisibleCards.clear();
}

int64_t CBattleCardDataList::CardNumberOf(const std::string& name)
{
    size_t at = 0;
    while (at < name.size() && std::isspace(static_cast<unsigned char>(name[at])))
        ++at;
    bool negative = false;
    if (at < name.size() && (name[at] == '+' || name[at] == '-'))
        negative = name[at++] == '-';
    constexpr int64_t kCeiling = int64_t{1} << 40;
    int64_t number = 0;
    for (; at < name.size() && std::isdigit(static_cast<unsigned char>(name[at])); ++at)
        number = std::min(kCeiling, number * 10 + (name[at] - '0'));
    return negative ? -number : number;
}

std::optional<std::pair<unsigned, unsigned>> CBattleCardDataList::TitleUpgradeOf(const std::array<int, 2>& upgrades)
{
    const unsigned path = upgrades[1] > upgrades[0] ? 1u : 0u;
    const int level = upgrades[path];
    if (level < 1)
        return std::nullopt;
    return std::make_pair(path, static_cast<unsigned>(level - 1));
}

std::string CBattleCardDataList::QuibTitle(const std::string& quibName, int numQuibs, uint64_t features)
{
    const bool camo = (features & eBattleCardFeature_Camo) != 0;
    const bool regen = (features & eBattleCardFeature_Regen) != 0;
    const char* format = camo && regen ? "CAMO REGEN %s x%d" : camo ? "CAMO %s x%d" : regen ? "REGEN %s x%d" : "%s x%d";
    return StringHelper::Format(format, Upper(quibName).c_str(), numQuibs);
}

std::string CBattleCardDataList::QuibAvatar(const std::string& quibName, uint64_t quibType)
{
    return quibType > c_LargestSmallQuibType ? Lower(quibName) : Lower(quibName) + "_quib.json";
}

namespace
{
// Whether the tower section's "Upgrades" names a level outside 0 to 4: tiers above 4 have no price
// and no upgrade, so such a card is refused rather than read out of range later.
bool HasTierOutOfRange(const JSONObject& definition)
{
    const auto tower = definition.find("Tower");
    if (tower == definition.end() || !tower->second.is_object())
        return false;
    const auto upgrades = tower->second.find("Upgrades");
    if (upgrades == tower->second.end() || !upgrades->is_array())
        return false;
    for (size_t path = 0; path < 2 && path < upgrades->size(); ++path)
    {
        const JSONValue& level = (*upgrades)[path];
        if (level.is_number_integer() && (level.get<int64_t>() < 0 || level.get<int64_t>() > 4))
            return true;
    }
    return false;
}

std::string DefinitionName(const JSONObject& definition)
{
    const auto name = definition.find("Name");
    return name != definition.end() && name->second.is_string() ? name->second.get<std::string>() : std::string();
}
} // namespace

std::string CBattleCardDataList::GetCardUnlockRoomDisplayName(const SBattleCardInfo& card)
{
    static const char* const kModeNames[] = {"Assault",     "Defense",  "Battle Arena",
                                             "Card Battle", "Training", "Sandbox"};
    const int type = card.m_WinUnlock.type;
    if (type == 6)
        return card.m_WinUnlock.typeName + " Arena";
    if (type >= 0 && type < 6)
        return kModeNames[type];
    return std::string();
}

SBattleCardInfo* CBattleCardDataList::Create(const JSONObject& definition, unsigned int index)
{
    if (HasTierOutOfRange(definition))
    {
        LOG_ERROR("Battle card %s is refused: its tower levels must be 0 to 4", DefinitionName(definition).c_str());
        return nullptr;
    }
    // A card numbered beyond the deck bit field could never be told apart in a deck.
    const auto name = definition.find("Name");
    if (name != definition.end() && name->second.is_string())
    {
        const std::string text = name->second.get<std::string>();
        if (CardNumberOf(text) > static_cast<int64_t>(c_uHighestCardNumber))
        {
            LOG_ERROR("Battle card %s is refused: card numbers above %u are not allowed", text.c_str(),
                      c_uHighestCardNumber);
            return nullptr;
        }
    }
    return CreateOrUpdate(definition, index, nullptr);
}

SBattleCardInfo* CBattleCardDataList::CreateOrUpdate(const JSONObject& definition, unsigned int index,
                                                     SBattleCardInfo* existing)
{
    SBattleCardInfo* card = existing;
    if (card == nullptr)
    {
        card = new SBattleCardInfo();
        card->m_iIndex = static_cast<int>(index);
    }
    const SCardReader read{definition};
    try
    {
        // The sections, in card-type order.
        for (int kind = 0; kind < eBattleCardType_Count; ++kind)
        {
            const JSONValue* section = read.Find(c_BattleCardTypeNames[kind]);
            if (section != nullptr && section->is_object())
                ReadSection(section->get_ref<const JSONObject&>(), kind, *card);
        }

        // The card's own keys.
        read.Text("Name", card->m_sName);
        read.Text("Description", card->m_sDescription);
        read.Text("ProductID", card->m_sProductID);
        read.Text("CardSprite", card->m_sCardSprite);
        read.Bool("StartingCard", card->m_bStartingCard);
        read.Int("DiscardCost", card->m_iDiscardCost);
        std::string set;
        read.Text("CardSet", set);
        if (!set.empty())
        {
            const int value = IndexOf(c_BattleCardSetNames, set);
            if (value >= 0)
                card->m_iCardSet = value;
            else
                LOG_ERROR("Battle card %s has an unknown card set %s", card->m_sName.c_str(), set.c_str());
        }

        // Visibility only ever grows.
        bool visible = false;
        read.Bool("Visible", visible);
        if (visible)
            m_VisibleCards.insert(card);

        // The unlock method and, for cards won by wins, the wins.
        std::string method;
        read.Text("UnlockMethod", method);
        if (!method.empty())
        {
            const int value = IndexOf(c_BattleCardUnlockMethodNames, method);
            if (value >= 0)
                card->m_eUnlockMethod = static_cast<BattleCardUnlockMethod::Enum>(value);
            else
                LOG_ERROR("Battle card %s has an unknown unlock method %s", card->m_sName.c_str(), method.c_str());
        }
        if (card->m_eUnlockMethod == BattleCardUnlockMethod::Win)
        {
            const JSONValue* win = read.Find("UnlockWin");
            if (win != nullptr && win->is_object())
                ParseObjIntoUnlockStruct(win->get_ref<const JSONObject&>(), card->m_WinUnlock);
            else if (card->m_WinUnlock.count + card->m_WinUnlock.spotlightCount == 0)
                BR_ASSERT(false, "card that requires 'win' unlock has no win parameters");
        }
    }
    catch (const JSON_PropertyException& error)
    {
        // What was read before the error stays; the card is still filed.
        LOG_ERROR("Battle card %s: %s", card->m_sName.c_str(), error.what());
    }
    catch (const nlohmann::json::exception& error)
    {
        LOG_ERROR("Battle card %s: %s", card->m_sName.c_str(), error.what());
    }

    // The quib section's wave, as the round manager sends it.
    if (const SBattleCardQuibSection* quib = card->GetQuibSection())
    {
        SBattleCardSendInfo send;
        send.quibType = static_cast<uint32_t>(quib->m_uType);
        send.flags = static_cast<uint8_t>(
            ((quib->m_uFeatures & eBattleCardFeature_Camo) != 0 ? SBattleCardSendInfo::kFlagCamo : 0) |
            ((quib->m_uFeatures & eBattleCardFeature_Regen) != 0 ? SBattleCardSendInfo::kFlagRegrowth : 0));
        send.quantity = static_cast<uint32_t>(std::max(0, quib->m_iNumQuibs));
        send.interval = quib->m_fInterval;
        card->m_Send = send;
    }

    // File the card under its method, once.
    for (auto& filed : m_CardsByUnlockMethod)
        std::erase(filed.second, card);
    m_CardsByUnlockMethod[card->m_eUnlockMethod].push_back(card);
    return card;
}

void CBattleCardDataList::ReadSection(const JSONObject& object, int kind, SBattleCardInfo& card)
{
    std::unique_ptr<SBattleCardSection>& slot = card.m_Sections[kind];
    if (!slot)
    {
        if (kind == eBattleCardType_Tower)
            slot = std::make_unique<SBattleCardTowerSection>();
        else if (kind == eBattleCardType_Quib)
            slot = std::make_unique<SBattleCardQuibSection>();
        else
            slot = std::make_unique<SBattleCardSection>();
    }
    SBattleCardSection& section = *slot;
    section.m_iSectionType = kind;
    const SCardReader read{object};

    // The type, through the owning factory's names.
    std::string type;
    read.Text("Type", type);
    if (const JSONValue* given = read.Find("Type"); given != nullptr || section.m_uType == 0)
    {
        uint64_t value = 0;
        if (!type.empty() && m_pGamePointers != nullptr)
        {
            if (kind == eBattleCardType_Tower && m_pGamePointers->m_pTowerFactory != nullptr)
                value = m_pGamePointers->m_pTowerFactory->StringToFlag(CTowerFactory::eCategory_TowerType, type);
            else if (kind == eBattleCardType_Quib && m_pGamePointers->m_pQuibFactory != nullptr)
                value = m_pGamePointers->m_pQuibFactory->StringToFlag(CQuibFactory::eCategory_QuibType, type);
            else if (kind == eBattleCardType_Power && m_pGamePointers->m_pPowerFactory != nullptr)
                value = m_pGamePointers->m_pPowerFactory->StringToFlag(CPowerFactory::eCategory_PowerType, type);
        }
        // Power types are indices, so the first power is 0; only a name no table knows fails.
        const bool known =
            kind == eBattleCardType_Power
                ? !type.empty() && m_pGamePointers != nullptr && m_pGamePointers->m_pPowerFactory != nullptr &&
                      m_pGamePointers->m_pPowerFactory->FlagToString(CPowerFactory::eCategory_PowerType, value) == type
                : value != 0;
        if (!known)
            BR_ASSERT(false, StringHelper::Format("Failed to load BattleCard for type %s", type.c_str()).c_str());
        section.m_uType = known ? value : 0;
    }

    // Features only accumulate.
    if (const JSONValue* features = read.Find("Features"))
    {
        if (!features->is_array())
            throw JSON_PropertyException("Features", "is not an array");
        for (const JSONValue& feature : *features)
        {
            const int bit = feature.is_string() ? IndexOf(c_BattleCardFeatureNames, feature.get<std::string>()) : -1;
            if (bit >= 0)
                section.m_uFeatures |= uint64_t{1} << bit;
            else
                LOG_ERROR("Battle card %s has an unknown feature %s", card.m_sName.c_str(), feature.dump().c_str());
        }
    }

    if (auto* quib = dynamic_cast<SBattleCardQuibSection*>(&section))
    {
        read.Int("IncomeChange", quib->m_iIncomeChange);
        read.Int("NumQuibs", quib->m_iNumQuibs);
        read.Float("Interval", quib->m_fInterval);
        read.Int("UnlockRound", quib->m_iUnlockRound);
    }
    else if (auto* tower = dynamic_cast<SBattleCardTowerSection*>(&section))
    {
        // At most two levels: path 0, then path 1.
        if (const JSONValue* upgrades = read.Find("Upgrades"))
        {
            if (!upgrades->is_array())
                throw JSON_PropertyException("Upgrades", "is not an array");
            for (size_t path = 0; path < 2 && path < upgrades->size(); ++path)
            {
                if (!(*upgrades)[path].is_number_integer())
                    throw JSON_PropertyException("Upgrades", "holds a level that is not an integer");
                tower->m_iUpgrades[path] = (*upgrades)[path].get<int>();
            }
        }
    }
    ComputeTitle(section);

    read.Text("Text", section.m_sText);
    read.Int("Cost", section.m_iCost);
    read.Text("AvatarSprite", section.m_sAvatarSprite);
    read.Text("BackgroundSprite", section.m_sBackgroundSprite);
}

void CBattleCardDataList::ComputeTitle(SBattleCardSection& section)
{
    if (m_pGamePointers == nullptr)
        return;
    if (const auto* quib = dynamic_cast<const SBattleCardQuibSection*>(&section))
    {
        CQuibFactory* quibs = m_pGamePointers->m_pQuibFactory;
        const std::string name =
            quibs != nullptr ? quibs->FlagToString(CQuibFactory::eCategory_QuibType, quib->m_uType) : "";
        section.m_sText = QuibTitle(name, quib->m_iNumQuibs, quib->m_uFeatures);
        section.m_sAvatarSprite = QuibAvatar(name, quib->m_uType);
    }
    else if (const auto* tower = dynamic_cast<const SBattleCardTowerSection*>(&section))
    {
        CTowerFactory* towers = m_pGamePointers->m_pTowerFactory;
        if (towers == nullptr || tower->m_uType == 0)
            return;
        if (const auto upgrade = TitleUpgradeOf(tower->m_iUpgrades))
        {
            const SUpgradeLocation location{upgrade->first, upgrade->second};
            section.m_sText = Upper(towers->GetUpgradeName(tower->m_uType, location));
            const SSpriteInfo* avatar = towers->GetUpgradeAvatar(tower->m_uType, location);
            section.m_sAvatarSprite = avatar != nullptr ? avatar->name : "";
        }
        else
        {
            section.m_sText = Upper(towers->FlagToString(CTowerFactory::eCategory_DisplayName, tower->m_uType));
            const STowerInfo* info = towers->GetTowerInfo(tower->m_uType);
            section.m_sAvatarSprite = info != nullptr ? info->icon : "";
        }
    }
    else
    {
        CPowerFactory* powers = m_pGamePointers->m_pPowerFactory;
        if (powers == nullptr)
            return;
        section.m_sText = Upper(powers->FlagToString(CPowerFactory::eCategory_DisplayName, section.m_uType));
        const SPowerInfo* info = powers->GetPowerInfo(static_cast<ePowerType>(section.m_uType));
        section.m_sAvatarSprite = info != nullptr ? info->Icon : "";
    }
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
    const std::vector<std::string> before = deck;
    bool changed = false;

    // Every deck has exactly 15 slots.
    if (deck.size() != c_uDeckSize)
    {
        deck.resize(c_uDeckSize);
        changed = true;
    }

    // The cards that fill deck 0's gaps.
    const std::vector<std::string> defaults = GetDefaultDeck();

    // Check each slot; deck 0 is always kept full, the others may hold gaps. A name the list
    // lacks is asserted (logged) and never read further.
    for (std::string& slot : deck)
    {
        bool valid = false;
        if (slot.empty())
            valid = deckIndex != 0;
        else if (const SBattleCardInfo* card = GetInfo(slot, true))
            valid = profile.IsCardUnlocked(*card);
        if (valid)
            continue;
        changed = true;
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
    if (changed)
        CardBattleAnalyticsHelper::DeckInvalid(before, deck, deckIndex);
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
    for (const JSONValue& element : modifiers)
    {
        if (!element.is_object())
        {
            BR_ASSERT(false, "BattleCardModifiers holds an entry that is not an object");
            return;
        }
        const JSONObject& object = element.get_ref<const JSONObject&>();
        const auto name = object.find(m_KeyLabel);
        if (name == object.end() || !name->second.is_string())
        {
            BR_ASSERT(false, "BattleCardModifiers holds an entry without a name");
            return;
        }
        const std::string key = name->second.get<std::string>();
        if (HasTierOutOfRange(object))
        {
            LOG_ERROR("Battle card modifier %s is refused: its tower levels must be 0 to 4", key.c_str());
            continue;
        }
        SBattleCardInfo* found = GetInfo(key, true);
        if (found == nullptr && CardNumberOf(key) > static_cast<int64_t>(c_uHighestCardNumber))
        {
            LOG_ERROR("Battle card %s is refused: card numbers above %u are not allowed", key.c_str(),
                      c_uHighestCardNumber);
            continue;
        }
        SBattleCardInfo* card = CreateOrUpdate(object, static_cast<unsigned>(m_InfoList.size()), found);
        if (card == nullptr)
        {
            BR_ASSERT(false, "CBaseDataList::Create() returned invalid Info pointer (NULL)");
            continue;
        }
        if (found == nullptr)
        {
            m_InfoMap[key] = card;
            m_InfoList.emplace_back(card);
        }
    }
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
