#pragma once

class CQuib;

// Picks quibs by their attributes. A filter without terms accepts every quib, and so far no terms
// can be added.
class CQuibTargetingFilter
{
public:
    bool Filter(const CQuib* /*quib*/) const { return true; }
};
