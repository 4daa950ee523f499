#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "Framework/NewFramework/Events/Event.h"

// The player picked up collectables; their ids in the order collected.
class CCollectedCollectablesEvent : public IEvent
{
public:
    explicit CCollectedCollectablesEvent(std::vector<uint64_t> ids) : m_Ids(std::move(ids)) {}

    std::vector<uint64_t> m_Ids;
};
