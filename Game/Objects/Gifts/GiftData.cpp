#include "Game/Objects/Gifts/GiftData.h"

#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Utilities/JSON/JSON_IncompatibleTypeException.h"
#include "Framework/NewFramework/Utilities/JSON/JSON_PropertyException.h"

namespace
{
// The 32-bit rewards by key, for the writer, the reader and the emptiness test alike.
struct SGiftIntField
{
    const char* key;
    int32_t SGiftData::*field;
};
// In the writer's order; the badge and the multiplier keys are placed by hand.
constexpr SGiftIntField kGiftLeadingInts[] = {
    {"Medallions", &SGiftData::m_medallions},
    {"LossRemoval", &SGiftData::m_lossRemovals},
    {"Energy", &SGiftData::m_energy},
    {"BattleScore", &SGiftData::m_battleScore},
    {"Wins", &SGiftData::m_wins},
    {"Losses", &SGiftData::m_losses},
    {"RemoveAds", &SGiftData::m_removeAds},
};
constexpr SGiftIntField kGiftClubInts[] = {
    {"ClubAccess", &SGiftData::m_clubAccess},
    {"ClubDailyAccess", &SGiftData::m_clubDailyAccess},
};
constexpr SGiftIntField kGiftCardInts[] = {
    {"DeckSlot", &SGiftData::m_deckSlots},     {"WinsCard", &SGiftData::m_winsCards},
    {"LossesCard", &SGiftData::m_lossesCards}, {"LossRemovalCard", &SGiftData::m_lossRemovalCards},
    {"BATTLESpin", &SGiftData::m_battleSpins}, {"BATTLESpinReset", &SGiftData::m_battleSpinReset},
};
struct SGiftStringField
{
    const char* key;
    std::string SGiftData::*field;
};
constexpr SGiftStringField kGiftSkinStrings[] = {
    {"ChatPack", &SGiftData::m_chatPack},
    {"TowerSkin", &SGiftData::m_towerSkin},
    {"ProjectileSkin", &SGiftData::m_projectileSkin},
    {"QuibDecal", &SGiftData::m_quibDecal},
};
constexpr SGiftStringField kGiftProfileStrings[] = {
    {"ProfileSkin", &SGiftData::m_profileSkin},
    {"GuildSymbol", &SGiftData::m_guildSymbol},
};
struct SGiftU64Field
{
    const char* key;
    uint64_t SGiftData::*field;
};
constexpr SGiftU64Field kGiftU64s[] = {
    {"OpenTokens", &SGiftData::m_openTokens},          {"DodaRerozo", &SGiftData::m_dodaRerozos},
    {"PowerXP_Track", &SGiftData::m_powerXPTrack},     {"PowerXP_Tower", &SGiftData::m_powerXPTower},
    {"PowerXP_Quib", &SGiftData::m_powerXPQuib},       {"PowerXP_Sabotage", &SGiftData::m_powerXPSabotage},
    {"PowerXP_Economy", &SGiftData::m_powerXPEconomy}, {"PowerXP_Universal", &SGiftData::m_powerXPUniversal},
};

// Typed reads of an optional member; a member of the wrong kind throws.
const nlohmann::json* FindGiftMember(const nlohmann::json& object, const char* key)
{
    const auto found = object.find(key);
    return found == object.end() ? nullptr : &*found;
}

bool ReadGiftString(const nlohmann::json& object, const char* key, std::string& out)
{
    const nlohmann::json* value = FindGiftMember(object, key);
    if (!value)
        return false;
    if (!value->is_string())
        throw JSON_IncompatibleTypeException(key, "is not a string");
    out = value->get<std::string>();
    return true;
}

bool ReadGiftInt64(const nlohmann::json& object, const char* key, int64_t& out)
{
    const nlohmann::json* value = FindGiftMember(object, key);
    if (!value)
        return false;
    if (!value->is_number_integer() ||
        (value->is_number_unsigned() && value->get<uint64_t>() > uint64_t(std::numeric_limits<int64_t>::max())))
        throw JSON_IncompatibleTypeException(key, "is not a signed 64-bit integer");
    out = value->get<int64_t>();
    return true;
}

bool ReadGiftInt32(const nlohmann::json& object, const char* key, int32_t& out)
{
    int64_t wide = 0;
    if (!ReadGiftInt64(object, key, wide))
        return false;
    if (wide < std::numeric_limits<int32_t>::min() || wide > std::numeric_limits<int32_t>::max())
        throw JSON_IncompatibleTypeException(key, "is not a signed 32-bit integer");
    out = static_cast<int32_t>(wide);
    return true;
}

bool ReadGiftUInt64(const nlohmann::json& object, const char* key, uint64_t& out)
{
    const nlohmann::json* value = FindGiftMember(object, key);
    if (!value)
        return false;
    if (!value->is_number_unsigned())
        throw JSON_IncompatibleTypeException(key, "is not an unsigned integer");
    out = value->get<uint64_t>();
    return true;
}

bool ReadGiftFloat(const nlohmann::json& object, const char* key, float& out)
{
    const nlohmann::json* value = FindGiftMember(object, key);
    if (!value)
        return false;
    if (!value->is_number())
        throw JSON_IncompatibleTypeException(key, "is not a number");
    out = static_cast<float>(value->get<double>());
    return true;
}

bool ReadGiftBool(const nlohmann::json& object, const char* key, bool& out)
{
    const nlohmann::json* value = FindGiftMember(object, key);
    if (!value)
        return false;
    if (!value->is_boolean())
        throw JSON_IncompatibleTypeException(key, "is not a boolean");
    out = value->get<bool>();
    return true;
}
} // namespace

