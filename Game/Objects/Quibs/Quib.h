#pragma once

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <new>
#include <utility>

#include <xmmintrin.h>

#include <boost/container/small_vector.hpp>
#include <boost/intrusive/list.hpp>

#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Framework/NewFramework/Math/Types/Vec2.h"
#include "Framework/NewFramework/Utilities/RecyclingAllocator.h"
#include "Game/Objects/Maps/Paths/Path.h"
#include "Game/Objects/Quibs/QuibWatcher.h"

class CDamageOverTimeStatusEffect;
class CGameSystemPointers;
class CProjectile;
class CSprite;
class CStatusEffect;
class ITowerStatModifier;
struct SCompoundSprite;
struct SGameTime;
struct SQuibInfo;

// A quib type as one bit, in order of strength; types above 4095 are the blimp class.
enum eQuibType : uint32_t
{
    QT_TestQuib = 0x1,
    QT_Red = 0x2,
    QT_Blue = 0x4,
    QT_Green = 0x8,
    QT_Yellow = 0x10,
    QT_Pink = 0x20,
    QT_Black = 0x40,
    QT_White = 0x80,
    QT_Lead = 0x100,
    QT_Zebra = 0x200,
    QT_Rainbow = 0x400,
    QT_Ceramic = 0x800,
    QT_DIVU = 0x1000,
    QT_ZUD = 0x2000,
    QT_ZEZU = 0x4000,
};

// The tag of the intrusive list of natural quibs a quib sits in.
struct SNotSummonedTag;

// The hook unlinks itself when the quib goes, so a deleted quib never stays in the list.
using tQuibNotSummonedHook =
    boost::intrusive::list_base_hook<boost::intrusive::tag<SNotSummonedTag>,
                                     boost::intrusive::link_mode<boost::intrusive::auto_unlink>>;

// The area the quibs of one grid cell can reach: their positions widened by their hit addons' sizes.
// A quib that moves after the grid was built widens its cell's area, so a search may skip a cell
// whose area lies out of its range without looking at the cell's quibs.
struct SQuibGridReach
{
    // A box; empty while its maximum is below its minimum.
    struct SBox
    {
        float minX = 0.0f;
        float minY = 0.0f;
        float maxX = -1.0f;
        float maxY = -1.0f;

        bool IsEmpty() const { return maxX < minX; }
        // Takes a box given as the lanes minX, minY, maxX, maxY, all four at once and without
        // branches: the boxes of thousands of quibs grow in no order a branch could learn. minps and
        // maxps take the box's lane only where it is less or greater, so a tie or a bound that is
        // not a number keeps the box held.
        void Include(__m128 box)
        {
            if (IsEmpty())
            {
                _mm_storeu_ps(&minX, box);
                return;
            }
            const __m128 current = _mm_loadu_ps(&minX);
            const __m128 least = _mm_min_ps(box, current);
            const __m128 most = _mm_max_ps(box, current);
            _mm_storeu_ps(&minX, _mm_shuffle_ps(least, most, _MM_SHUFFLE(3, 2, 1, 0)));
        }
    };
    static_assert(sizeof(SBox) == 4 * sizeof(float), "a box is the four lanes of one register");

    SBox hit;  // the positions widened by each quib's hit addon's size, which range queries use
    SBox body; // widened by each quib's radius's size, which projectiles touch
    // The least hit addon of the cell's quibs, and whether every bound of the hit box is a number
    // (so every place and addon is one). While no addon is negative every place lies in the hit
    // box, which then bounds the cell's distances.
    float leastHitAddon = std::numeric_limits<float>::infinity();
    bool numbers = true;
    // A quib of the cell moved, on the screen or along its path, since the manager last laid its
    // grid out (it clears the mark): the projectiles' finer boxes over the cell's slots, and what
    // the listings gathered from the slots' keys, no longer hold.
    bool moved = false;
    // Both boxes hold everywhere until the next Clear, so a quib's move does not widen them: the
    // side's pass moves every quib and then builds the grid anew, and a search made in the pass (by
    // an effect) passes over none of these cells, which only costs it time.
    bool everywhere = false;
    // How many of the cell's slots hold a target now, kept by the quibs as their slots change: a
    // cell of held or popped quibs only holds nothing any search or projectile takes. While there
    // is one, the cell's bit is set in the manager's word of its column's cells with targets. A bit
    // set there also marks the manager's summary of those words out of date.
    uint32_t targets = 0;
    uint32_t* targetRows = nullptr;
    uint32_t rowBit = 0;
    bool* targetRowsGained = nullptr;

