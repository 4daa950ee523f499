#include "Game/Factories/ProjectileSkinDataList.h"

CProjectileSkinDataList::CProjectileSkinDataList() : CBaseDataList("", "ID") {}

std::unique_ptr<SProjectileSkinInfo> CProjectileSkinDataList::CreateItem(const JSONObject& /*definition*/, int index)
{
    auto item = std::make_unique<SProjectileSkinInfo>();
    item->m_iIndex = index;
    return item;
}
