#pragma once

#include <memory>

class CEventManager;

namespace Replays
{
// One side's feed of a watched or recorded match: the side's recorded or relayed events come out
// on its own event manager, where that side's controller listens. So far only the feed's event
// bus and its mode; reading replays and relayed streams comes with the replay support.
class CSpectateClient
{
public:
    enum eSpectateMode : int
    {
        eSpectateMode_Live = 0,
        eSpectateMode_Replay = 1,
    };

    CSpectateClient();
    ~CSpectateClient();
    CSpectateClient(const CSpectateClient&) = delete;
    CSpectateClient& operator=(const CSpectateClient&) = delete;

    CEventManager* GetEventManager() const { return m_pEvents.get(); }
    int GetSpectateMode() const { return m_Mode; }
    void SetSpectateMode(int mode) { m_Mode = mode; }

private:
    std::unique_ptr<CEventManager> m_pEvents;
    int m_Mode = eSpectateMode_Live;
};
} // namespace Replays