    void Clear() { *this = SQuibGridReach(); }
    void AddTarget()
    {
        if (targets++ == 0)
        {
            *targetRows |= rowBit;
            *targetRowsGained = true;
        }
    }
    void RemoveTarget()
    {
        if (--targets == 0)
            *targetRows &= ~rowBit;
    }
    bool IsEmpty() const { return hit.IsEmpty(); }
    // The boxes as a place that is not a number leaves them, for every search and projectile.
    void HoldEverywhere()
    {
        constexpr float kInfinity = std::numeric_limits<float>::infinity();
        const SBox whole{-kInfinity, -kInfinity, kInfinity, kInfinity};
        hit = whole;
        body = whole;
        numbers = false;
        moved = true;
        everywhere = true;
    }
    void Include(const CVec2& position, float addon, float radius)
    {
        // The range test squares the reach, so a quib is in range from within |addon + range| of
        // its place, never more than |addon| beyond the range: the place widens by the addon's
        // size whatever its sign. A bound that is not a number (nor is the place or the addon, or
        // an infinite addon widens an infinite place) would stick in the box and hide the cell's
        // other quibs: the box then holds everywhere, which no search passes over. The lower
        // bounds add the negated size, which is the subtraction bit for bit.
        const __m128 lowerNegated = _mm_setr_ps(-0.0f, -0.0f, 0.0f, 0.0f);
        const __m128 place = _mm_setr_ps(position.x, position.y, position.x, position.y);
        const __m128 reach = _mm_add_ps(place, _mm_xor_ps(_mm_set1_ps(std::fabs(addon)), lowerNegated));
        const bool bounded = _mm_movemask_ps(_mm_cmpord_ps(reach, reach)) == 0xF;
        constexpr float kInfinity = std::numeric_limits<float>::infinity();
        hit.Include(bounded ? reach : _mm_setr_ps(-kInfinity, -kInfinity, kInfinity, kInfinity));
        // The touch tests square the sum of sizes too: a negative size widens by its own.
        body.Include(_mm_add_ps(place, _mm_xor_ps(_mm_set1_ps(std::fabs(radius)), lowerNegated)));
        numbers = numbers && bounded;
        leastHitAddon = addon < leastHitAddon ? addon : leastHitAddon;
        moved = true;
    }
};

// A quib's entry in its manager's compact grid: where it is and how large, copied so that a search
// settles the quibs it cannot reach without touching them. The quib keeps the position current as
// it moves and empties the entry when it leaves the grid. Two to a cache line, so that no slot
// spans two.
struct alignas(32) SQuibGridSlot
{
    CQuib* quib = nullptr; // null once the quib left the grid
    CVec2 position;
    float radius = 0.0f;
    float hitAddon = 0.0f;
    // CQuib::IsTargetable, kept current by the quib's setters: the searches settle the quibs out
    // of play without reading them either.
    bool targetable = false;
};

// The rest of what the searches and the projectiles' collisions read of a quib, in an array of
// its manager beside the grid slots (the same index), so that a search decides on the quibs in
// reach without touching them and reads a quib only for one it takes. The quib keeps the copy
// current wherever these change, for as long as it has a slot. What the searches seldom read (the
// immunities, the id) stays in the quib alone: the keys are copied from the quib's stepped line.
struct alignas(32) SQuibSearchKeys
{
    uint64_t statusEffects = 0; // CQuib::m_StatusEffects
    float distance = 0.0f;      // CQuib::m_Distance
    uint32_t rbe = 0;           // the definition's RBE
    uint32_t type = 0;          // CQuib::GetType
    bool underground = false;   // CQuib::IsUnderground
};

