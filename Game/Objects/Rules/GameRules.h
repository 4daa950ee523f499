#pragma once

// The rules of the current match. So far no rule scales quib health.
class CGameRules
{
public:
    CGameRules() = default;
    virtual ~CGameRules();
    CGameRules(const CGameRules&) = delete;
    CGameRules& operator=(const CGameRules&) = delete;

    // The factor on a quib type's initial health in a round.
    float GetQuibInitialHealthModifier(unsigned int /*typeFlag*/, int /*round*/) const { return 1.0f; }
};
