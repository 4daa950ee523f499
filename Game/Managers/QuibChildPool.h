#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class CQuib;
class CQuibFactory;
struct SCompoundSprite;
struct SQuibInfo;

// The quibs a side's pops released, kept by kind once they left so that later pops make their
// children of them: a late game pops thousands of layered quibs a step, and a child reset in
// place costs a fraction of one built and deleted. A kind keeps at most as many as its pops made in
// one step, so the pool holds what the next step may ask for and no more. Main thread only.
//
// Ownership: the pool owns the quibs it keeps; Make hands one over to the caller.
class CQuibChildPool
{
public:
    CQuibChildPool() = default;
    ~CQuibChildPool();
    CQuibChildPool(const CQuibChildPool&) = delete;
    CQuibChildPool& operator=(const CQuibChildPool&) = delete;

    // A child of the record (not null), as the factory's Instantiate makes one: a kept quib of
    // the kind made anew, else a new one. The caller owns it.
    CQuib* Make(CQuibFactory& factory, SQuibInfo* info);
    // Takes a quib that left its side a step ago (or longer): kept when children of its kind are
    // made, its graphic is still its kind's and the kind keeps fewer than it made in a step; else
    // deleted.
    void Keep(std::unique_ptr<CQuib> quib);
    // Starts the count of the children made in a step anew.
    void StartStep();
    // Deletes every quib kept.
    void Clear();

    // How many quibs the pool keeps, of every kind.
    size_t GetKeptCount() const;

private:
    struct SKind
    {
        const SQuibInfo* info = nullptr;
        const SCompoundSprite* definition = nullptr; // the graphic of the record's prototype
        std::vector<std::unique_ptr<CQuib>> kept;
        uint32_t madeThisStep = 0;
        uint32_t mostMadeInAStep = 0;
    };
    // The kind of the record; null when no child of it was made.
    SKind* FindKind(const SQuibInfo* info);

    // In the order of their first child: a side's pops make a few kinds.
    std::vector<SKind> m_Kinds;
    // The answers of FindKind by a hash of the record's address, the records of no kind among
    // them: every child made and every quib that leaves asks, and a late game's pops make a dozen
    // kinds. Forgotten when a kind is added.
    struct SFound
    {
        const SQuibInfo* info = nullptr;
        uint32_t kind = kNoKind;
    };
    static constexpr uint32_t kNoKind = UINT32_MAX;
    static constexpr size_t kFoundSlots = 64;
    std::array<SFound, kFoundSlots> m_Found{};
};