// A ring of the last N ids, overwriting the oldest when full.
template <size_t N> struct SQuibIdRing
{
    std::array<uint32_t, N> ids{};
    uint32_t count = 0; // at most N
    uint32_t index = 0; // the slot written next

    void Push(uint32_t id)
    {
        ids[index] = id;
        index = (index + 1) % N;
        if (count < N)
            ++count;
    }
    bool Contains(uint32_t id) const
    {
        for (uint32_t i = 0; i < count; ++i)
        {
            if (ids[i] == id)
                return true;
        }
        return false;
    }
    // Empty again. The ids past the count are never read, so they are left as they are.
    void Clear()
    {
        count = 0;
        index = 0;
    }
    // Pushes every entry of another ring, in array order.
    template <size_t M> void PushAll(const SQuibIdRing<M>& other)
    {
        for (uint32_t i = 0; i < other.count; ++i)
            Push(other.ids[i]);
    }
};

// A quib's status effects by type, in ascending type, with the part of a map's interface the
// quib and its manager use. A quib holds a few at most, walked every step: one sorted array keeps
// them in a line or two of the quib itself rather than in tree nodes scattered over the heap.
// Erasing or adding moves the entries after the place (never the effects), so an iterator is not
// kept across a change.
class CQuibStatusEffects
{
public:
    using value_type = std::pair<uint64_t, std::unique_ptr<CStatusEffect>>;
    // Most quibs hold none or one; more go to recycled blocks, so a steady step allocates nothing.
    using tEntries = boost::container::small_vector<value_type, 2, TRecyclingAllocator<value_type>>;
    using iterator = tEntries::iterator;
    using const_iterator = tEntries::const_iterator;

    CQuibStatusEffects();
    ~CQuibStatusEffects();
    CQuibStatusEffects(const CQuibStatusEffects&) = delete;
    CQuibStatusEffects& operator=(const CQuibStatusEffects&) = delete;

    iterator begin() { return m_Entries.begin(); }
    iterator end() { return m_Entries.end(); }
    const_iterator begin() const { return m_Entries.begin(); }
    const_iterator end() const { return m_Entries.end(); }
    bool empty() const { return m_Entries.empty(); }
    size_t size() const { return m_Entries.size(); }

    iterator find(uint64_t type) { return begin() + static_cast<std::ptrdiff_t>(Find(type)); }
    const_iterator find(uint64_t type) const { return begin() + static_cast<std::ptrdiff_t>(Find(type)); }
    // A type of a single bit, as an effect's mostly is, is answered from the held bits alone: a late
    // game's burning areas ask it of thousands of burning quibs a step.
    size_t count(uint64_t type) const
    {
        if (IsSingleBit(type))
            return (m_SingleBitTypes & type) != 0 ? 1 : 0;
        return Find(type) != m_Entries.size() ? 1 : 0;
    }
    // The first entry of a greater type.
    iterator upper_bound(uint64_t type) { return begin() + static_cast<std::ptrdiff_t>(UpperBound(type)); }
    // Adds the effect unless one of its type is held (then the given one is dropped, as a map's
    // emplace drops it); true with the entry when added.
    std::pair<iterator, bool> emplace(uint64_t type, std::unique_ptr<CStatusEffect> effect);
    // Deletes the entry's effect once the entry is out, as a map does; the entry after it, or end.
    iterator erase(iterator it);

private:
    static bool IsSingleBit(uint64_t type) { return type != 0 && (type & (type - 1)) == 0; }
    // emplace's insertion of a new entry at the place, shifting those after it or growing.
    [[gnu::noinline]] iterator Insert(size_t place, uint64_t type, std::unique_ptr<CStatusEffect> effect);

