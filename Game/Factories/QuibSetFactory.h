#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Game/Factories/BaseFactory.h"
#include "Game/Utilities/FlagStringConvertor.h"

class CGameRules;

// One kind of send set: what a player sends to the opponent, its price, its effect on the
// sender's income and the base round from which it may be sent.
struct SQuibSetInfo
{
    uint32_t Type = 0;
    uint32_t QuibType = 0;
    uint32_t Quantity = 0;
    float Interval = 0.0f;
    float Cost = 0.0f;
    float IncomeChange = 0.0f;
    uint32_t UnlockRound = 0;

    // The round from which a set of base unlockRound may be sent on a side with `reduction`
    // unlock-reducing towers; never below 0.
    static uint32_t CalculateUnlockRound(const CGameRules& rules, unsigned int reduction, unsigned int unlockRound);
};

// The send-set definitions of "Assets/JSON/QuibSetDefinitions/" (a send-set type name followed
// by ".quibset") and the table of send-set type names.
class CQuibSetFactory : public CBaseFactory<SQuibSetInfo, SQuibSetInfo>, public CFlagStringConvertor
{
public:
    explicit CQuibSetFactory(std::shared_ptr<tFactoryData> data = nullptr);

    // Reads a send-set file; a missing or mistyped key ends the reading quietly.
    SQuibSetInfo* Create(const JSONObject& object) override;
    // Send sets are used as records: always null.
    SQuibSetInfo* Instantiate(SQuibSetInfo* info) override;
    // The record of a send-set type value.
    SQuibSetInfo* GetQuibSetInfo(unsigned int type);
};
