#pragma once

#include "Framework/NewFramework/Events/Observer.h"
#include "Game/Events/CashBonusGiven.h"
#include "Game/Factories/EconomyTaskKeys.h"
#include "Game/Objects/Weapons/WeaponTasks/WeaponTask.h"

class CGameSystemPointers;

// "IncomeOverTime": multiplies its side's income multiplier while it lives, for a number of
// income payments, rounds or seconds, whichever ends first, and divides it out exactly once when
// it ends. The end round is fixed when the definition is read and clones copy it.
class CIncomeOverTimeTask : public CWeaponTask, public CObserver<CCashBonusGiven>, public SIncomeOverTimeTaskKeys
{
public:
    CIncomeOverTimeTask() = default;
    CIncomeOverTimeTask(const CIncomeOverTimeTask& other);

    tWeaponTaskPtr CloneInto(CWeaponTaskPool* pool) const override;
    void ReadJSON(JSON_PropertyReader& reader, const JSONObject& object, WeaponTaskHierarchy::SNode* node, bool reuse,
                  uint32_t operation) override;
    // Applies the multiplier and starts counting payments; the arguments are not used.
    void FireAt(CQuib* target, CVec2 position, CVec2 direction) override;
    // Counts time and rounds.
    void Process(const SGameTime& time) override;
    // Counts one payment; the handled flag is left alone.
    void HandleEvent(CCashBonusGiven* event, bool& handled) override;
    // The first call divides the multiplier out.
    void Terminate() override;
    void RestoreIncome();

    float m_Elapsed = 0.0f;
    CGameSystemPointers* m_pTargetSide = nullptr; // set when fired
};
