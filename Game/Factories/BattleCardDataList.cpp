#include "Game/Factories/BattleCardDataList.h"

CBattleCardDataList::CBattleCardDataList(CGameSystemPointers* pointers)
    : CBaseDataList("BattleCards", ""), m_pGamePointers(pointers)
{
}

std::unique_ptr<SBattleCardInfo> CBattleCardDataList::CreateItem(const JSONObject& /*definition*/, int index)
{
    auto item = std::make_unique<SBattleCardInfo>();
    item->m_iIndex = index;
    return item;
}
