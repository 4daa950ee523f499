#pragma once

// A tower's stack of stat modifiers by priority. So far it holds none, so every calculation
// answers its input.
class CModifierStack
{
public:
    // The target mode after the stack's modifiers.
    unsigned int CalculateTargetMode(const unsigned int& mode) const { return mode; }
    // Whether the tower works, given its base answer.
    bool CalculateIsFunctionallyEnabled(bool base) const { return base; }
};
