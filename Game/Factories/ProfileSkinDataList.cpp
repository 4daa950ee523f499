#include "Game/Factories/ProfileSkinDataList.h"

#include "Game/Factories/BaseDataListImpl.h"

template class CBaseDataList<SProfileSkinInfo>;

CProfileSkinDataList::CProfileSkinDataList() : CBaseDataList()
{
    m_ListName = "";
    m_KeyLabel = "ID"; // the field records are filed under
}

SProfileSkinInfo* CProfileSkinDataList::Create(const JSONObject& /*definition*/, unsigned int index)
{
    auto* item = new SProfileSkinInfo();
    item->m_iIndex = static_cast<int>(index);
    return item;
}
