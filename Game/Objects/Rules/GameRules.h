#pragma once

// The rules of the current match.
class CGameRules
{
public:
    CGameRules() = default;
    virtual ~CGameRules();
    CGameRules(const CGameRules&) = delete;
    CGameRules& operator=(const CGameRules&) = delete;
};
