#include "Game/Factories/ProfileSkinDataList.h"

#include <nlohmann/json.hpp>

#include "Game/Factories/BaseDataListImpl.h"
#include "Game/Factories/SkinDefinitionReader.h"

template class CBaseDataList<SProfileSkinInfo>;

CProfileSkinDataList::CProfileSkinDataList() : CBaseDataList()
{
    m_ListName = "";
    m_KeyLabel = "ID"; // the field records are filed under
}

CProfileSkinDataList::~CProfileSkinDataList() = default;

SProfileSkinInfo* CProfileSkinDataList::Create(const JSONObject& definition, unsigned int /*index*/)
{
    return SkinDefinitionReader::Read<SProfileSkinInfo>(
        definition, "Profile skin",
        [](JSON_PropertyReader& reader, SProfileSkinInfo& skin)
        {
            SkinDefinitionReader::ReadDisplayKeys(
                reader, {skin.ID, skin.DisplayName, skin.DisplayDescription, skin.DisplayIcon, skin.MedallionCost});
            reader.Read(skin.SkinSpriteName, "SkinSpriteName");
            reader.Read(skin.Hide, "Hide");
            reader.Read(skin.ProductID, "ProductID");
        });
}