    // The first entry of a type not below the given one; the index of end when none.
    size_t LowerBound(uint64_t type) const
    {
        size_t i = 0;
        while (i < m_Entries.size() && m_Entries[i].first < type)
            ++i;
        return i;
    }
    size_t UpperBound(uint64_t type) const
    {
        size_t i = 0;
        while (i < m_Entries.size() && m_Entries[i].first <= type)
            ++i;
        return i;
    }
    // The entry of the type; the index of end when none.
    size_t Find(uint64_t type) const
    {
        const size_t i = LowerBound(type);
        return i < m_Entries.size() && m_Entries[i].first == type ? i : m_Entries.size();
    }

    tEntries m_Entries;
    // The held types that are single bits, as bits: the types are unique, so a bit is set exactly
    // while the entry of that bit's type is held.
    uint64_t m_SingleBitTypes = 0;
};

// One enemy unit of a side: a compound sprite moving along a path of the side's map, with health,
// immunities and status effects keyed by type, whose look follows its damage. It pops when its
// health runs out; its manager releases its children. Main thread only.
// Final: nothing derives from a quib, so the side's passes call its virtual functions directly.
class CQuib final : public CCompoundSprite, public tQuibNotSummonedHook
{
public:
    // Quibs are made and popped thousands of times a round: their maps' nodes are recycled.
    using tSpriteMap =
        std::map<int, SCompoundSprite*, std::less<int>, TRecyclingAllocator<std::pair<const int, SCompoundSprite*>>>;
    using tStatusEffectMap = CQuibStatusEffects;

    static constexpr uint32_t kLargestSmallType = 4095;
    static constexpr size_t kAncestorRingSize = 16;
    static constexpr size_t kProjectileRingSize = 20;
    // The path-graph connection bit of an underground stretch.
    static constexpr int32_t kUndergroundFlag = 2;
    // The draw layer beneath the map, on which a quib shows entering or leaving a tunnel.
    static constexpr uint32_t kTunnelLayer = 8;

    CQuib();
    CQuib(const CVec2& position, SCompoundSprite* compound);
    // A quib of a definition as its factory makes one: the prototype's graphic (as LoadSpriteLike
    // gives it, the prototype's HasPartsToCopy answered already), layer and immunities, and the
    // definition's health. The fields are set as the quib is built rather than over a default one.
    CQuib(const CQuib& prototype, bool prototypeHasPartsToCopy, SQuibInfo* info, CGameSystemPointers* pointers);
    // Makes a quib that left its side the one that constructor gives, with the next id: its
    // object and its graphic's parts are kept rather than built again (children by the thousand a
    // step in a late game).
    void Reuse(const CQuib& prototype, bool prototypeHasPartsToCopy, SQuibInfo* info, CGameSystemPointers* pointers);
    ~CQuib() override;
    CQuib(const CQuib&) = delete;
    CQuib& operator=(const CQuib&) = delete;
    // Recycled as every positionable object is, but on a cache-line boundary, which the recycled
    // blocks do not keep: the quib's stepped data then fills whole lines.
    static void* operator new(std::size_t size, std::align_val_t alignment);
    static void operator delete(void* quib, std::size_t size, std::align_val_t alignment) noexcept;

    // Position changes also widen the grid cell's reach the quib was entered in.
    void SetXYZ(CVec3 position) override;
    void SetXY(CVec2 position) override;
    void SetXY(float x, float y) override;
    void SetX(float x) override;
    void SetY(float y) override;

    // GetXY without its virtual call, for the side's passes over thousands of quibs: no class
    // overrides GetXY.
    const CVec2& GetXYInline() const { return m_vPosition; }

    // Asks early for the lines a step reads and writes of the quib: the sprite's header (its
    // visibility), its position with the dirty flag beside it, and of the stepped data the line of
    // the flags and the hit, the line of the path and the grid links, the move state and the status
    // effects. The line of the heading and the damage looks is left out: a plain quib's step reads
    // neither. Each is named by a field on it, so that a field moved to another line takes its
    // prefetch along. Always inline: a call of it has no effect the compiler sees, and is dropped
    // where the pass does not inline it.
    [[gnu::always_inline]] void PrefetchStepLines() const
    {
        __builtin_prefetch(this);
        __builtin_prefetch(&m_vPosition);
        __builtin_prefetch(&m_pInfo);
        __builtin_prefetch(&m_pPath);
        __builtin_prefetch(&m_MoveState);
        __builtin_prefetch(&m_StatusEffectMap);
    }

