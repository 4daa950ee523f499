#pragma once

#include <memory>
#include <vector>

#include "Framework/NewFramework/Events/Event.h"

class CQuibWave;
class CRoundManager;

// The queue of waves sent to a side changed: one was queued, removed or finished spawning.
class CQuibWaveQueueChanged : public IEvent
{
public:
    CQuibWaveQueueChanged(CRoundManager* manager, const std::vector<std::unique_ptr<CQuibWave>>* queue)
        : m_pRoundManager(manager), m_pQueue(queue)
    {
    }

    CRoundManager* m_pRoundManager;
    const std::vector<std::unique_ptr<CQuibWave>>* m_pQueue; // the send queue, valid during delivery
};
