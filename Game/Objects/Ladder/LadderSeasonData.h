#pragma once

#include <cstdint>
#include <string>

namespace NLadder
{
// One ladder season.
struct SSeasonData
{
    std::string sName;
    std::string sEventID;
    std::string sID;
    uint64_t uStartTime = 0;
    uint64_t uEndTime = 0;
    std::string sBanding;

    bool operator==(const SSeasonData&) const = default;
};
} // namespace NLadder
