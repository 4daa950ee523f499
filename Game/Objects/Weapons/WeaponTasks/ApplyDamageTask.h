#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "Game/Objects/Weapons/WeaponTasks/WeaponTask.h"

// The leaf task that delivers a hit: fired at one quib, it sets the quib's pop reward from the
// task's modifiers, damages it, counts a pop for the tower when the quib pops, and ends in the
// same call.
class CApplyDamageTask final : public CWeaponTask
{
public:
    CApplyDamageTask() = default;
    CApplyDamageTask(const CApplyDamageTask& other) = default;

    tWeaponTaskPtr CloneInto(CWeaponTaskPool* pool) const override;
    // position and direction are not used.
    void FireAt(CQuib* target, CVec2 position, CVec2 direction) override;
    // A hit keeps nothing once dealt, so a parent deals it in place with its own stack and weapon.
    bool CanFireInPlace() const override { return true; }
    void FireInPlace(const CWeaponTask& parent, CQuib* target, CVec2 position, CVec2 direction) const override;

    // What a stack makes of this hit. It depends on the stack and the hit alone, so a parent that
    // deals the same hit at many quibs asks it once.
    struct SDealt
    {
        bool canPopAll = false;
        float damage = 0.0f; // a whole number of damage: always finite
    };
    SDealt GetDealt(const CModifierStack& stack) const;

    uint32_t m_DamageType = 0; // "DamageType": tested against the quib's damage immunities
    uint32_t m_Amount = 0;     // "Amount": damage before the tower's modifiers
    // "InformDamageFromParentTask": a parent spending a health budget may lower Amount first.
    bool m_bInformDamageFromParentTask = false;

private:
    friend class CDealtHits;

    // The hit itself, by the stack and weapon of the task that deals it.
    void Hit(CQuib* target, const CModifierStack& stack, CWeapon* weapon) const;
    void Deal(const SDealt& dealt, CQuib* target, const CModifierStack& stack, CWeapon* weapon) const;
    // The damage and the pop count of a hit whose reward the target has taken.
    void Strike(const SDealt& dealt, CQuib* target, CBaseTower* tower) const;
    // The same for a hit of the damage types given.
    static void Strike(const SDealt& dealt, uint32_t damageTypes, CQuib* target, CBaseTower* tower);
};

// The plain hits a parent deals at many quibs, each asked once what the parent's stack makes of
// it: nothing a hit does changes that stack. A quib's pop reward depends on the stack and the
// quib's base alone, so a quib of the base reckoned last takes that reward as it came.
class CDealtHits
{
public:
    static constexpr size_t kMostHits = 4;

    // Takes the children when they are all plain hits, at most kMostHits; false (none taken)
    // otherwise.
    bool Take(const CWeaponTask& parent, std::span<const tWeaponTaskPtr> children);
    // The same for tasks looked at where they are (a definition's own hits).
    bool Take(const CWeaponTask& parent, std::span<const CWeaponTask* const> children);
    size_t GetCount() const { return m_Count; }
    // Hit i at a quib, as a copy of it the parent prepared would deal it.
    void Deal(size_t i, CQuib* quib);
    // Deal for every hit at each quib, quib by quib.
    void DealAtEach(std::span<CQuib* const> quibs);
    // Deal for each hit at every quib, hit by hit.
    void DealEachAtAll(std::span<CQuib* const> quibs);

private:
    // Take, over either kind of list.
    template <class TChild> bool TakeEach(const CWeaponTask& parent, std::span<const TChild> children);
    // The pop reward reckoned last, for the quibs of its base.
    struct SReward
    {
        bool known = false;
        uint32_t base = 0;
        // The reward's bits: a loop keeps them in a general register, which a pop's call leaves
        // as it was, rather than reading a float back from its frame for every quib.
        uint32_t valueBits = 0;
    };
    // A hit at a quib, whose pop counts for the tower (when there is one). kKnown: the caller
    // knows a reward has been reckoned, so it need not be asked.
    template <bool kKnown = false>
    void DealOne(const CApplyDamageTask::SDealt& dealt, uint32_t damageTypes, CQuib* quib, CBaseTower* tower,
                 SReward& reward) const;
    // DealOne for one hit at each quib in turn.
    void DealHitAtAll(const CApplyDamageTask& hit, const CApplyDamageTask::SDealt& dealt, std::span<CQuib* const> quibs,
                      CBaseTower* tower, SReward& reward) const;

    const CWeaponTask* m_pParent = nullptr;
    size_t m_Count = 0;
    std::array<const CApplyDamageTask*, kMostHits> m_Hits{};
    std::array<CApplyDamageTask::SDealt, kMostHits> m_Dealt{};
    SReward m_Reward;
};
