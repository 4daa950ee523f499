#pragma once

#include "Game/Factories/EconomyTaskKeys.h"
#include "Game/Objects/Weapons/WeaponTasks/WeaponTask.h"

// "MoneyChange": pays its side, once when fired, an amount drawn from a range, with optional terms
// per round and per unit of base income and an optional cap, under the money source Task.
class CMoneyChangeTask : public CWeaponTask, public SMoneyChangeTaskKeys
{
public:
    CMoneyChangeTask() = default;
    CMoneyChangeTask(const CMoneyChangeTask& other) = default;

    tWeaponTaskPtr CloneInto(CWeaponTaskPool* pool) const override;
    void ReadJSON(JSON_PropertyReader& reader, const JSONObject& object, WeaponTaskHierarchy::SNode* node, bool reuse,
                  uint32_t operation) override;
    // Pays and terminates; the arguments are not used.
    void FireAt(CQuib* target, CVec2 position, CVec2 direction) override;
};
