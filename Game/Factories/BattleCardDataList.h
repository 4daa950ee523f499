#pragma once

#include <memory>

#include "Game/Factories/BaseDataList.h"

// A battle card definition.
struct SBattleCardInfo
{
    int m_iIndex = 0; // the running index of the definition in its list
};

// The battle-card definitions.
class CBattleCardDataList : public CBaseDataList<SBattleCardInfo>
{
public:
    explicit CBattleCardDataList(CGameSystemPointers* pointers);

    CGameSystemPointers* m_pGamePointers = nullptr;

protected:
    SBattleCardInfo* Create(const JSONObject& definition, unsigned int index) override;
};