    // The id counter, which the game never resets; tests may.
    static void ResetIdPool() { iIDPool = 0; }

    // --- Graphic ---
    // Rebuilds the quib's graphic from a layout definition (null: none) at its scale.
    void LoadSprite(SCompoundSprite* definition, CGameSystemPointers* pointers);
    // The prototype's graphic at its scale, keeping the bounds the prototype measured, as a quib
    // made from it does: thousands made a step need not measure them again, nor build the parts
    // again (they are copied from the prototype's, which nothing moves).
    void LoadSpriteLike(const CQuib& prototype);
    CCompoundSprite* GetSprite() { return m_pCompound != nullptr ? this : nullptr; }

    // --- Definition values ---
    uint32_t GetType() const;
    uint32_t GetRBE() const;
    float GetRadius() const;
    float GetHitAddon() const;
    bool IsBlimp() const { return GetType() > kLargestSmallType; }
    // The RBE with the outer layer counted at its actual maximum health.
    uint32_t GetTrueRBE() const;
    // Base speed × (speed multiplier + the rules' term for the side's round).
    float GetQuibSpeed() const;
    // What the speed of every quib of a side reads of the side's round: the rules' term and the
    // late-round ramp. The side's pass reads them once for all its quibs.
    struct SSpeedTerms
    {
        float rulesTerm = 0.0f;
        float ramp = 1.0f;
    };
    static SSpeedTerms GetSpeedTerms(const CGameSystemPointers* pointers);
    uint32_t GetId() const { return m_Id; }

    // --- Per step ---
    // Status effects, then movement unless something holds the quib. The step's time is also
    // owed to the animation, which plays it when the quib is drawn.
    void Process(const SGameTime& time) override;
    // Process with the terms of the quib's side read already.
    void Step(const SGameTime& time, const SSpeedTerms& terms);
    // At the start of a path (none: where it is), moved there once.
    void PlaceAtPathStart(CPath* path);
    // On another quib's path at a distance, continuing on the other quib's branch. A quib new to
    // the path may be given an earlier move on it (the other quib's, or the one this call left
    // there for the quib placed before): its search starts from there when that finds the same
    // place, and this quib's own move is left there for the next.
    void PlaceLike(const CQuib& other, float distance, SMoveResult* below = nullptr);
    // Sets the distance from outside the side's quib pass (an effect pulling the quib back): the
    // manager then knows its sorted lists may be out of order until the next rebuild.
    void SetDistanceOutsidePass(float distance);
    // Moves along the path by time × speed (with the late-round ramp).
    void UpdateMotion(float time, float speed);
    bool IsAtPathEnd() const { return m_pPath != nullptr && m_Distance >= m_pPath->GetPathLength(); }
    // On an underground stretch that it did not just enter or leave. The move's flags first: they
    // lie with the quib's stepped data, while the blimp test reads the quib's definition, which
    // most quibs, above ground, then need not touch.
    bool IsUnderground() const
    {
        return (m_LastMoveFlags & kUndergroundFlag) != 0 && (m_LastMoveFlags & SMoveResult::kFlagChangedSegment) == 0 &&
               !IsBlimp();
    }
    // The late-round speed ramp of a round: 1 up to round 102, 6.6 at round 200.
    static float GetLateRoundSpeedRamp(int round);

