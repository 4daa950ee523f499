#pragma once

// The player's persistent record. So far it knows only whether it may be saved (a stand-in
// profile made for background work may not) and answers that no tower is locked.
class CPlayerProfileV1
{
public:
    bool IsTowerLocked(unsigned long long /*towerType*/) const { return false; }

    bool m_bCanSave = true;
};
