#include "Game/Objects/Weapons/TargetingFilter.h"

#include <algorithm>

CTargetingFilter::tTerms* CTargetingFilter::List(uint32_t list)
{
    if (list == eList_PreCheck)
        return &m_PreCheckTerms;
    if (list == eList_Terms)
        return &m_Terms;
    return nullptr;
}

void CTargetingFilter::AddFilterTerm(uint32_t list, const STerm& term)
{
    if (tTerms* terms = List(list))
        terms->push_back(term);
}

void CTargetingFilter::RemoveFilterTerm(uint32_t list, const STerm& term)
{
    tTerms* terms = List(list);
    if (terms == nullptr)
        return;
    const auto found = std::find(terms->begin(), terms->end(), term);
    if (found != terms->end())
        terms->erase(found);
}

void CTargetingFilter::Reset()
{
    m_PreCheckTerms.clear();
    m_Terms.clear();
}

bool CTargetingFilter::Filter(const void* object) const
{
    // Exact-value exclusions; pre-check terms of another mode are not looked at.
    for (const STerm& term : m_PreCheckTerms)
    {
        if (term.mode == 1 && GetFlags(object, term.attribute) == term.mask)
            return false;
    }
    // No terms: everything passes.
    // The first term that does not hold fails the object.
    for (const STerm& term : m_Terms)
    {
        const uint64_t shared = GetFlags(object, term.attribute) & term.mask;
        const bool holds = term.mode == 0 ? shared != 0 : shared == 0;
        if (!holds)
            return false;
    }
    // Every term held.
    return true;
}
