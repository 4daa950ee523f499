#pragma once

#include "Game/Factories/EconomyTaskKeys.h"
#include "Game/Objects/Weapons/WeaponTasks/WeaponTask.h"

class CGameRules;
class CTowerManager;

// "IncomeChange": changes its side's base income, once when fired, by an amount drawn from a
// range (with an optional per-round term), or afterwards sets it to a capped share of the
// opponent's base income.
class CIncomeChangeTask : public CWeaponTask, public SIncomeChangeTaskKeys
{
public:
    CIncomeChangeTask() = default;
    CIncomeChangeTask(const CIncomeChangeTask& other) = default;

    tWeaponTaskPtr CloneInto(CWeaponTaskPool* pool) const override;
    void ReadJSON(JSON_PropertyReader& reader, const JSONObject& object, WeaponTaskHierarchy::SNode* node, bool reuse,
                  uint32_t operation) override;
    // Changes the income, announces the change and terminates; the arguments are not used.
    void FireAt(CQuib* target, CVec2 position, CVec2 direction) override;

    // The change times the rules' "BonusIncomeMul"; the towers are not used.
    static float CalculateIncomeChange(const CGameRules& rules, const CTowerManager* towers, const float& change);
};
