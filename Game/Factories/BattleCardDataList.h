#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "Game/Factories/BaseDataList.h"

// The wave a quib-send card sends.
struct SBattleCardSendInfo
{
    static constexpr uint8_t kFlagRegrowth = 4;
    static constexpr uint8_t kFlagCamo = 8;

    uint32_t quibType = 0;
    uint8_t flags = 0;
    uint32_t quantity = 0;
    float interval = 0.0f; // seconds
};

// A battle card definition.
struct SBattleCardInfo
{
    int m_iIndex = 0; // the running index of the definition in its list
    std::string m_Name;
    std::optional<SBattleCardSendInfo> m_Send; // none for cards that send nothing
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