void SGiftData::SetTitle(const std::string& title)
{
    m_title = title;
    m_flags["title"] = true;
}

void SGiftData::SetMessage(const std::string& message)
{
    m_message = message;
    m_flags["msg"] = true;
}

void SGiftData::SetTimestamp(uint64_t timestamp)
{
    m_timestamp = timestamp;
    m_flags["timestamp"] = true;
}

void SGiftData::SetId(const std::string& id)
{
    m_id = id;
    m_flags["id"] = true;
}

#define GIFT_SETTER(name, type, field, key)                                                                            \
    void SGiftData::name(type value)                                                                                   \
    {                                                                                                                  \
        field = value;                                                                                                 \
        m_flags[key] = true;                                                                                           \
    }

GIFT_SETTER(SetNumMedallions, int, m_medallions, "Medallions")
GIFT_SETTER(SetNumLossRemoval, int, m_lossRemovals, "LossRemoval")
GIFT_SETTER(SetNumEnergy, int, m_energy, "Energy")
GIFT_SETTER(SetNumBattleScore, int, m_battleScore, "BattleScore")
GIFT_SETTER(SetNumWins, int, m_wins, "Wins")
GIFT_SETTER(SetNumLosses, int, m_losses, "Losses")
GIFT_SETTER(SetRemoveAds, int, m_removeAds, "RemoveAds")
GIFT_SETTER(SetClubAccess, int, m_clubAccess, "ClubAccess")
GIFT_SETTER(SetClubDailyAccess, int, m_clubDailyAccess, "ClubDailyAccess")
GIFT_SETTER(SetCard, std::string, m_card, "Card")
GIFT_SETTER(SetDeckSlots, int, m_deckSlots, "DeckSlot")
GIFT_SETTER(SetNumWinsCard, int, m_winsCards, "WinsCard")
GIFT_SETTER(SetNumLossesCard, int, m_lossesCards, "LossesCard")
GIFT_SETTER(SetNumLossRemovalCard, int, m_lossRemovalCards, "LossRemovalCard")
GIFT_SETTER(SetNumBattleSpins, int, m_battleSpins, "BATTLESpin")
GIFT_SETTER(SetBattleSpinTimeReset, int, m_battleSpinReset, "BATTLESpinReset")
GIFT_SETTER(SetProfileSkin, const std::string&, m_profileSkin, "ProfileSkin")
GIFT_SETTER(SetGuildSymbol, const std::string&, m_guildSymbol, "GuildSymbol")
GIFT_SETTER(SetNumKeys, int, m_keys, "Keys")
GIFT_SETTER(SetNumWarchestMult, float, m_warchestMult, "WarchestMult")
GIFT_SETTER(SetChatAccess, int, m_chatAccess, "ChatAccess")
GIFT_SETTER(SetNumPrestige, int, m_prestige, "Prestige")
GIFT_SETTER(SetChatPack, const std::string&, m_chatPack, "ChatPack")
GIFT_SETTER(SetTowerSkin, const std::string&, m_towerSkin, "TowerSkin")
GIFT_SETTER(SetProjectileSkin, const std::string&, m_projectileSkin, "ProjectileSkin")
GIFT_SETTER(SetQuibDecal, const std::string&, m_quibDecal, "QuibDecal")
GIFT_SETTER(SetClearActiveTournament, bool, m_clearActiveTournament, "ClearActiveTournament")
GIFT_SETTER(SetClearActiveOpenTournament, bool, m_clearActiveOpenTournament, "ClearActiveOpenTournament")
GIFT_SETTER(SetOpenTokens, uint64_t, m_openTokens, "OpenTokens")
GIFT_SETTER(SetPowerXP_Track, uint64_t, m_powerXPTrack, "PowerXP_Track")
GIFT_SETTER(SetPowerXP_Tower, uint64_t, m_powerXPTower, "PowerXP_Tower")
GIFT_SETTER(SetPowerXP_Quib, uint64_t, m_powerXPQuib, "PowerXP_Quib")
GIFT_SETTER(SetPowerXP_Sabotage, uint64_t, m_powerXPSabotage, "PowerXP_Sabotage")
GIFT_SETTER(SetPowerXP_Economy, uint64_t, m_powerXPEconomy, "PowerXP_Economy")
GIFT_SETTER(SetPowerXP_Universal, uint64_t, m_powerXPUniversal, "PowerXP_Universal")
GIFT_SETTER(SetDodaRerozos, uint64_t, m_dodaRerozos, "DodaRerozo")

