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
