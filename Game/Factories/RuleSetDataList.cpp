#include "Game/Factories/RuleSetDataList.h"

#include "Game/Factories/BaseDataListImpl.h"

template class CBaseDataList<SRuleSetInfo>;

CRuleSetDataList::CRuleSetDataList() : CBaseDataList()
{
    m_ListName = "ruleSets";
    m_KeyLabel = ""; // empty: filed under the file name
}

SRuleSetInfo* CRuleSetDataList::Create(const JSONObject& /*definition*/, unsigned int index)
{
    auto* item = new SRuleSetInfo();
    item->m_iIndex = static_cast<int>(index);
    return item;
}

bool CRuleSetDataList::CheckForRulesUpdate()
{
    return false;
}
