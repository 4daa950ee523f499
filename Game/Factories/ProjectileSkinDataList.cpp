#include "Game/Factories/ProjectileSkinDataList.h"

#include "Game/Factories/BaseDataListImpl.h"

template class CBaseDataList<SProjectileSkinInfo>;

CProjectileSkinDataList::CProjectileSkinDataList() : CBaseDataList()
{
    m_ListName = "";
    m_KeyLabel = "ID"; // the field records are filed under
}

SProjectileSkinInfo* CProjectileSkinDataList::Create(const JSONObject& /*definition*/, unsigned int /*index*/)
{
    return new SProjectileSkinInfo();
}
