#include "Game/Managers/QuibChildPool.h"

#include <bit>

#include "Framework/NewFramework/Utilities/RoomyGrowth.h"
#include "Game/Factories/QuibFactory.h"
#include "Game/Objects/Quibs/Quib.h"

CQuibChildPool::~CQuibChildPool() = default;

CQuib* CQuibChildPool::Make(CQuibFactory& factory, SQuibInfo* info)
{
    SKind* kind = FindKind(info);
    if (kind == nullptr)
    {
        const CQuib* prototype = info->prototype.get();
        m_Kinds.push_back(SKind{.info = info,
                                .definition = prototype != nullptr ? prototype->GetDefinition() : nullptr,
                                .kept = {},
                                .madeThisStep = 0,
                                .mostMadeInAStep = 0});
        kind = &m_Kinds.back();
        m_Found.fill(SFound{});
    }
    ++kind->madeThisStep;
    if (kind->madeThisStep > kind->mostMadeInAStep)
        kind->mostMadeInAStep = kind->madeThisStep;
    if (kind->kept.empty())
        return factory.Instantiate(info);
    CQuib* quib = kind->kept.back().release();
    kind->kept.pop_back();
    factory.Reinstantiate(*quib, info);
    return quib;
}

void CQuibChildPool::Keep(std::unique_ptr<CQuib> quib)
{
    if (quib == nullptr || quib->m_pInfo == nullptr)
        return;
    // Told by the record's address alone: a record a rebuilt cache let go is never read. A quib
    // whose look followed its damage to another graphic is built anew.
    SKind* kind = FindKind(quib->m_pInfo);
    if (kind == nullptr || kind->kept.size() >= kind->mostMadeInAStep || quib->GetDefinition() != kind->definition)
        return;
    if (kind->kept.size() == kind->kept.capacity())
        MakeRoomFourfold(kind->kept, kind->mostMadeInAStep);
    kind->kept.push_back(std::move(quib));
}

void CQuibChildPool::StartStep()
{
    for (SKind& kind : m_Kinds)
        kind.madeThisStep = 0;
}

void CQuibChildPool::Clear()
{
    for (SKind& kind : m_Kinds)
        kind.kept.clear();
}

size_t CQuibChildPool::GetKeptCount() const
{
    size_t count = 0;
    for (const SKind& kind : m_Kinds)
        count += kind.kept.size();
    return count;
}

CQuibChildPool::SKind* CQuibChildPool::FindKind(const SQuibInfo* info)
{
    // A side whose pops made no children yet has nothing to find.
    if (m_Kinds.empty())
        return nullptr;
    // Fibonacci hashing of the address: records lie apart by their size, which the top bits of the
    // product spread over the slots.
    constexpr unsigned kSlotBits = std::countr_zero(kFoundSlots);
    const auto slot =
        static_cast<size_t>((reinterpret_cast<uintptr_t>(info) * 0x9E3779B97F4A7C15ull) >> (64 - kSlotBits));
    SFound& found = m_Found[slot];
    if (found.info == info && info != nullptr)
        return found.kind == kNoKind ? nullptr : &m_Kinds[found.kind];
    uint32_t kind = kNoKind;
    for (size_t i = 0; i < m_Kinds.size(); ++i)
    {
        if (m_Kinds[i].info == info)
        {
            kind = static_cast<uint32_t>(i);
            break;
        }
    }
    found = SFound{.info = info, .kind = kind};
    return kind == kNoKind ? nullptr : &m_Kinds[kind];
}
