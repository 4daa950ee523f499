#pragma once

#include <cstdint>

class CPath;

// Finds a route through a path graph and sets a path up with it.
class IPathFinder
{
public:
    virtual ~IPathFinder() = default;
    // end -1 means any natural end. On failure the path is left untouched.
    virtual bool FindPath(const int32_t& start, const int32_t& end, CPath& path) = 0;
};
