#pragma once

// The map of the current match.
class CMap
{
public:
    CMap() = default;
    virtual ~CMap();
    CMap(const CMap&) = delete;
    CMap& operator=(const CMap&) = delete;
};
