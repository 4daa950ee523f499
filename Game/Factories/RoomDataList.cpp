#include "Game/Factories/RoomDataList.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Framework/NewFramework/Debug/BRAssert.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Graphics/Fonts/Font.h"
#include "Framework/NewFramework/Graphics/Fonts/FontManager.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/Utilities/Checksums.h"
#include "Framework/NewFramework/Utilities/JSON/JSONCanonicalWriter.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"
#include "Game/Factories/BaseDataListImpl.h"
#include "Game/Factories/RoomRulesCard.h"
#include "Game/Factories/RuleSetDataList.h"
#include "Game/Factories/TowerFactory.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/UserInterface/ExplodedPoppingObject.h"
#include "Game/Application/LiveEvents/VornixSpecialEvents.h"

template class CBaseDataList<RoomInfo>;

namespace
{
const std::string kRoomGameModeNames[] = {"Assault", "Defense", "Arena", "CardBattle", "Training", "Sandbox"};
constexpr const char* kRoomIconSheet = "rule_icons";
constexpr const char* kRoomCardFont = "vudadure_20_black_stroke";
// The rules card's rows, from its centre: title (higher when it stands alone) and subtitle; the
// first line from the top edge.
constexpr float kRoomCardTitleY = -110.0f;
// The rules card's parts pop in a twentieth of a second, their starts spread over as long.
constexpr float kRoomCardPopSeconds = 0.05f;
constexpr float kRoomCardLoneTitleY = -100.0f;
constexpr float kRoomCardSubtitleY = -95.0f;
constexpr float kRoomCardSubtitleScale = 0.75f;
constexpr float kRoomCardIconScale = 0.9f;
constexpr float kRoomCardFirstLineY = 35.0f;
constexpr float kRoomCardLineIndent = 30.0f;
constexpr float kRoomCardLineGap = 3.0f;
// Text keeps this far from the card's sides.
constexpr float kRoomCardTextMargin = 12.0f;

// A rule line's icon or text: its name, then the options that follow it, each after a "|".
std::vector<std::string> SplitRoomCardOptions(const std::string& field)
{
    std::vector<std::string> parts;
    size_t from = 0;
    for (size_t bar = field.find('|'); bar != std::string::npos; bar = field.find('|', from))
    {
        parts.push_back(field.substr(from, bar - from));
        from = bar + 1;
    }
    parts.push_back(field.substr(from));
    return parts;
}

// A rule line's icon: in the club's style its gold cell first, then its own cell of "rule_icons",
// else the layout file it names; null when none is found.
CSprite* MakeRuleLineIcon(CTextureManager* textures, const std::string& name, bool clubStyle)
{
    if (textures == nullptr || name.empty())
        return nullptr;
    const SSpriteInfo* art = clubStyle ? textures->FindSpriteInfoPtr(kRoomIconSheet, name + "_gold") : nullptr;
    if (art == nullptr)
        art = textures->FindSpriteInfoPtr(kRoomIconSheet, name);
    if (art != nullptr)
        return new CSprite(CVec2(), art, false);
    if (name.find(".json") == std::string::npos)
        return nullptr;
    const size_t slash = name.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
    SCompoundSprite* layout = textures->LoadCompound(folder, name.substr(slash + 1), true);
    return layout != nullptr ? new CCompoundSprite(CVec2(), layout, nullptr) : nullptr;
}

// A key of the wrong kind refuses the whole room: a half-read room would carry another room's
// costs or rules under a checksum the peer does not share.
struct SRoomReadError
{
    std::string message;
};

const JSONValue* Find(const JSONObject& object, const char* key)
{
    const auto found = object.find(key);
    return found == object.end() ? nullptr : &found->second;
}

[[noreturn]] void Refuse(const char* key, const char* kind)
{
    throw SRoomReadError{StringHelper::Format("\"%s\" is not %s", key, kind)};
}

// A required key that is missing is logged and keeps its default; one of the wrong kind refuses.
void ReadText(const JSONObject& object, const char* key, std::string& out, bool required, const std::string& room)
{
    const JSONValue* value = Find(object, key);
    if (!value)
    {
        if (required)
            LOG_ERROR("CRoomDataList::Create : room \"%s\" has no \"%s\"", room.c_str(), key);
        return;
    }
    if (!value->is_string())
        Refuse(key, "a text");
    out = value->get<std::string>();
}

void ReadFlag(const JSONObject& object, const char* key, bool& out, bool required, const std::string& room)
{
    const JSONValue* value = Find(object, key);
    if (!value)
    {
        if (required)
            LOG_ERROR("CRoomDataList::Create : room \"%s\" has no \"%s\"", room.c_str(), key);
        return;
    }
    if (!value->is_boolean())
        Refuse(key, "a flag");
    out = value->get<bool>();
}

void ReadUnsigned(const JSONObject& object, const char* key, uint32_t& out, bool required, const std::string& room)
{
    const JSONValue* value = Find(object, key);
    if (!value)
    {
        if (required)
            LOG_ERROR("CRoomDataList::Create : room \"%s\" has no \"%s\"", room.c_str(), key);
        return;
    }
    // A non-negative integer: a parsed one is unsigned, one built in code may be signed.
    if (!value->is_number_integer() || value->get<int64_t>() < 0 || value->get<uint64_t>() > UINT32_MAX)
        Refuse(key, "an unsigned 32-bit integer");
    out = static_cast<uint32_t>(value->get<uint64_t>());
}

bool ReadSigned(const JSONObject& object, const char* key, int32_t& out)
{
    const JSONValue* value = Find(object, key);
    if (!value)
        return false;
    if (!value->is_number_integer() || value->get<int64_t>() < INT32_MIN || value->get<int64_t>() > INT32_MAX)
        Refuse(key, "a 32-bit integer");
    out = static_cast<int32_t>(value->get<int64_t>());
    return true;
}

void ReadObject(const JSONObject& object, const char* key, JSONObject& out)
{
    const JSONValue* value = Find(object, key);
    if (!value)
        return;
    if (!value->is_object())
        Refuse(key, "an object");
    out = value->get<JSONObject>();
}

void ReadReward(const JSONObject& powers, const char* key, SPowerXPGain& out, const SPowerXPGain& fallback)
{
    const JSONValue* value = Find(powers, key);
    if (!value)
    {
        out = fallback;
        return;
    }
    if (!value->is_object())
        Refuse(key, "an object");
    const auto read = [&](const char* field, int64_t& target)
    {
        const auto found = value->find(field);
        if (found == value->end())
            return;
        if (!found->is_number_integer())
            Refuse(field, "an integer");
        target = found->get<int64_t>();
    };
    read("base", out.Base);
    read("add_min", out.AddMin);
    read("add_max", out.AddMax);
}

uint32_t CRCOf(const void* data, size_t length)
{
    return length == 0 ? 0 : GetCRCFromDataUint32(static_cast<const char*>(data), length);
}

uint32_t CRCOfU64(uint64_t value)
{
    unsigned char bytes[8];
    for (int i = 0; i < 8; ++i)
        bytes[i] = static_cast<unsigned char>(value >> (8 * i));
    return CRCOf(bytes, sizeof bytes);
}

uint32_t CRCOfText(const std::string& text)
{
    return CRCOf(text.data(), text.size());
}

uint64_t ServerNow()
{
    return BRManager::IsServerTimeAvailable() ? static_cast<uint64_t>(std::max<int64_t>(0, BRManager::GetTimeMS())) : 0;
}
} // namespace

