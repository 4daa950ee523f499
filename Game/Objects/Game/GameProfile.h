#pragma once

// One side's state in the current match.
class CGameProfile
{
public:
    CGameProfile() = default;
    virtual ~CGameProfile();
    CGameProfile(const CGameProfile&) = delete;
    CGameProfile& operator=(const CGameProfile&) = delete;
};
