#include "Game/Factories/ProjectileSkinDataList.h"

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Debug/BRAssert.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Utilities/JSON/JSON_PropertyReader.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"
#include "Game/Factories/BaseDataListImpl.h"
#include "Game/Factories/SkinDefinitionReader.h"

template class CBaseDataList<SProjectileSkinInfo>;

namespace
{
using tSkinSpriteMap = std::map<std::string, SProjectileSpriteInfo>;

// A map of sprite name to its replacement; every member of a replacement is optional.
void ReadSkinSpriteMap(const JSONObject& definition, const char* key, tSkinSpriteMap& map)
{
    const auto found = definition.find(key);
    if (found == definition.end())
        return;
    if (!found->second.is_object())
        throw JSON_IncompatibleTypeException(key, "object");
    for (const auto& [name, value] : found->second.items())
    {
        if (!value.is_object())
            throw JSON_IncompatibleTypeException(name, "object");
        JSON_PropertyReader reader;
        reader.m_pObject = value.get_ptr<const JSONObject*>();
        SProjectileSpriteInfo sprite;
        reader.m_bOptional = true;
        reader.Read(sprite.prefix, "Prefix");
        reader.Read(sprite.name, "Name");
        reader.Read(sprite.location, "Location");
        map[name] = sprite;
    }
}

// Keys the target has take only the later name; new keys arrive whole.
void MergeSkinSpriteMap(tSkinSpriteMap& target, const tSkinSpriteMap& source)
{
    for (const auto& [name, sprite] : source)
    {
        const auto found = target.find(name);
        if (found != target.end())
            found->second.name = sprite.name;
        else
            target.emplace(name, sprite);
    }
}
} // namespace

CProjectileSkinDataList::CProjectileSkinDataList() : CBaseDataList()
{
    m_ListName = "";
    m_KeyLabel = "ID"; // the field records are filed under
}

CProjectileSkinDataList::~CProjectileSkinDataList() = default;

SProjectileSkinInfo* CProjectileSkinDataList::Create(const JSONObject& definition, unsigned int /*index*/)
{
    return SkinDefinitionReader::Read<SProjectileSkinInfo>(
        definition, "Skin",
        [&definition](JSON_PropertyReader& reader, SProjectileSkinInfo& skin)
        {
            SkinDefinitionReader::ReadDisplayKeys(
                reader, {skin.id, skin.displayName, skin.displayDescription, skin.displayIcon, skin.medallionCost});
            reader.Read(skin.smallIcon, "SmallIcon");
            reader.Read(skin.type, "Type");
            reader.Read(skin.group, "Group");
            reader.Read(skin.requiresSkin, "RequiresSkin");
            reader.Read(skin.requiresTower, "RequiresTower");
            SkinDefinitionReader::ReadUnsigned64(reader, skin.cost, "Cost");
            reader.Read(skin.tags, "Tags");
            ReadSkinSpriteMap(definition, "ProjectileMap", skin.projectileMap);
            ReadSkinSpriteMap(definition, "TowerMap", skin.towerMap);
        });
}

SProjectileSkinInfo* CProjectileSkinDataList::BuildCombinedSkinData(const SProjectileSkinInfo* base,
                                                                    const std::vector<std::string>& names)
{
    auto* combined = base != nullptr ? new SProjectileSkinInfo(*base) : new SProjectileSkinInfo();
    for (const std::string& name : names)
    {
        if (name.empty())
            continue;
        const auto found = m_InfoMap.find(name);
        if (found == m_InfoMap.end())
        {
            BR_ASSERT(false, StringHelper::Format("Missing skin info for %s", name.c_str()).c_str());
            continue;
        }
        MergeSkinSpriteMap(combined->projectileMap, found->second->projectileMap);
        MergeSkinSpriteMap(combined->towerMap, found->second->towerMap);
    }
    return combined;
}

std::vector<SProjectileSkinInfo*> CProjectileSkinDataList::GetSkinsInGroup(const std::string& group) const
{
    std::vector<SProjectileSkinInfo*> skins;
    for (const std::unique_ptr<SProjectileSkinInfo>& skin : m_InfoList)
    {
        if (skin->group == group)
            skins.push_back(skin.get());
    }
    return skins;
}
