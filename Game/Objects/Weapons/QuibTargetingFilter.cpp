#include "Game/Objects/Weapons/QuibTargetingFilter.h"

#include <bit>

#include "Game/Objects/Weapons/QuibFilterFlags.h"

uint64_t CQuibTargetingFilter::GetFlags(const CQuib* quib, uint32_t attribute) const
{
    return QuibFilterFlags(quib, attribute);
}

bool CQuibTargetingFilter::FilterTerms(const CQuib* quib) const
{
    return FilterBy(quib, QuibFilterFlags);
}

CQuibFilterMasks::CQuibFilterMasks(const CQuibTargetingFilter* filter)
{
    // A filter without terms, the most common, passes every quib at once.
    if (filter == nullptr || (filter->GetPreCheckTerms().empty() && filter->GetTerms().empty()))
        return;
    Gather(*filter);
    m_bEveryQuib = m_pFilter == nullptr && m_bOnlyFieldExclusions &&
                   (m_Excluded[0] | m_Excluded[1] | m_Excluded[2] | m_Excluded[3]) == 0 && (m_Excluded[6] & 1) == 0;
}

void CQuibFilterMasks::Gather(const CQuibTargetingFilter& filter)
{
    // Anything but exclusions of the type, the effects, the immunities and the ground takes the
    // walk over the terms.
    m_bOnlyFieldExclusions = filter.GetPreCheckTerms().empty();
    // An attribute the quib filter does not know reads 0 for every quib.
    // A single bit, tested without a population count, which is a library call on this target.
    auto known = [](uint32_t attribute)
    {
        return attribute != 0 && (attribute & (attribute - 1)) == 0 &&
               std::countr_zero(attribute) < static_cast<int>(kAttributes);
    };
    for (const CTargetingFilter::STerm& term : filter.GetPreCheckTerms())
    {
        if (term.mode != 1)
            continue;
        if (!known(term.attribute))
        {
            m_bNone = m_bNone || term.mask == 0;
            continue;
        }
        if (m_PreCheckCount == kMostValueTerms)
        {
            m_pFilter = &filter;
            return;
        }
        m_PreChecks[m_PreCheckCount++] = {term.attribute, term.mask};
    }
    for (const CTargetingFilter::STerm& term : filter.GetTerms())
    {
        if (term.mode != 0)
        {
            // Nothing shares a bit with an empty mask, nor with an attribute that reads 0.
            if (term.mask == 0 || !known(term.attribute))
                continue;
            const int bit = std::countr_zero(term.attribute);
            m_ExcludedAttributes |= 1u << bit;
            m_Excluded[bit] |= term.mask;
            m_bOnlyFieldExclusions = m_bOnlyFieldExclusions && (bit < 4 || bit == 6);
            continue;
        }
        m_bOnlyFieldExclusions = false;
        if (term.mask == 0 || !known(term.attribute))
        {
            m_bNone = true;
            continue;
        }
        if (m_IncludeCount == kMostValueTerms)
        {
            m_pFilter = &filter;
            return;
        }
        m_Includes[m_IncludeCount++] = {term.attribute, term.mask};
    }
}

bool CQuibFilterMasks::PassesTerms(const CQuib* quib) const
{
    if (m_pFilter != nullptr)
        return m_pFilter->Filter(quib);
    if (m_bNone)
        return false;
    for (uint32_t i = 0; i < m_PreCheckCount; ++i)
    {
        if (QuibFilterFlags(quib, m_PreChecks[i].attribute) == m_PreChecks[i].mask)
            return false;
    }
    for (uint32_t attributes = m_ExcludedAttributes; attributes != 0; attributes &= attributes - 1)
    {
        const int bit = std::countr_zero(attributes);
        if ((QuibFilterFlags(quib, 1u << bit) & m_Excluded[bit]) != 0)
            return false;
    }
    for (uint32_t i = 0; i < m_IncludeCount; ++i)
    {
        if ((QuibFilterFlags(quib, m_Includes[i].attribute) & m_Includes[i].mask) == 0)
            return false;
    }
    return true;
}
