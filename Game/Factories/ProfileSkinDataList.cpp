#include "Game/Factories/ProfileSkinDataList.h"

CProfileSkinDataList::CProfileSkinDataList() : CBaseDataList("", "ID") {}

std::unique_ptr<SProfileSkinInfo> CProfileSkinDataList::CreateItem(const JSONObject& /*definition*/, int index)
{
    auto item = std::make_unique<SProfileSkinInfo>();
    item->m_iIndex = index;
    return item;
}