    // --- Damage ---
    void ApplyDamage(float amount, uint32_t damageTypes, bool force);
    // ApplyDamage, inlined where QuibHit.h is included: the loops that hit thousands of quibs a
    // step.
    inline void TakeHit(float amount, uint32_t damageTypes, bool force);
    // TakeHit of an amount known to be a finite number, for loops that deal one amount to many.
    inline void TakeFiniteHit(float amount, uint32_t damageTypes, bool force);
    // Notes whether the look can follow the damage, so that the hits on a quib without one need
    // not ask its definition. Until it is called every hit asks; whoever gives a quib a look
    // (damage levels, a definition) after calling it calls it again.
    void SettleDamageLook();
    // The reward of popping the quib after the tower's modifiers; kept as the last pop reward.
    float CalculatePopReward(const ITowerStatModifier* modifier);
    // The timeline time of the damage level for a health; 0 without levels.
    float GetGraphicForDamageAmount(int health) const;
    SCompoundSprite* GetSpriteFileForDamageAmount(int health) const;
    SCompoundSprite* GetGlueSpriteFileForDamageAmount(int health, bool corrosive) const;
    // The entry with the greatest key not above the health, else the smallest; null when empty.
    static SCompoundSprite* FindDamageLevel(const tSpriteMap& levels, int health);

    // --- Status effects ---
    // Takes the effect; one of a type already held, or one the quib is immune to unless forced,
    // is deleted at once.
    void AddStatusEffect(CStatusEffect* effect, bool force);
    // The same for a burn, the effect areas hand out by the thousand: a burn's Apply does nothing,
    // so it needs no virtual calls and is still held once applied.
    void AddBurn(CDamageOverTimeStatusEffect* burn, bool force);
    void RemoveStatusEffect(uint64_t mask);
    void MarkStatusEffectsForRemoval(uint64_t mask);
    // Popping keeps effects that last through pops and those with layers left; else all go.
    void ClearStatusEffects(bool popping);
    bool IsStatusEffectPresent(uint64_t type) const;
    CStatusEffect* GetStatusEffect(uint64_t type) const;
    const tStatusEffectMap& GetStatusEffects() const { return m_StatusEffectMap; }

    // --- Hits ---
    bool CheckHit(const CProjectile* projectile) const;
    bool CheckHit(uint32_t projectileId) const { return m_ProjectileRing.Contains(projectileId); }
    void RecordProjectileHit(uint32_t projectileId) { m_ProjectileRing.Push(projectileId); }

    // --- Look ---
    void ChangeGraphicBase(uint32_t base);
    uint32_t GetGraphicBase() const { return m_GraphicBase; }
    float GetGraphicTime(float time) const;
    // Replaces the decal (null: none); the quib owns it.
    void AddDecal(CSprite* sprite);
    CSprite* GetDecal() const { return m_pDecal.get(); }
    // Plays the animation time the steps since the last draw owe it.
    void PlayAnimation();
    // The owed animation, then effects beneath, the quib, effects above.
    void Draw();
    using CCompoundSprite::Draw;
    // The quib's own children (its decal among them) are never deleted through the scene.
    void DeleteChildren() override {}

    // --- Lifecycle ---
    // Popped and deleted; leaves the grid and the natural list.
    void SetToBeDeleted();
    // SetToBeDeleted, and the effects go: the quib leaves its side, which deletes or keeps it a
    // step later.
    void MarkLeaving();
    // Out of its manager's grid: its slot empties and its cell's reach no longer follows it.
    void LeaveGrid();
    bool IsTargetable() const { return !m_bPopped && !m_bCaptured && m_bTargetable; }
    // What the searches read of the quib, as its grid keys hold it; the definition's type and
    // RBE given, as its manager reads them.
    SQuibSearchKeys GetSearchKeys(uint32_t type, uint32_t rbe) const
    {
        return {m_StatusEffects, m_Distance, rbe, type, IsUnderground()};
    }
    // The three states IsTargetable reads; each change is copied into the quib's grid slot.
    bool IsPopped() const { return m_bPopped; }
    bool IsCaptured() const { return m_bCaptured; }
    bool IsMarkedTargetable() const { return m_bTargetable; }
    void SetPopped(bool popped)
    {
        m_bPopped = popped;
        CopyTargetableToSlot();
    }
    void SetCaptured(bool captured)
    {
        m_bCaptured = captured;
        CopyTargetableToSlot();
    }
    void SetTargetable(bool targetable)
    {
        m_bTargetable = targetable;
        CopyTargetableToSlot();
    }

    static std::atomic<uint32_t> iIDPool;

