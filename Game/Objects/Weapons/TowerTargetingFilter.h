#pragma once

class CBaseTower;

// Picks towers by their attributes. A filter without terms accepts every tower, and so far no
// terms can be added.
class CTowerTargetingFilter
{
public:
    bool Filter(const CBaseTower* /*tower*/) const { return true; }
};