RoomInfo::RoomInfo() = default;
RoomInfo::~RoomInfo() = default;
RoomInfo::RoomInfo(const RoomInfo& other) = default;
RoomInfo& RoomInfo::operator=(const RoomInfo& other) = default;

SPowerXPGain& RoomInfo::GetPowerXPWinRewardForCategory(uint64_t category)
{
    switch (category)
    {
    case 2:
        return trackXpWin;
    case 3:
        return towerXpWin;
    case 4:
        return quibXpWin;
    case 5:
        return sabotageXpWin;
    case 6:
        return economyXpWin;
    default:
        break;
    }
    const std::string message = StringHelper::Format("Unhandled power category: %d", static_cast<int>(category));
    BR_ASSERT(false, message.c_str());
    return universalXpWin;
}

void RoomInfo::OverwriteWith(const RoomInfo& other)
{
    const std::string keptName = name;
    const uint32_t keptIndex = index;
    *this = other;
    name = keptName;
    index = keptIndex;
}

CRoomDataList::CRoomDataList()
{
    m_ListName = "Rooms";
    m_KeyLabel = "name";
}

CRoomDataList::~CRoomDataList() = default;

void CRoomDataList::ClearCache()
{
    CBaseDataList<RoomInfo>::ClearCache();
    m_WaitingLimitedTimeRooms.clear();
    m_DisplacedRooms.clear();
    m_RoomsByCRC.clear();
    m_bCacheBuilt = false;
}

