#pragma once

#include <cstdint>

#include "Game/Objects/Weapons/TargetingFilter.h"

class CQuib;
struct SQuibSearchKeys;

// Picks quibs (the object is a CQuib) to target or hit: attribute 1 the quib's type bit, 2 its
// status effects, 4 its status immunities, 8 its damage immunities, 16 its address (to leave out
// one quib by an exact pre-check), 32 its id, 64 whether it is underground. A filter without
// terms accepts every quib.
class CQuibTargetingFilter final : public CTypedTargetingFilter<const CQuib*>
{
public:
    enum eAttribute : uint32_t
    {
        eAttribute_Type = 1,
        eAttribute_StatusEffects = 2,
        eAttribute_StatusImmunity = 4,
        eAttribute_DamageImmunity = 8,
        eAttribute_Address = 16,
        eAttribute_Id = 32,
        eAttribute_Underground = 64,
    };

    CQuibTargetingFilter() = default;
    CQuibTargetingFilter(const CQuibTargetingFilter&) = default;
    CQuibTargetingFilter& operator=(const CQuibTargetingFilter&) = default;

    uint64_t GetFlags(const CQuib* quib, uint32_t attribute) const override;

    // The base's Filter, answering the same, with the quib's attributes read in place: the range
    // queries ask it of every quib they reach. A filter without terms needs no call at all.
    bool Filter(const CQuib* quib) const
    {
        if (GetPreCheckTerms().empty() && GetTerms().empty())
            return true;
        return FilterTerms(quib);
    }

private:
    bool FilterTerms(const CQuib* quib) const;
};

// A filter's terms as a search over many quibs reads them, gathered once: the exclusions of one
// attribute joined into one mask (a quib shares no bit with any of them exactly when it shares
// none with their union), terms whose answer does not depend on the quib settled. Every test is
// free of side effects, so their order does not matter: it answers as the filter does for every
// quib. A filter with more terms than it has room for is asked itself.
class CQuibFilterMasks
{
public:
    // A null filter passes every quib.
    explicit CQuibFilterMasks(const CQuibTargetingFilter* filter);

    // Defined in QuibFilterFlags.h, beside the attributes it reads, so the searches inline it.
    bool Passes(const CQuib* quib) const;
    // The same for a quib in its manager's grid, from the grid's keys of it: the quib itself is
    // read only for terms the keys do not hold. It does not ask PassesEveryQuib first.
    bool Passes(const SQuibSearchKeys& keys, const CQuib* quib) const;
    // Whether every quib passes, no term excluding any: a search then need not ask for each.
    bool PassesEveryQuib() const { return m_bEveryQuib; }

    // The exclusions the grid's keys hold, drawn out of the masks so that a loop over thousands of
    // slots keeps them in registers rather than reading the masks again for every slot.
    struct SKeyExclusions
    {
        uint64_t types;
        uint64_t effects;
        bool underground;
        // Passes(keys, quib) of a quib in the grid, for masks that ExcludeByKeysAlone, without
        // branches. Defined in QuibFilterFlags.h.
        bool Passes(const SQuibSearchKeys& keys) const;
    };
    // Whether the grid's keys settle every quib: the only terms are exclusions of the type, the
    // effects and the ground.
    bool ExcludeByKeysAlone() const { return m_bOnlyFieldExclusions && (m_Excluded[2] | m_Excluded[3]) == 0; }
    SKeyExclusions GetKeyExclusions() const { return {m_Excluded[0], m_Excluded[1], (m_Excluded[6] & 1) != 0}; }

private:
    // The constructor's gathering of the terms, before it settles m_bEveryQuib.
    void Gather(const CQuibTargetingFilter& filter);

    // Every gathered term, through the attributes' reader: the filters the fields do not cover.
    bool PassesTerms(const CQuib* quib) const;

    static constexpr uint32_t kAttributes = 7; // eAttribute_Type (bit 0) to eAttribute_Underground
    static constexpr uint32_t kMostValueTerms = 4;

    // Left unset: only the first count of each list are read, each written first, so a search
    // that gathers a filter does not clear them all.
    struct SValueTerm
    {
        uint32_t attribute;
        uint64_t mask;
    };

    const CQuibTargetingFilter* m_pFilter = nullptr; // asked itself when set
    bool m_bNone = false;                            // a term no quib can meet
    bool m_bEveryQuib = true;                        // no term excludes any quib
    bool m_bOnlyFieldExclusions = true;              // only exclusions: type, effects, immunities, ground
    uint32_t m_ExcludedAttributes = 0;               // bit i: attribute 1 << i has exclusions
    uint64_t m_Excluded[kAttributes] = {};
    uint32_t m_IncludeCount = 0;
    SValueTerm m_Includes[kMostValueTerms]; // each must share a bit
    uint32_t m_PreCheckCount = 0;
    SValueTerm m_PreChecks[kMostValueTerms]; // none may equal
};
