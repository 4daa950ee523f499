#pragma once

#include "Game/Factories/EconomyTaskKeys.h"
#include "Game/Objects/Weapons/WeaponTasks/WeaponTask.h"

class CSprite;

// Misdirection: lifts a quib off its path, flies it over the map border to the other side, hands
// it to that side's quib manager and flies it on to the start of that side's path, where it goes
// on as an ordinary quib of the other side.
class CTransferGameTask : public CWeaponTask, public STransferGameTaskKeys
{
public:
    static constexpr uint32_t kTaskType = 37;
    static constexpr float kFlightSpeed = 315.0f; // units per second
    // Effects a misdirected quib keeps: regrowth and camouflage.
    static constexpr uint64_t kKeptEffects = (uint64_t{1} << 9) | (uint64_t{1} << 10);

    CTransferGameTask() = default;
    CTransferGameTask(const CTransferGameTask& other) = default;

    tWeaponTaskPtr CloneInto(CWeaponTaskPool* pool) const override;
    void FireAt(CQuib* target, CVec2 position, CVec2 direction) override;
    void Process(const SGameTime& time) override;
    // Hands the quib to the other side.
    void TransferGame();
    // The manager clears a quib that popped or left on its own.
    CQuib** GetTargetPointer() override { return &m_pQuib; }

    CQuib* m_pQuib = nullptr;
    CVec2 m_HandoverTarget;
    CVec2 m_ReturnTarget;
    bool m_bTransferred = false;

private:
    // The index of the side the task runs on, -1 when unknown.
    int SideIndex() const;
    // The second half of the quib's misdirection mark, looked up each time: the mark belongs to the quib.
    CSprite* DirectionSprite() const;
    // Moves the quib one step toward the point; the unit direction taken.
    CVec2 FlyToward(const CVec2& point, float step);
};
