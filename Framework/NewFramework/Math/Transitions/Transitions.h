#pragma once

// A table of tweens that hands out ids and advances them once a frame.
class CTransitions
{
public:
    CTransitions() = default;
    CTransitions(const CTransitions&) = delete;
    CTransitions& operator=(const CTransitions&) = delete;
};
