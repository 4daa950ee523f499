#pragma once

#include <cstdint>
#include <map>
#include <utility>

#include "Framework/NewFramework/Events/Event.h"

// Bonus power experience was granted for a watched advert: the universal amount, the multiplier
// that produced it and the amount and multiplier per power category.
class CBonusXpFromAdEvent : public IEvent
{
public:
    using CategoryMap = std::map<uint64_t, std::pair<int64_t, float>>;

    CBonusXpFromAdEvent(int64_t universal, float multiplier, CategoryMap categories)
        : m_iUniversalXp(universal), m_fMultiplier(multiplier), m_Categories(std::move(categories))
    {
    }

    int64_t m_iUniversalXp = 0;
    float m_fMultiplier = 0.0f;
    CategoryMap m_Categories;
};
