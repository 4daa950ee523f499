#pragma once

// One side's state in the current match. So far: which side it is.
class CGameProfile
{
public:
    CGameProfile() = default;
    virtual ~CGameProfile();
    CGameProfile(const CGameProfile&) = delete;
    CGameProfile& operator=(const CGameProfile&) = delete;

    int m_PlayerIndex = 0; // the side, 0 or 1
};
