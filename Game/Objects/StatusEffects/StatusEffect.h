#pragma once

#include <cstdint>

#include "Framework/NewFramework/Utilities/RecyclingAllocator.h"
#include "Game/Objects/Weapons/QuibTargetingFilter.h"

class CBaseTower;
class CQuib;
struct SGameTime;

// The status-effect type bits, in the order the quib factory names them. A quib keeps the OR of
// its effects' types, and immunities use the same bits.
enum eQuibStatusEffect : uint64_t
{
    QSE_Ice = 1ull << 0,
    QSE_Glue = 1ull << 1,
    QSE_GlueOnTrack = 1ull << 2,
    QSE_Napalm = 1ull << 3,
    QSE_MoveToPath = 1ull << 4,
    QSE_Stun = 1ull << 5,
    QSE_CrippleDIVU = 1ull << 6,
    QSE_ViralFrost = 1ull << 7,
    QSE_IceShards = 1ull << 8,
    QSE_Regen = 1ull << 9,
    QSE_Camo = 1ull << 10,
    QSE_MultiLayerDamage = 1ull << 11,
    QSE_Permafrost = 1ull << 12,
    QSE_Slow = 1ull << 13,
    QSE_Sabotage = 1ull << 14,
    QSE_SignalFlare = 1ull << 15,
    QSE_AbsoluteZero = 1ull << 16,
    QSE_AbsoluteZeroPermafrost = 1ull << 17,
    QSE_Foam = 1ull << 18,
    QSE_QuibSpeedBoost = 1ull << 19,
    QSE_QuibSpeedBoostEffect = 1ull << 20,
    QSE_Freeplay = 1ull << 21,
    QSE_ShredQuib = 1ull << 22,
    QSE_MoveOnCurve = 1ull << 23,
    QSE_DazeEffect = 1ull << 24,
    QSE_VacStatus = 1ull << 25,
    QSE_QuibChipperSuck = 1ull << 26,
    QSE_DamageOverTime = 1ull << 27,
    QSE_Misdirection = 1ull << 28,
    QSE_DiminishingReturns = 1ull << 29,
    QSE_RBEDamage = 1ull << 30,
    QSE_HoldQuib = 1ull << 31,
    QSE_DamageMultiplier = 1ull << 32,
    QSE_DIVUSlow = 1ull << 33,
    QSE_DIVUSpeedBoostEffect = 1ull << 34,
    QSE_DIVUHealthBoostEffect = 1ull << 35,
    QSE_StrongGlueTop = 1ull << 36,
    QSE_StrongGlueBottom = 1ull << 37,
};

// A modifier that lives on one quib. Once handed to CQuib::AddStatusEffect the quib owns it: it
// runs it every step, draws it, copies it to the children of a pop and deletes it.
class CStatusEffect
{
public:
    CStatusEffect(int depth, const CQuibTargetingFilter& filter);
    // Without a filter: every child of a popped quib gets a copy. Burns are built thousands of
    // times a step, and copying an empty filter cost more than the rest of the effect.
    explicit CStatusEffect(int depth);
    virtual ~CStatusEffect();
    CStatusEffect(const CStatusEffect&) = delete;
    CStatusEffect& operator=(const CStatusEffect&) = delete;
    // Effects are applied and dropped many times a step: their memory is recycled.
    static void* operator new(std::size_t size) { return CRecyclingAllocator::Allocate(size); }
    static void operator delete(void* block, std::size_t size) noexcept { CRecyclingAllocator::Free(block, size); }

    // A new, unattached effect of the same kind and settings.
    virtual CStatusEffect* GetCopy() = 0;
    // Exactly one type bit.
    virtual uint64_t GetType() = 0;
    virtual void Apply() = 0;
    // Undoes what Apply did.
    virtual void Remove() = 0;
    virtual void Process(const SGameTime& time) = 0;
    virtual void Draw() = 0;
    // The quib's speed after this effect; the base leaves it alone.
    virtual float CalculateQuibSpeed(float speed) { return speed; }
    // Credits the user tower with pops.
    virtual void IncreasePopCount(int count);

    // The tower that applied the effect (none for the quib manager's own effects).
    void SetUserTower(CBaseTower* tower);
    CBaseTower* GetUserTower() const { return m_pUserTower; }
    // A CDamageOverTimeStatusEffect, which the quib's step then calls without virtual calls.
    bool IsBurn() const { return m_bBurn; }
    // Asks early for the lines a step reads of the effect: the header with its quib, and the fields
    // from the finished flag over the tower and the burn mark to those a burn adds after them. The
    // flag and the end of a burn's fields lie less than a line apart, so their two lines hold all
    // of them however the block lies. Always inline: a call of it has no effect the compiler sees.
    [[gnu::always_inline]] void PrefetchStepLines() const
    {
        __builtin_prefetch(this);
        __builtin_prefetch(&m_bFinished);
        __builtin_prefetch(reinterpret_cast<const char*>(&m_bBurn) + 16);
    }

    CQuib* m_pQuib = nullptr; // set by the quib that takes the effect
    bool m_bStopsMotion = false;
    float m_Duration = 2.0f;
    float m_TimeLeft = 2.0f;
    CQuibTargetingFilter m_QuibFilter; // which children of a popped quib get a copy
    bool m_bFinished = false;
    int m_Depth;          // -1: lasts through every pop
    int m_RemainingDepth; // counted down at each pop
    int m_DrawLayer = 0;  // 0 above the quib, 1 beneath it, else not drawn by the quib
    // Set by the quib that takes the effect, from its own counter: tells an effect that is still
    // held from one that replaced it under the same type while the quib walked its effects.
    uint32_t m_AttachSerial = 0;

protected:
    // For the burn alone, which marks itself so.
    struct SBurnMark
    {
    };
    CStatusEffect(int depth, SBurnMark) : m_Depth(depth), m_RemainingDepth(depth), m_bBurn(true) {}

private:
    CBaseTower* m_pUserTower = nullptr; // holds a reference
    bool m_bBurn = false;
};
