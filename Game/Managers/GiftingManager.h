#pragma once

#include <cstdint>

class CGameSystemPointers;

// Polls the player's inbox for gifts.
class CGiftingManager
{
public:
    CGiftingManager() = default;
    virtual ~CGiftingManager();
    CGiftingManager(const CGiftingManager&) = delete;
    CGiftingManager& operator=(const CGiftingManager&) = delete;

    // Gives the profile its first inbox read stamp, the service's time now, so that only gifts
    // sent after the first login arrive; a profile that has one keeps it.
    void SetStartingTimestamp();

    CGameSystemPointers* m_pGamePointers = nullptr;
    int64_t m_iLastPollTime = 0; // wall-clock seconds
    bool m_bBusy = false;
    int64_t m_iPollInterval = 300; // seconds
};
