#pragma once

#include <algorithm>
#include <vector>

// The player's persistent record. So far: the towers the player has unlocked, and whether the
// record may be saved (a stand-in profile made for background work may not).
class CPlayerProfileV1
{
public:
    // Whether the type is not among the unlocked towers.
    bool IsTowerLocked(const unsigned long long& type) const
    {
        return std::find(m_UnlockedTowers.begin(), m_UnlockedTowers.end(), type) == m_UnlockedTowers.end();
    }

    std::vector<unsigned long long> m_UnlockedTowers;
    bool m_bCanSave = true;
};
