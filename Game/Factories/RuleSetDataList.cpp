#include "Game/Factories/RuleSetDataList.h"

CRuleSetDataList::CRuleSetDataList() : CBaseDataList("ruleSets", "") {}

std::unique_ptr<SRuleSetInfo> CRuleSetDataList::CreateItem(const JSONObject& /*definition*/, int index)
{
    auto item = std::make_unique<SRuleSetInfo>();
    item->m_iIndex = index;
    return item;
}

bool CRuleSetDataList::CheckForRulesUpdate()
{
    return false;
}
