#pragma once

#include "Game/Factories/EconomyTaskKeys.h"
#include "Game/Objects/Weapons/WeaponTasks/WeaponTask.h"

// Multiplies, for a number of rounds or seconds, the tower prices a side's interface shows and
// checks against its money (the money taken on purchase is not multiplied). The side's game
// profile keeps the multipliers of every such task; they multiply.
class CUITowerCostMultTask : public CWeaponTask, public SUITowerCostMultTaskKeys
{
public:
    static constexpr uint32_t kTaskType = 54;

    CUITowerCostMultTask() = default;
    CUITowerCostMultTask(const CUITowerCostMultTask& other) = default;

    tWeaponTaskPtr CloneInto(CWeaponTaskPool* pool) const override;
    // Rounds count from the side's round at the time of reading.
    void ReadJSON(JSON_PropertyReader& reader, const JSONObject& object, WeaponTaskHierarchy::SNode* node, bool reuse,
                  uint32_t operation) override;
    void FireAt(CQuib* target, CVec2 position, CVec2 direction) override;
    void Process(const SGameTime& time) override;
    // Takes the multiplier back, once.
    void Terminate() override;
    // Sends the removing event to the side that received the multiplier.
    void RestoreIncome();

    float m_TimeAlive = 0.0f;
    CGameSystemPointers* m_pTargetSide = nullptr; // set by FireAt
};