#undef GIFT_SETTER

void SGiftData::SetBadgeData(const NBadges::SBadgeWinData& badge)
{
    m_badge = badge;
    for (const char* key : {"BadgeID", "BadgeType", "BadgeCC", "BadgeRank", "BadgeScore", "BadgeNUM"})
        m_flags[key] = true;
}

void SGiftData::SetPowerXP_Multiplier(PowerMultiplier multiplier)
{
    m_powerXPMultiplier = multiplier;
    for (const char* key : {"PowerXP_Multiplier", "PowerXP_MultiplierValue", "PowerXP_MultiplierWins"})
        m_flags[key] = true;
}

bool SGiftData::Has(const std::string& key) const
{
    const auto found = m_flags.find(key);
    return found != m_flags.end() && found->second;
}

bool SGiftData::Empty() const
{
    for (const SGiftIntField& entry : kGiftLeadingInts)
        if (this->*entry.field != 0)
            return false;
    for (const SGiftIntField& entry : kGiftClubInts)
        if (this->*entry.field != 0)
            return false;
    for (const SGiftIntField& entry : kGiftCardInts)
        if (this->*entry.field != 0)
            return false;
    if (m_keys != 0 || m_chatAccess != 0 || m_prestige != 0 || m_badge.count != 0)
        return false;
    // A NaN compares unequal to zero, so it counts as a grant.
    if (!(m_warchestMult == 0.0f))
        return false;
    if (!m_card.empty())
        return false;
    for (const SGiftStringField& entry : kGiftSkinStrings)
        if (!(this->*entry.field).empty())
            return false;
    for (const SGiftStringField& entry : kGiftProfileStrings)
        if (!(this->*entry.field).empty())
            return false;
    if (m_clearActiveTournament || m_clearActiveOpenTournament)
        return false;
    for (const SGiftU64Field& entry : kGiftU64s)
        if (this->*entry.field != 0)
            return false;
    return m_powerXPMultiplier.remainingWins == 0;
}

nlohmann::ordered_json SGiftData::Serialize(SGiftData gift, bool withId)
{
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    const auto has = [&gift](const char* key) { return gift.Has(key); };
    if (has("title"))
        out["title"] = gift.m_title;
    if (has("msg"))
        out["msg"] = gift.m_message;
    if (has("timestamp"))
        out["timestamp"] = gift.m_timestamp;
    if (withId && has("id"))
        out["id"] = gift.m_id;
    for (const SGiftIntField& entry : kGiftLeadingInts)
        if (has(entry.key))
            out[entry.key] = static_cast<int64_t>(gift.*entry.field);
    if (has("BadgeID"))
        out["BadgeID"] = gift.m_badge.id;
    if (has("BadgeType"))
        out["BadgeType"] = gift.m_badge.type;
    if (has("BadgeCC"))
        out["BadgeCC"] = gift.m_badge.cc;
    if (has("BadgeRank"))
        out["BadgeRank"] = gift.m_badge.rank;
    if (has("BadgeScore"))
        out["BadgeScore"] = gift.m_badge.score;
    if (has("BadgeNUM"))
        out["BadgeNUM"] = gift.m_badge.count;
    for (const SGiftIntField& entry : kGiftClubInts)
        if (has(entry.key))
            out[entry.key] = static_cast<int64_t>(gift.*entry.field);
    if (has("Card"))
        out["Card"] = gift.m_card;
    for (const SGiftIntField& entry : kGiftCardInts)
        if (has(entry.key))
            out[entry.key] = static_cast<int64_t>(gift.*entry.field);
    for (const SGiftStringField& entry : kGiftSkinStrings)
        if (has(entry.key))
            out[entry.key] = gift.*entry.field;
    if (has("Keys"))
        out["Keys"] = static_cast<int64_t>(gift.m_keys);
    if (has("WarchestMult"))
        out["WarchestMult"] = static_cast<double>(gift.m_warchestMult);
    for (const SGiftStringField& entry : kGiftProfileStrings)
        if (has(entry.key))
            out[entry.key] = gift.*entry.field;
    if (has("ChatAccess"))
        out["ChatAccess"] = static_cast<int64_t>(gift.m_chatAccess);
    if (has("Prestige"))
        out["Prestige"] = static_cast<int64_t>(gift.m_prestige);
    if (has("ClearActiveTournament"))
        out["ClearActiveTournament"] = gift.m_clearActiveTournament;
    if (has("ClearActiveOpenTournament"))
        out["ClearActiveOpenTournament"] = gift.m_clearActiveOpenTournament;
    for (const SGiftU64Field& entry : kGiftU64s)
        if (has(entry.key))
            out[entry.key] = gift.*entry.field;
    // The multiplier's keys travel only with the flag of the multiplier as a whole.
    if (has("PowerXP_Multiplier"))
    {
        if (has("PowerXP_MultiplierWins"))
            out["PowerXP_MultiplierWins"] = static_cast<int64_t>(gift.m_powerXPMultiplier.remainingWins);
        if (has("PowerXP_MultiplierValue"))
            out["PowerXP_MultiplierValue"] = static_cast<double>(gift.m_powerXPMultiplier.multiplier);
    }
    return out;
}