    uint32_t m_Id;
    SQuibIdRing<kAncestorRingSize> m_AncestorRing;     // blimps it descends from or replaced
    SQuibIdRing<kProjectileRingSize> m_ProjectileRing; // "Once" projectiles that hit it
    CQuibWatcherList m_Watchers;                       // what is aimed at this quib, told of its pop
    bool m_bOwnDecal = false;                          // carries its own player's decal instead of the opponent's
    uint32_t m_GraphicBase = 0;
    tSpriteMap m_GlueSpritesAtDamageLevels;
    tSpriteMap m_CorrosiveGlueSpritesAtDamageLevels;
    bool m_bLeaveNoChildren = false;
    float m_MaxHealth = 1.0f;
    float m_Lifetime = 0.0f;

    // What the definition's graphic gave the quib.
    SCompoundSprite* m_pCompound = nullptr; // the layout its graphic was built from; not owned
    CVec2 m_BoundsMin;
    CVec2 m_BoundsMax;
    CVec2 m_Scale{1.0f, 1.0f};

    // What every step reads and writes of the quib (its pass, its move, the grid rebuild, the
    // searches, the hits), kept together and ending with the status effects, so that a pass over
    // thousands of quibs misses on as few lines of each as it can. The first line holds all that
    // the searches, the projectiles' collisions and the targets' checks read of a quib (its
    // definition, effect bits, distance, move flags and states) and all that a hit reads and
    // writes, so that one line serves a hit; the lines after it hold what the step, the grid
    // rebuild, the filters and the effects read besides.
    alignas(64) SQuibInfo* m_pInfo = nullptr; // not owned
    SQuibGridSlot* m_pGridSlot = nullptr;     // its entry in the manager's compact grid, or none
    uint64_t m_StatusEffects = 0;             // the OR of its effects' types
    float m_Distance = 0.0f;                  // along the path
    uint32_t m_GridRank = UINT32_MAX;         // its place in the manager's last order, or its last slot
    int32_t m_LastMoveFlags = 0;
    // A hit tests the immunity, takes the health and sets the pop reward.
    uint32_t m_DamageImmunity = 0;
    float m_Health = 1.0f; // below 0 is overkill
    uint32_t m_LastDamageTypes = 0;
    uint32_t m_CashPerPopBase = 1;
    float m_LastPopReward = 1.0f;
    bool m_bHoldMovement = false;       // set by effects that move or stop the quib themselves
    bool m_bHoldMovementByTask = false; // the same, for weapon tasks
    bool m_bDeleted = false;

private:
    // The states IsTargetable reads, written through their setters only, which keep the grid
    // slot's copy.
    bool m_bCaptured = false;
    bool m_bTargetable = true;
    bool m_bPopped = false;
    // False once SettleDamageLook found no look to follow; true when it found one or was not asked.
    bool m_bMayHaveDamageLook = true;

public:
    // The step's next line: the path and grid links, the filters' other immunity, what the side's
    // pass compares, the keys, and the move's small state.
    alignas(64) CPath* m_pPath = nullptr;   // not owned
    SQuibGridReach* m_pGridReach = nullptr; // the quib manager's entry of its cell, or none
    uint64_t m_StatusImmunity = 0;
    CGameSystemPointers* m_pGameSystemPointers = nullptr; // not owned
    // The keys beside the quib's grid slot, or none; written with the move.
    SQuibSearchKeys* m_pSearchKeys = nullptr;
    uint32_t m_PendingUpgradeType = 0; // replaced by this type in the next step

private:
    float m_UnplayedAnimationTime = 0.0f; // seconds of steps not yet shown
    uint32_t m_LastAttachSerial = 0;      // the serial of the effect attached last

public:
    uint32_t m_DrawLayer = 1;
    // The heading of a quib that turns with the path, and the bits of the direction it was worked
    // out from, once there is one.
    float m_Heading = 0.0f;
    bool m_bHeadingKnown = false;
    SMoveResult m_MoveState; // the last move along the path
    uint64_t m_HeadingDirection = 0;
    // Read only by a quib that may have a damage look.
    tSpriteMap m_SpritesAtDamageLevels;

private:
    std::unique_ptr<CSprite> m_pDecal;
    // The last line of the stepped data, of its own.
    alignas(64) tStatusEffectMap m_StatusEffectMap;

private:
    // Effects are visited from a copy of the keys taken in small batches on the stack.
    static constexpr size_t kEffectWalkBatch = 40;

