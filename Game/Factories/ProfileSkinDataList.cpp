#include "Game/Factories/ProfileSkinDataList.h"

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Utilities/JSON/JSON_PropertyReader.h"
#include "Game/Factories/BaseDataListImpl.h"

template class CBaseDataList<SProfileSkinInfo>;

CProfileSkinDataList::CProfileSkinDataList() : CBaseDataList()
{
    m_ListName = "";
    m_KeyLabel = "ID"; // the field records are filed under
}

CProfileSkinDataList::~CProfileSkinDataList() = default;

SProfileSkinInfo* CProfileSkinDataList::Create(const JSONObject& definition, unsigned int /*index*/)
{
    auto skin = std::make_unique<SProfileSkinInfo>();
    try
    {
        JSON_PropertyReader reader;
        reader.m_pObject = &definition;
        reader.m_bOptional = true;
        reader.Read(skin->ID, "ID");
        reader.Read(skin->DisplayName, "DisplayName");
        reader.Read(skin->DisplayDescription, "DisplayDescription");
        reader.Read(skin->DisplayIcon, "DisplayIcon");
        reader.Read(skin->SkinSpriteName, "SkinSpriteName");
        reader.Read(skin->Hide, "Hide");
        unsigned long long cost = skin->MedallionCost;
        reader.Read(cost, "MedallionCost");
        skin->MedallionCost = cost;
        reader.Read(skin->ProductID, "ProductID");
    }
    catch (const JSON_PropertyException& error)
    {
        LOG_ERROR("Profile skin definition not read: %s", error.what());
        return nullptr;
    }
    return skin.release();
}