RoomInfo* CRoomDataList::Create(const JSONObject& object, unsigned int index)
{
    auto room = std::make_unique<RoomInfo>();
    room->index = index;
    try
    {
        // The name first: every later message names the room.
        const JSONValue* nameValue = Find(object, "name");
        if (!nameValue || !nameValue->is_string())
            Refuse("name", "a text");
        room->name = nameValue->get<std::string>();

        if (const JSONValue* types = Find(object, "roomTypes"))
        {
            if (!types->is_array())
                Refuse("roomTypes", "a list of texts");
            for (const JSONValue& type : *types)
            {
                if (!type.is_string())
                    Refuse("roomTypes", "a list of texts");
                room->roomTypes.insert(type.get<std::string>());
            }
        }
        if (room->roomTypes.empty())
            room->roomTypes.insert("Default");

        // Any text that names no mode is Assault; so is a room that names none.
        std::string mode;
        ReadText(object, "gameMode", mode, false, room->name);
        room->gameMode = 0;
        for (size_t i = 0; i < std::size(kRoomGameModeNames); ++i)
        {
            if (kRoomGameModeNames[i] == mode)
                room->gameMode = static_cast<int32_t>(i);
        }

        ReadUnsigned(object, "entryCost", room->entryCost, true, room->name);
        ReadUnsigned(object, "payout", room->payout, true, room->name);
        ReadUnsigned(object, "tokens", room->tokens, false, room->name);
        ReadFlag(object, "enabled", room->enabled, true, room->name);
        ReadFlag(object, "hidden", room->hidden, true, room->name);
        ReadFlag(object, "requireAccount", room->requireAccount, false, room->name);
        ReadText(object, "RuleSet", room->ruleSet, true, room->name);
        ReadText(object, "Icon", room->icon, false, room->name);
        if (!ReadSigned(object, "ImageIndex", room->imageIndex))
            BR_ASSERT(false, "No ImageIndex specified for room info...defaulting to DEFAULT_ROOM_CARD_IMAGE_INDEX");
        room->order = room->imageIndex;
        ReadSigned(object, "Order", room->order);
        ReadObject(object, "AdditionalRules", room->additionalRules);
        ReadObject(object, "MatchmakingOverride", room->matchmakingOverride);
        ReadFlag(object, "OnlyClubMembers", room->onlyClubMembers, false, room->name);
        ReadFlag(object, "NoClubMembers", room->noClubMembers, false, room->name);
        ReadFlag(object, "ShowInQuickMatch", room->showInQuickMatch, false, room->name);
        ReadFlag(object, "ShowInPrivateMatch", room->showInPrivateMatch, false, room->name);
        ReadFlag(object, "ForceShowWinLoss", room->forceShowWinLoss, false, room->name);
        ReadFlag(object, "ShowTimeUntilAvailable", room->showTimeUntilAvailable, false, room->name);

        // Power-experience rewards: a missing category takes the whole default reward.
        if (const JSONValue* powers = Find(object, "powers"))
        {
            if (!powers->is_object())
                Refuse("powers", "an object");
            const JSONObject& block = powers->get_ref<const JSONObject&>();
            SPowerXPGain fallback;
            ReadReward(block, "default_xp_win", fallback, fallback);
            ReadReward(block, "universal_xp_win", room->universalXpWin, fallback);
            ReadReward(block, "track_xp_win", room->trackXpWin, fallback);
            ReadReward(block, "tower_xp_win", room->towerXpWin, fallback);
            ReadReward(block, "quib_xp_win", room->quibXpWin, fallback);
            ReadReward(block, "economy_xp_win", room->economyXpWin, fallback);
            ReadReward(block, "sabotage_xp_win", room->sabotageXpWin, fallback);
            if (const JSONValue* mult = Find(block, "loser_xp_mult"))
            {
                if (!mult->is_number())
                    Refuse("loser_xp_mult", "a number");
                room->loserXpMult = mult->get<float>();
            }
        }
    }
    catch (const SRoomReadError& error)
    {
        LOG_ERROR("EXCEPTION IN CRoomDataList::Create : %s (room %u \"%s\" refused)", error.message.c_str(), index,
                  room->name.c_str());
        return nullptr;
    }

    // The definition checksum over the canonical text, so key order and spacing do not matter.
    room->definitionCRC = CRCOfText(CJSONCanonicalWriter::Write(object));
    return room.release();
}

