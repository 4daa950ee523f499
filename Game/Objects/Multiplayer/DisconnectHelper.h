#pragma once

#include <array>

class CGameSystemPointers;

// Handles a disconnect during a live match: which of the two players (0 the local one, 1 the
// opponent) is connected, and whether a disconnect counts as a forced loss.
class CDisconnectHelper
{
public:
    CDisconnectHelper() = default;
    virtual ~CDisconnectHelper();
    CDisconnectHelper(const CDisconnectHelper&) = delete;
    CDisconnectHelper& operator=(const CDisconnectHelper&) = delete;

    void SetGameSystemPointers(CGameSystemPointers* pointers);

    // Both players connected, no forced loss, no resume pending; a new match starts here.
    void Reset();
    void OnDisconnect(int player);
    void OnReconnect(int player);
    // An index other than 0 or 1 is never connected.
    bool IsConnected(int player) const;

    CGameSystemPointers* m_pGamePointers = nullptr;
    bool m_bForceLoss = false;
    int m_ResumeSeconds = 0;

private:
    std::array<bool, 2> m_Connected{true, true};
};