SGiftData SGiftData::Deserialize(const nlohmann::json& object)
{
    if (!object.is_object())
        throw JSON_PropertyException("gift", "is not an object");
    SGiftData gift;
    auto& flags = gift.m_flags;
    flags["title"] = ReadGiftString(object, "title", gift.m_title);
    flags["msg"] = ReadGiftString(object, "msg", gift.m_message);
    flags["timestamp"] = ReadGiftUInt64(object, "timestamp", gift.m_timestamp);
    flags["id"] = ReadGiftString(object, "id", gift.m_id);
    for (const SGiftIntField& entry : kGiftLeadingInts)
        flags[entry.key] = ReadGiftInt32(object, entry.key, gift.*entry.field);
    // A badge read back keeps the record's default lowest and highest rank; an absent rank is 0.
    gift.m_badge.rank = 0;
    flags["BadgeID"] = ReadGiftString(object, "BadgeID", gift.m_badge.id);
    flags["BadgeType"] = ReadGiftString(object, "BadgeType", gift.m_badge.type);
    flags["BadgeCC"] = ReadGiftString(object, "BadgeCC", gift.m_badge.cc);
    flags["BadgeRank"] = ReadGiftInt64(object, "BadgeRank", gift.m_badge.rank);
    flags["BadgeScore"] = ReadGiftInt64(object, "BadgeScore", gift.m_badge.score);
    int32_t count = 0;
    flags["BadgeNUM"] = ReadGiftInt32(object, "BadgeNUM", count);
    gift.m_badge.count = count;
    for (const SGiftIntField& entry : kGiftClubInts)
        flags[entry.key] = ReadGiftInt32(object, entry.key, gift.*entry.field);
    flags["Card"] = ReadGiftString(object, "Card", gift.m_card);
    for (const SGiftIntField& entry : kGiftCardInts)
        flags[entry.key] = ReadGiftInt32(object, entry.key, gift.*entry.field);
    for (const SGiftStringField& entry : kGiftSkinStrings)
        flags[entry.key] = ReadGiftString(object, entry.key, gift.*entry.field);
    flags["Keys"] = ReadGiftInt32(object, "Keys", gift.m_keys);
    flags["WarchestMult"] = ReadGiftFloat(object, "WarchestMult", gift.m_warchestMult);
    for (const SGiftStringField& entry : kGiftProfileStrings)
        flags[entry.key] = ReadGiftString(object, entry.key, gift.*entry.field);
    flags["ChatAccess"] = ReadGiftInt32(object, "ChatAccess", gift.m_chatAccess);
    flags["Prestige"] = ReadGiftInt32(object, "Prestige", gift.m_prestige);
    flags["ClearActiveTournament"] = ReadGiftBool(object, "ClearActiveTournament", gift.m_clearActiveTournament);
    flags["ClearActiveOpenTournament"] =
        ReadGiftBool(object, "ClearActiveOpenTournament", gift.m_clearActiveOpenTournament);
    for (const SGiftU64Field& entry : kGiftU64s)
        flags[entry.key] = ReadGiftUInt64(object, entry.key, gift.*entry.field);
    const bool value = ReadGiftFloat(object, "PowerXP_MultiplierValue", gift.m_powerXPMultiplier.multiplier);
    const bool wins = ReadGiftInt32(object, "PowerXP_MultiplierWins", gift.m_powerXPMultiplier.remainingWins);
    flags["PowerXP_MultiplierValue"] = value;
    flags["PowerXP_MultiplierWins"] = wins;
    if (value && wins)
        flags["PowerXP_Multiplier"] = true;
    return gift;
}
