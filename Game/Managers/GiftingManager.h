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

    CGameSystemPointers* m_pGamePointers = nullptr;
    int64_t m_iLastPollTime = 0; // wall-clock seconds
    bool m_bBusy = false;
    int64_t m_iPollInterval = 300; // seconds
};
