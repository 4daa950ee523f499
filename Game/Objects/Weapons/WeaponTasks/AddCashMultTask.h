#pragma once

#include "Game/Factories/EconomyTaskKeys.h"
#include "Game/Objects/Weapons/WeaponTasks/WeaponTask.h"

class CGameSystemPointers;

// "AddCashMult": adds a money multiplier to chosen money sources of its side for a number of
// rounds or seconds, whichever ends first, and removes it exactly once when it ends.
class CAddCashMultTask : public CWeaponTask, public SAddCashMultTaskKeys
{
public:
    CAddCashMultTask() = default;
    CAddCashMultTask(const CAddCashMultTask& other) = default;

    tWeaponTaskPtr CloneInto(CWeaponTaskPool* pool) const override;
    void ReadJSON(JSON_PropertyReader& reader, const JSONObject& object, WeaponTaskHierarchy::SNode* node, bool reuse,
                  uint32_t operation) override;
    // Adds the multiplier; the arguments are not used.
    void FireAt(CQuib* target, CVec2 position, CVec2 direction) override;
    // Counts time and rounds.
    void Process(const SGameTime& time) override;
    // The first call of a fired task removes the multiplier.
    void Terminate() override;
    void RestoreIncome();

    float m_Elapsed = 0.0f;
    CGameSystemPointers* m_pTargetSide = nullptr; // set when fired
};