    // GetQuibSpeed from the rules' term.
    float SpeedWith(float rulesTerm) const;
    // AddStatusEffect's and AddBurn's rule before the effect applies: holds the effect of that type
    // and hands it its serial and quib, or deletes it (held already, or immune unless forced).
    bool TakeStatusEffect(std::unique_ptr<CStatusEffect> owned, uint64_t type, bool force);
    // The step's walk over the effects, which fold the speed; true when one holds the quib still.
    bool ProcessStatusEffects(const SGameTime& time, float& speed);
    // The walk's visit of one effect: its Process, then its factor unless it left; true when it
    // holds the quib still.
    bool StepStatusEffect(tStatusEffectMap::iterator it, const SGameTime& time, float& speed);
    // The same for an effect of a known class, whose calls are then direct.
    template <class T>
    bool StepStatusEffectOf(tStatusEffectMap::iterator it, T* effect, const SGameTime& time, float& speed);
    // UpdateMotion with the ramp read already.
    // From a state without a bracket it may search on from an earlier move (CPath::MoveOnFromBelow).
    void MoveOnPath(float time, float speed, float ramp, const SMoveResult* below = nullptr);
    // Whether a move of the given flags and draw layer ended above ground.
    static bool EndedAboveGround(int32_t flags, int32_t drawLayer);
    // The angle that turns the quib along a path direction, in degrees.
    float HeadingAlong(CVec2 direction);

    // Rebuilds the graphic from the definition at the quib's scale; false, with none, for null.
    bool LoadGraphic(SCompoundSprite* definition);
    // LoadSpriteLike's graphic, from the layout and scale set already, the prototype's bounds kept.
    // Reused, a quib owes its parts' copies until its graphic is first drawn or read (see
    // LoadLikeOwingParts): most children pop before they are drawn.
    void LoadGraphicLike(const CQuib& prototype, bool prototypeHasPartsToCopy, bool reused);
    // Takes the quib's present position into its grid cell's reach.
    void WidenGridReach();
    // Copies IsTargetable into the quib's grid slot, when it has one.
    void CopyTargetableToSlot();
    // Copies what a move or an effect changed into the quib's grid keys, when it has them.
    void CopyPlaceToKeys()
    {
        if (m_pSearchKeys != nullptr)
        {
            m_pSearchKeys->distance = m_Distance;
            m_pSearchKeys->underground = IsUnderground();
        }
    }
    // The same for a place set other than by a move along the path, whose new position marks the
    // cell's reach as moved: the reach is marked here.
    void CopyPlaceToKeysMarkingMove();
    void CopyStatusEffectsToKeys()
    {
        if (m_pSearchKeys != nullptr)
            m_pSearchKeys->statusEffects = m_StatusEffects;
    }
    // The damage a hit deals after the quib's damage multiplier, which it holds.
    float MultipliedDamage(float amount) const;
    // Whether the look follows the damage: damage levels, or a blimp's overlay.
    inline bool HasDamageLook() const;
    // The look after a hit that left the health as it is.
    void FollowDamageLook(float amount);
    // Runs an effect's Remove, clears its bits and deletes it.
    void DropStatusEffect(tStatusEffectMap::iterator it);
    // Calls visit(iterator) for every effect held when the walk starts, in ascending type. An
    // effect may add or drop others (or itself) while it is visited: one that left before its
    // turn is skipped, and one added during the walk waits for the next.
    template <class F> void WalkStatusEffects(F&& visit);
    // The walk over two or more effects held at its start.
    template <class F> void WalkSeveralStatusEffects(F& visit);
    // Plays a named sound effect of the game, when sounds are on.
    static void PlaySound(const char* name);
};
