#pragma once

#include <cstdint>

#include "Framework/NewFramework/Math/Types/Vec2.h"
#include "Framework/NewFramework/Utilities/RecyclingAllocator.h"

class CQuib;
class CWeaponTask;
struct SGameTime;

// How a moving task moves: a small strategy that the owning task fires once and then steps every
// fixed step until the task ends. The same task class flies straight, homes or circles depending
// only on its movement. The owning task deletes its movement with itself and clones it with
// itself; a prototype movement in a definition tree is never fired and has no owner.
class CWeaponTaskMovement
{
public:
    // The kinds of movement, as the weapon factory's movement names give them.
    enum eMovementType : uint32_t
    {
        eMovement_Forward = 1,
        eMovement_RotateAroundTower = 2,
        eMovement_GoToTarget = 4,
        eMovement_Target = 8,
        eMovement_MotionCurve = 16,
        eMovement_ReturnToSender = 32,
        eMovement_MoveToTouch = 64,
    };

    virtual ~CWeaponTaskMovement() = default;
    CWeaponTaskMovement& operator=(const CWeaponTaskMovement&) = delete;
    // Every shot clones one: their memory is recycled.
    static void* operator new(std::size_t size) { return CRecyclingAllocator::Allocate(size); }
    static void operator delete(void* block, std::size_t size) noexcept { CRecyclingAllocator::Free(block, size); }

    // A new movement of the same class with every field copied.
    virtual CWeaponTaskMovement* Clone() const = 0;
    // The owner has just hit a quib (and goes on).
    virtual void OnCollision(CQuib* quib);
    // The movement's target quib is gone.
    virtual void OnTargetLost();
    // The owner was fired; direction need not be of unit length. The base keeps the owner.
    virtual void OnWeaponFired(CWeaponTask* owner, CQuib* target, const CVec2& position, const CVec2& direction);
    // One fixed step.
    virtual void Process(const SGameTime& time);
    // The tower has been mirrored.
    virtual void SwitchHand();
    // Where a movement that follows a quib keeps it, so the task manager can clear a quib gone
    // invalid before its memory is reused; null for a movement without one.
    virtual CQuib** GetTargetPointer() { return nullptr; }

    CWeaponTask* GetOwner() const { return m_pOwner; }
    uint32_t GetMovementType() const { return m_MovementType; }

protected:
    explicit CWeaponTaskMovement(uint32_t type) : m_MovementType(type) {}
    CWeaponTaskMovement(const CWeaponTaskMovement&) = default;

    CWeaponTask* m_pOwner = nullptr;
    uint32_t m_MovementType;
};
