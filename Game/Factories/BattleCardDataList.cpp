#include "Game/Factories/BattleCardDataList.h"

#include "Game/Factories/BaseDataListImpl.h"

template class CBaseDataList<SBattleCardInfo>;

CBattleCardDataList::CBattleCardDataList(CGameSystemPointers* pointers) : CBaseDataList(), m_pGamePointers(pointers)
{
    m_ListName = "BattleCards";
    m_KeyLabel = ""; // empty: filed under the file name
}

SBattleCardInfo* CBattleCardDataList::Create(const JSONObject& /*definition*/, unsigned int index)
{
    auto* item = new SBattleCardInfo();
    item->m_iIndex = static_cast<int>(index);
    return item;
}

void CBattleCardDataList::MergeCache(const JSONArray& modifiers)
{
    m_vModifiers = modifiers;
}

void CBattleCardDataList::UpdateCardVisibilityFromEvents(uint64_t /*serverTimeMs*/) {}
