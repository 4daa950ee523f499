#pragma once

#include <memory>

#include "Game/Factories/BaseDataList.h"

// A rule set: the game modes a match of it adds.
struct SRuleSetInfo
{
    int m_iIndex = 0; // the running index of the definition in its list
};

// The rule sets, from the server settings or their definition folder.
class CRuleSetDataList : public CBaseDataList<SRuleSetInfo>
{
public:
    CRuleSetDataList();
    bool CheckForRulesUpdate();

protected:
    SRuleSetInfo* Create(const JSONObject& definition, unsigned int index) override;
};
