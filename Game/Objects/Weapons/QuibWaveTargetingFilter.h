#pragma once

struct SWaveInfo;

// Picks sent waves by their definition. A filter without terms accepts every wave, and so far no
// terms can be added.
class CQuibWaveTargetingFilter
{
public:
    bool Filter(const SWaveInfo& /*wave*/) const { return true; }
};