CExplodedPoppingObject* RoomInfo::CreateRoomCard(CGameSystemPointers* pointers, CBasePositionableObject* parent,
                                                 CVec2 size, bool inGame, bool plainStyle) const
{
    if (!pointers || !parent)
        return nullptr;
    // 1. The card pops in and out as one, each of its texts and pictures a part of its own.
    auto* card = new CExplodedPoppingObject(pointers, CExplodedPoppingObject::POP_RANDOM, kRoomCardPopSeconds,
                                            POPPED_IN, TRANSITION_BACK_OUT, TRANSITION_LINEAR, kRoomCardPopSeconds);
    card->SetParent(parent);
    BuildRoomCard(pointers, card, size, inGame, plainStyle);
    std::vector<CBasePositionableObject*> parts;
    for (const CBasePositionableObject& part : card->GetChildren())
        parts.push_back(const_cast<CBasePositionableObject*>(&part));
    for (CBasePositionableObject* part : parts)
        card->AddItem(part);
    return card;
}

void RoomInfo::BuildRoomCard(CGameSystemPointers* pointers, CBasePositionableObject* parent, CVec2 size, bool inGame,
                             bool plainStyle) const
{
    if (!pointers->m_pRuleSetDataList)
        return;
    const SRuleSetInfo* rules = pointers->m_pRuleSetDataList->GetInfo(ruleSet);
    if (!rules)
        return;
    CTextureManager* textures = pointers->m_pTextureManager;
    auto frame = [textures](const std::string& name) -> const SSpriteInfo*
    { return textures && !name.empty() ? textures->FindSpriteInfoPtr(kRoomIconSheet, name) : nullptr; };
    // A club room's card speaks in the club's white and gold; a font the pack lacks falls back.
    const bool clubStyle = IsClubRoom() && !plainStyle;
    auto fontOf = [pointers](const char* name)
    {
        CFontManager* fonts = pointers->m_pFontManager;
        std::shared_ptr<CFont> font = fonts ? fonts->GetFont(name) : nullptr;
        return font || !fonts ? font : fonts->GetFont(kRoomCardFont);
    };
    const auto titleFont = fontOf(clubStyle ? "info_white_stroke" : kRoomCardFont);
    const auto font = fontOf(clubStyle ? "info_gold_stroke" : kRoomCardFont);
    auto place = [parent](const SSpriteInfo* art, CVec2 at, float scale)
    {
        if (art == nullptr)
            return;
        auto* mark = new CSprite(at, art, false);
        mark->SetScale(scale, scale);
        mark->SetParent(parent);
    };

    // The title and subtitle across the top, wrapped inside the card's edges (our font is wider
    // than the card was drawn for): a limited-time room's subtitle replaces the rule set's information.
    const float top = -size.y / 2.0f;
    const std::string subtitleText = !subtitle.empty() ? subtitle : rules->DisplayInfo;
    const float textWidth = size.x - 2.0f * kRoomCardTextMargin;
    if (!rules->DisplayName.empty())
    {
        const float titleY = subtitleText.empty() ? kRoomCardLoneTitleY : kRoomCardTitleY;
        auto* title = new CTextObject(CVec2(0.0f, titleY), titleFont, rules->DisplayName);
        title->SetWrap(textWidth, true);
        title->SetParent(parent);
    }
    // The lines start below the subtitle, also when it wraps onto more lines than were drawn for.
    float y = std::trunc(top + kRoomCardFirstLineY);
    if (!subtitleText.empty())
    {
        auto* line = new CTextObject(CVec2(0.0f, kRoomCardSubtitleY), titleFont, subtitleText);
        line->SetScale(kRoomCardSubtitleScale, kRoomCardSubtitleScale);
        line->SetWrap(textWidth / kRoomCardSubtitleScale, true);
        line->SetParent(parent);
        line->RefreshVertices();
        y = std::max(y, std::ceil(kRoomCardSubtitleY + std::abs(line->GetH()) * 0.5f + kRoomCardLineGap));
    }

    // The rule set's icon at the top-left corner; a room of its own maps, and one that unlocks
    // towers or upgrades, say so in the corners below it.
    place(frame(rules->GetIconName()), CVec2(25.0f - size.x / 2.0f, -(size.y / 2.0f + 15.0f)), kRoomCardIconScale);
    if (!specificMaps.empty())
        place(frame("map_locked"), CVec2(size.x / 2.0f - 25.0f, -(size.y / 2.0f - 15.0f)), 0.8f);
    place(frame(GetUnlockIcon()), CVec2(20.0f - size.x / 2.0f, -(size.y / 2.0f - 12.0f)), kRoomCardIconScale);

    // One line per entry that the room's mode and rules keep: its icon hangs from the line's middle,
    // its text starts right of the icon and wraps inside the card.
    const bool towerLines = !restrictedTowers.empty() || !razeviTeam.empty();
    const std::vector<SRoomUIInfo>& entries =
        inGame ? rules->InGameRuleInfo : (towerLines ? rules->RestrictedTowersInfo : rules->CardTextInfo);
    const float x0 = std::trunc(kRoomCardLineIndent - size.x / 2.0f);
    const float lineHeight = font ? std::trunc(font->GetLineHeight()) : 0.0f;
    const float half = std::trunc(lineHeight / 2.0f);
    for (const SRoomUIInfo& entry : entries)
    {
        if (gameMode >= 0 && gameMode < 32 && (entry.ignore_modes & (1u << gameMode)) != 0)
            continue;
        const auto has = [this](const std::string& rule)
        { return std::find(eventRules.begin(), eventRules.end(), rule) != eventRules.end(); };
        if (!entry.ignore_rule.empty() && has(entry.ignore_rule))
            continue;
        if (!entry.explicit_rule.empty() && !has(entry.explicit_rule))
            continue;
        const float x = x0 + std::trunc(entry.offsetX);
        y += std::trunc(entry.offsetY);
        float textX = x;
        const std::vector<std::string> iconParts = SplitRoomCardOptions(entry.Icon);
        CSprite* sprite = MakeRuleLineIcon(textures, iconParts.front(), clubStyle);
        if (sprite != nullptr)
        {
            sprite->SetXY(x, 0.0f);
            sprite->SetAlignmentXY(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_TOP);
            sprite->SetY(y + half - std::abs(sprite->GetH()) * sprite->GetScale().y);
            for (size_t i = 1; i < iconParts.size(); ++i)
            {
                if (iconParts[i] == "CENTER_X" || iconParts[i] == "CENTRE_X")
                    sprite->SetX(0.0f);
                else if (iconParts[i] == "CENTER_Y" || iconParts[i] == "CENTRE_Y")
                {
                    sprite->SetAlignmentXY(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
                    sprite->SetY(y);
                }
            }
            sprite->SetParent(parent);
            textX = x + std::abs(sprite->GetW()) * sprite->GetScale().x;
        }
        const std::vector<std::string> textParts = SplitRoomCardOptions(entry.Text);
        if (textParts.front().empty())
        {
            y += kRoomCardLineGap;
            continue;
        }
        float scale = entry.Scale * 0.9f;
        const float wrap = (size.x - (textX + size.x / 2.0f)) * 0.85f / scale;
        auto* text = new CTextObject(CVec2(textX, y), font, textParts.front());
        text->SetAlignmentXY(SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_TOP);
        for (size_t i = 1; i < textParts.size(); ++i)
        {
            if (textParts[i] == "TITLE")
                scale = 1.5f;
            else if (textParts[i] == "CENTER_X" || textParts[i] == "CENTRE_X")
            {
                text->SetAlignmentXY(SPRITE_ALIGNMENT_CENTRE, text->GetAlignmentY());
                text->SetX(0.0f);
            }
            else if (textParts[i] == "CENTER_Y" || textParts[i] == "CENTRE_Y")
                text->SetAlignmentXY(text->GetAlignmentX(), SPRITE_ALIGNMENT_CENTRE);
        }
        text->SetScale(scale, scale);
        text->SetWrap(wrap, true);
        text->SetParent(parent);
        text->RefreshVertices();
        y += kRoomCardLineGap + lineHeight * static_cast<float>(std::max(1, text->GetNumLines()));
    }

    // The fixed tower team, else the barred towers: a row of icons, or one icon for many.
    const int barred = GetBarredTowerIcons(*this, inGame);
    const float listY = size.y / 2.0f - 50.0f;
    if (barred < 0)
    {
        place(frame("restricted_tower_icon"), CVec2(40.0f - size.x / 2.0f, listY), 1.0f);
        auto* many = new CTextObject(CVec2(60.0f - size.x / 2.0f, listY), font, "Multiple restricted\ntowers");
        many->SetAlignmentXY(SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_CENTRE);
        many->SetScale(0.9f, 0.9f);
        many->SetParent(parent);
        return;
    }
    const std::set<std::string>& listed = !razeviTeam.empty() ? razeviTeam : restrictedTowers;
    if (inGame || listed.empty())
        return;
    const float width = size.x - (!razeviTeam.empty() ? 50.0f : 40.0f);
    const float step = !razeviTeam.empty() ? width / static_cast<float>(listed.size()) : width * 0.25f;
    auto* row = new CBasePositionableObject();
    row->SetXY(0.0f, listY);
    row->SetParent(parent);
    float x = -width / 2.0f + step / 2.0f;
    CTowerFactory* towers = pointers->m_pTowerFactory;
    for (const std::string& tower : listed)
    {
        // A tower's picture is the one its definition names, not its type's name.
        const STowerInfo* info = towers ? towers->GetTowerInfo(towers->StringToFlag(0, tower)) : nullptr;
        auto* icon = new CSprite(
            CVec2(x, 0.0f), textures && info ? textures->GetSpriteInfoPtr("shop_towers", info->icon) : nullptr, false);
        icon->SetScale(0.55f, 0.55f);
        icon->SetParent(row);
        // A team tower is ticked as available; a barred one stands on the red box.
        const bool team = !razeviTeam.empty();
        const SSpriteInfo* over =
            team ? frame("tower_available")
                 : (textures ? textures->FindSpriteInfoPtr("lobby_screen", "white_bg_box_restricted") : nullptr);
        if (over != nullptr)
        {
            auto* mark = new CSprite(team ? CVec2(20.0f, 10.0f) : CVec2(), over, false);
            if (team)
                mark->SetScale(1.8f, 1.8f);
            mark->SetParent(icon);
        }
        x += step;
    }
}

std::string RoomInfo::GetUnlockIcon() const
{
    const auto has = [this](const char* rule)
    { return std::find(eventRules.begin(), eventRules.end(), rule) != eventRules.end(); };
    const bool towers = has("UnlockAllTowers");
    const bool upgrades = has("UnlockAllUpgrades");
    if (towers && upgrades)
        return "all_towers_upgrades";
    if (towers)
        return "all_towers";
    return upgrades ? "all_upgrades" : std::string();
}

int GetBarredTowerIcons(const RoomInfo& room, bool inGame)
{
    // A tower team shows instead, and the in-game card shows neither.
    if (inGame || !room.razeviTeam.empty() || room.restrictedTowers.empty())
        return 0;
    return room.restrictedTowers.size() > 4 ? -1 : static_cast<int>(room.restrictedTowers.size());
}

bool CRoomDataList::RoomMatchesCriteria(const RoomInfo& room, unsigned mode, bool clubMember, bool privateMatch)
{
    return room.gameMode == static_cast<int32_t>(mode) && (room.showInQuickMatch || privateMatch) &&
           (room.showInPrivateMatch || !privateMatch) && (!room.onlyClubMembers || clubMember) &&
           !(room.noClubMembers && clubMember);
}

std::vector<RoomInfo*> CRoomDataList::GetRoomsForGameMode(unsigned mode, bool clubMember, bool privateMatch)
{
    std::vector<RoomInfo*> rooms;
    for (const auto& room : m_InfoList)
    {
        if (RoomMatchesCriteria(*room, mode, clubMember, privateMatch))
            rooms.push_back(room.get());
    }
    return rooms;
}

std::vector<CRoomDataList::SActiveRoom> CRoomDataList::GetActiveRoomsForGameMode(unsigned mode, bool clubMember,
                                                                                 bool privateMatch)
{
    std::vector<SActiveRoom> rooms;
    for (const RoomInfo* room : GetRoomsForGameMode(mode, clubMember, privateMatch))
    {
        if (!room->hidden)
            rooms.push_back({room->name, room->index, room->entryCost});
    }
    return rooms;
}

std::vector<RoomInfo*> CRoomDataList::GetActiveRooms()
{
    std::vector<RoomInfo*> rooms;
    for (const auto& room : m_InfoList)
    {
        if (!room->hidden)
            rooms.push_back(room.get());
    }
    return rooms;
}

RoomInfo* CRoomDataList::GetRoomByName(const std::string& name)
{
    for (const auto& room : m_InfoList)
    {
        if (room->name == name)
            return room.get();
    }
    return nullptr;
}

std::string CRoomDataList::GetMainMenuIcon(const RoomInfo& room)
{
    return StringHelper::Format("ltd_time_quib_Index_0%d", room.imageIndex);
}

void CRoomDataList::AddFromEvents()
{
    AddFromEventsAt(static_cast<uint64_t>(std::max<int64_t>(0, BRManager::GetTimeMS())));
}

void CRoomDataList::AddFromEventsAt(uint64_t now)
{
    // 1. Every limited-time room event, whatever its time.
    CSpecialEvents* events = CSpecialEvents::Get();
    if (!events)
        return;
    for (CSpecialEvents::SpecialEvent* base : events->FindSpecialEvents(CVornixSpecialEvents::LIMITED_TIME_ROOM))
    {
        // 2. Those that have not ended.
        const auto* event = dynamic_cast<const CVornixSpecialEvents::LimitedTimeRoomEvent*>(base);
        if (!event || event->end <= now)
            continue;
        if (event->roomID.empty())
        {
            LOG_ERROR("No room specified for limited time event");
            continue;
        }
        const RoomInfo* room = GetInfo(event->roomID, true);
        if (!room)
        {
            LOG_ERROR("Couldnt find a matching room for name room name %s", event->roomID.c_str());
            continue;
        }

        // 3. The copy, changed as the event says.
        auto copy = std::make_unique<RoomInfo>(*room);
        copy->limitedTime = true;
        copy->startTime = event->start;
        copy->endTime = event->end;
        copy->eventId = event->id;
        copy->hidden = event->hideRoom;
        copy->showTimeBanner = event->showTimeBanner;
        if (!event->ruleSetID.empty())
            copy->ruleSet = event->ruleSetID;
        if (event->overrideCosts)
        {
            copy->entryCost = event->payInOverride;
            copy->payout = event->payOutOverride;
        }
        copy->restrictedTowers = event->restrictedTowers;
        copy->razeviTeam = event->razeviTeam;
        copy->specificMaps = event->specificMaps;
        copy->eventRules = event->additionalRules;
        copy->subtitle = event->subtitleOverride;
        copy->roomTypes.insert(event->roomTypes.begin(), event->roomTypes.end());
        copy->forcedPowers = event->forcedPowers;

        // 4. Waiting under the event's id.
        m_WaitingLimitedTimeRooms[event->id] = std::move(copy);
    }
}

void CRoomDataList::ProcessLimitedTimeRooms(CGameSystemPointers* pointers)
{
    ProcessLimitedTimeRoomsAt(pointers, ServerNow());
}

void CRoomDataList::ProcessLimitedTimeRoomsAt(CGameSystemPointers* pointers, uint64_t now)
{
    bool changed = false;

    // Ending: a running copy outside its window gives its place back to the room it displaced.
    for (auto it = m_DisplacedRooms.begin(); it != m_DisplacedRooms.end();)
    {
        RoomInfo* running = GetInfo(it->first, false);
        if (!running || !(now > running->endTime || now < running->startTime))
        {
            ++it;
            continue;
        }
        std::unique_ptr<RoomInfo> base = std::move(it->second);
        it = m_DisplacedRooms.erase(it);
        const uint32_t index = base->index;
        if (index >= m_InfoList.size() || m_InfoList[index].get() != running)
        {
            LOG_ERROR("CRoomDataList: running room %s is not at its index %u", base->name.c_str(), index);
            continue;
        }
        std::unique_ptr<RoomInfo> ended = std::move(m_InfoList[index]);
        m_InfoMap[base->name] = base.get();
        m_InfoList[index] = std::move(base);
        const std::string eventId = ended->eventId;
        m_WaitingLimitedTimeRooms[eventId] = std::move(ended);
        changed = true;
    }

    // Starting: a waiting copy inside its window (strict bounds) takes its room's place.
    for (auto it = m_WaitingLimitedTimeRooms.begin(); it != m_WaitingLimitedTimeRooms.end();)
    {
        RoomInfo* copy = it->second.get();
        if (!(copy->startTime < now && now < copy->endTime) || copy->index >= m_InfoList.size())
        {
            ++it;
            continue;
        }
        const uint32_t index = copy->index;
        std::unique_ptr<RoomInfo> current = std::move(m_InfoList[index]);
        if (current && current->limitedTime)
        {
            // The later-started event wins; the copy it displaces leaves the list for good.
            BR_ASSERT(false, "ALERT! OVERLAPPING EVENTS ON SAME ROOM ID!");
        }
        else if (current)
        {
            const std::string name = current->name;
            m_DisplacedRooms[name] = std::move(current);
        }
        m_InfoMap[copy->name] = copy;
        m_InfoList[index] = std::move(it->second);
        it = m_WaitingLimitedTimeRooms.erase(it);
        changed = true;
    }

    if (changed)
        UpdateCRCRoomMap(pointers);
}

RoomInfo* CRoomDataList::GetHighestRankLimitedTimeRoomForMode(CGameSystemPointers* pointers, unsigned mode,
                                                              bool clubMember, bool privateMatch)
{
    if (!BRManager::IsServerTimeAvailable())
        return nullptr;
    return GetHighestRankLimitedTimeRoomForModeAt(pointers, ServerNow(), mode, clubMember, privateMatch);
}

RoomInfo* CRoomDataList::GetHighestRankLimitedTimeRoomForModeAt(CGameSystemPointers* pointers, uint64_t now,
                                                                unsigned mode, bool clubMember, bool privateMatch)
{
    ProcessLimitedTimeRoomsAt(pointers, now);
    RoomInfo* best = nullptr;
    for (const auto& room : m_InfoList)
    {
        if (!room->limitedTime || !room->enabled || room->startTime > now || now > room->endTime ||
            !RoomMatchesCriteria(*room, mode, clubMember, privateMatch))
            continue;
        if (!best || room->imageIndex > best->imageIndex)
            best = room.get();
    }
    return best;
}

RoomInfo* CRoomDataList::GetEarliestStartingInactiveLimitedTimeEventRoomWithRoomIndex(unsigned index)
{
    return GetEarliestStartingInactiveLimitedTimeEventRoomWithRoomIndexAt(
        index, static_cast<uint64_t>(std::max<int64_t>(0, BRManager::GetTimeMS())));
}

RoomInfo* CRoomDataList::GetEarliestStartingInactiveLimitedTimeEventRoomWithRoomIndexAt(unsigned index, uint64_t now)
{
    RoomInfo* earliest = nullptr;
    for (const auto& [id, room] : m_WaitingLimitedTimeRooms)
    {
        if (room->index != index || !room->limitedTime || !room->enabled || room->startTime <= now)
            continue;
        if (!earliest || room->startTime < earliest->startTime)
            earliest = room.get();
    }
    return earliest;
}

uint32_t CRoomDataList::CalculateCRCForRoom(CGameSystemPointers* pointers, const RoomInfo& room) const
{
    // 1. A custom room is its definition alone: the guest takes the host's rules.
    if (room.IsCustomRoom())
        return room.definitionCRC;

    // 2. The definition, then what a limited-time copy changes.
    uint32_t crc = room.definitionCRC;
    if (room.limitedTime)
    {
        crc += CRCOfU64(room.startTime);
        crc += CRCOfU64(room.endTime);
        crc += CRCOfU64(room.entryCost);
        crc += CRCOfU64(room.payout);
        crc += CRCOfText(room.eventId);
        for (const std::string& tower : room.restrictedTowers)
            crc += CRCOfText(tower);
        for (const std::string& tower : room.razeviTeam)
            crc += CRCOfText(tower);
        for (const std::string& map : room.specificMaps)
            crc += CRCOfText(map);
        for (const std::string& rule : room.eventRules)
            crc += CRCOfText(rule);
        crc += CRCOfText(room.subtitle);
    }

    // 3. The rule set's own checksum.
    if (pointers && pointers->m_pRuleSetDataList)
    {
        if (const SRuleSetInfo* rules = pointers->m_pRuleSetDataList->GetInfo(room.ruleSet))
            crc += rules->Checksum;
    }
    return crc;
}

void CRoomDataList::UpdateCRCRoomMap(CGameSystemPointers* pointers)
{
    m_RoomsByCRC.clear();
    for (const auto& room : m_InfoList)
    {
        uint32_t key = CalculateCRCForRoom(pointers, *room);
        while (key == 0 || m_RoomsByCRC.count(key) != 0)
            ++key;
        room->ruleCRC = key;
        m_RoomsByCRC[key] = room.get();
    }
}

uint32_t CRoomDataList::GetCRCForRoom(unsigned index, CGameSystemPointers* pointers)
{
    RoomInfo* room = GetInfo(index);
    if (!room)
        return 0;
    if (!m_RoomsByCRC.empty() && room->ruleCRC != 0)
        return room->ruleCRC;
    UpdateCRCRoomMap(pointers);
    return room->ruleCRC;
}

RoomInfo* CRoomDataList::GetRoomByCRC(uint32_t crc, CGameSystemPointers* pointers)
{
    if (m_RoomsByCRC.empty())
        UpdateCRCRoomMap(pointers);
    const auto found = m_RoomsByCRC.find(crc);
    return found == m_RoomsByCRC.end() ? nullptr : found->second;
}
