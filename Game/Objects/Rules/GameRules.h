#pragma once

// The rules of one side's match. So far no rule scales quib health.
class CGameRules
{
public:
    // The factor on a quib type's initial health in a round.
    float GetQuibInitialHealthModifier(unsigned int /*typeFlag*/, int /*round*/) const { return 1.0f; }
};
