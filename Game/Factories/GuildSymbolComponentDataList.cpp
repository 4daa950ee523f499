#include "Game/Factories/GuildSymbolComponentDataList.h"

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Debug/BRAssert.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Utilities/JSON/JSON_PropertyReader.h"
#include "Game/Factories/BaseDataListImpl.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"

template class CBaseDataList<SGuildSymbolComponentInfo>;

bool SGuildSymbolComponentInfo::IsAvailableTo(const CPlayerProfileV1* profile) const
{
    return !bLocked || (profile != nullptr && profile->IsGuildSymbolComponentUnlocked(sID));
}

CGuildSymbolComponentDataList::CGuildSymbolComponentDataList() : CBaseDataList()
{
    m_ListName = "GuildSymbolComponents";
    m_KeyLabel = "ID";
}

std::string CGuildSymbolComponentDataList::FolderOfLayer(int layer)
{
    return "Assets/JSON/GuildSymbolComponents/Layer" + std::to_string(layer) + "/";
}

SGuildSymbolComponentInfo* CGuildSymbolComponentDataList::Create(const JSONObject& object, unsigned int index)
{
    auto info = std::make_unique<SGuildSymbolComponentInfo>();
    info->uiIndex = index;
    try
    {
        JSON_PropertyReader reader;
        reader.m_pObject = &object;
        reader.ReadIfExists(info->sID, "ID");
        reader.ReadIfExists(info->sDisplayName, "DisplayName");
        int layer = 0;
        if (reader.ReadIfExists(layer, "Layer"))
            info->iLayer = layer;
        reader.ReadIfExists(info->bLocked, "Locked");
        reader.ReadIfExists(info->sLockedDescription, "LockedDescription");
        std::string sprite;
        reader.ReadIfExists(sprite, "SpriteName");
        info->aSpriteNames.fill(sprite);
        reader.ReadIfExists(info->aSpriteNames[1], "SpriteName_Dark");
        reader.ReadIfExists(info->aSpriteNames[2], "SpriteName_Select");
    }
    catch (const JSON_PropertyException& error)
    {
        LOG_ERROR("Game/Factories/GuildSymbolComponentDataList: %s", error.what());
        return nullptr;
    }
    return info.release();
}
