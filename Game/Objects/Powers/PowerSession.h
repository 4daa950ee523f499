#pragma once

#include <cstdint>
#include <map>

namespace Powers
{
// The power experience that the last match gave, kept for the bonus-experience offer. Process-wide,
// not saved; main thread only.
struct Session
{
    // One experience change and the multiplier that applied to it.
    struct XPChange
    {
        int64_t amount = 0;
        float multiplier = 0.0f;
    };

    // Stores or replaces the change of a category.
    static void SetLastXPChangeForCategory(uint64_t category, XPChange change);
    // The stored change; a category without one raises an assertion and gives amount 0, multiplier 0.
    static XPChange GetLastXPChangeForCategory(uint64_t category);
    static bool IsThereXPChangeForCategory(uint64_t category);
    // Forgets every change; tests call it.
    static void Reset();

    static inline std::map<uint64_t, XPChange> last_xp_change;
    static inline XPChange last_universal_xp_change{0, 1.0f};
};
} // namespace Powers
