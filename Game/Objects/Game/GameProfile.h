#pragma once

#include <cstdint>

// One side's state in the current match. So far: which side it is and its round.
class CGameProfile
{
public:
    CGameProfile() = default;
    virtual ~CGameProfile();
    CGameProfile(const CGameProfile&) = delete;
    CGameProfile& operator=(const CGameProfile&) = delete;

    int m_PlayerIndex = 0;      // the side, 0 or 1
    int32_t m_CurrentRound = 0; // the side's current round
};
