#include "Game/Factories/RoomDataList.h"

#include <algorithm>

#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Graphics/Fonts/FontManager.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Utilities/JSON/JSON_PropertyReader.h"
#include "Game/Factories/BaseDataListImpl.h"
#include "Game/Factories/RuleSetDataList.h"
#include "Game/GameSystemPointers.h"

template class CBaseDataList<RoomInfo>;

namespace
{
const std::string kRoomGameModeNames[] = {"Assault", "Defense", "Arena", "CardBattle", "Training", "Sandbox"};
constexpr const char* kRoomIconSheet = "rule_icons";
constexpr const char* kRoomCardFont = "vudadure_20_black_stroke";
constexpr float kRoomCardLineHeight = 30.0f;
} // namespace

CRoomDataList::CRoomDataList()
{
    m_ListName = "Rooms";
    m_KeyLabel = "name";
}

CRoomDataList::~CRoomDataList() = default;

RoomInfo* CRoomDataList::Create(const JSONObject& object, unsigned int index)
{
    auto* room = new RoomInfo();
    room->index = index;
    try
    {
        JSON_PropertyReader reader;
        reader.m_pObject = &object;
        reader.Read(room->name, "name");
        reader.ReadIfExists(room->ruleSet, "RuleSet");
        long long cost = 0;
        if (reader.ReadIfExists(cost, "entryCost"))
            room->entryCost = cost;
        int image = 0;
        if (reader.ReadIfExists(image, "ImageIndex"))
            room->imageIndex = image;
        std::vector<std::string> types;
        if (reader.ReadIfExists(types, "roomTypes"))
            room->roomTypes.insert(types.begin(), types.end());
        if (room->roomTypes.empty())
            room->roomTypes.insert("Default");
        std::string mode;
        if (reader.ReadIfExists(mode, "gameMode"))
        {
            for (size_t i = 0; i < std::size(kRoomGameModeNames); ++i)
            {
                if (kRoomGameModeNames[i] == mode)
                    room->gameMode = static_cast<int32_t>(i);
            }
        }
    }
    catch (const JSON_PropertyException& error)
    {
        LOG_ERROR("EXCEPTION IN CRoomDataList::Create : %s", error.what());
    }
    return room;
}

void RoomInfo::CreateRoomCard(CGameSystemPointers* pointers, CBasePositionableObject* parent, CVec2 size, bool inGame,
                              bool /*tournament*/) const
{
    if (!pointers || !parent || !pointers->m_pRuleSetDataList)
        return;
    const SRuleSetInfo* rules = pointers->m_pRuleSetDataList->GetInfo(ruleSet);
    if (!rules)
        return;
    CTextureManager* textures = pointers->m_pTextureManager;
    auto frame = [textures](const std::string& name) -> const SSpriteInfo*
    { return textures ? textures->GetSpriteInfoPtr(kRoomIconSheet, name) : nullptr; };
    const auto font = pointers->m_pFontManager ? pointers->m_pFontManager->GetFont(kRoomCardFont) : nullptr;

    // The rule set's icon at the top.
    std::string icon = rules->DisplayIcon;
    if (icon.empty() && !rules->RuleNames.empty())
        icon = "rulesIcon_" + rules->RuleNames.front();
    const float top = -size.y / 2.0f;
    (new CSprite(CVec2(0.0f, top + 30.0f), frame(icon), false))->SetParent(parent);

    // One line per entry that the room's mode and rules keep.
    const std::vector<SRoomUIInfo>& entries = inGame ? rules->InGameRuleInfo : rules->CardTextInfo;
    float y = top + 70.0f;
    for (const SRoomUIInfo& entry : entries)
    {
        if (gameMode >= 0 && gameMode < 32 && (entry.ignore_modes & (1u << gameMode)) != 0)
            continue;
        const auto has = [this](const std::string& rule)
        { return std::find(additionalRules.begin(), additionalRules.end(), rule) != additionalRules.end(); };
        if (!entry.ignore_rule.empty() && has(entry.ignore_rule))
            continue;
        if (!entry.explicit_rule.empty() && !has(entry.explicit_rule))
            continue;
        const CVec2 offset(entry.offsetX, entry.offsetY);
        auto* sprite = new CSprite(CVec2(-size.x / 2.0f + 20.0f, y) + offset, frame(entry.Icon), false);
        sprite->SetScale(entry.Scale, entry.Scale);
        sprite->SetParent(parent);
        auto* text = new CTextObject(CVec2(-size.x / 2.0f + 38.0f, y) + offset, font, entry.Text);
        text->SetAlignmentXY(SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_CENTRE);
        text->SetWrap(size.x - 50.0f, true);
        text->SetParent(parent);
        y += kRoomCardLineHeight;
    }
}

std::vector<CRoomDataList::SActiveRoom> CRoomDataList::GetActiveRoomsForGameMode(unsigned mode, bool clubMember,
                                                                                 bool /*privateMatch*/)
{
    std::vector<SActiveRoom> rooms;
    for (unsigned index = 0; index < static_cast<unsigned>(GetCount()); ++index)
    {
        const RoomInfo* room = GetInfo(index);
        if (!room || room->gameMode != static_cast<int32_t>(mode) || (room->IsClubRoom() && !clubMember))
            continue;
        rooms.push_back({room->name, index, room->entryCost});
    }
    return rooms;
}

RoomInfo* CRoomDataList::GetRoomByName(const std::string& name)
{
    return GetInfo(name, false);
}
