#pragma once

// How a moving task moves. The kinds of movement derive from it; the task that owns one
// deletes it with itself.
class CWeaponTaskMovement
{
public:
    CWeaponTaskMovement() = default;
    virtual ~CWeaponTaskMovement() = default;
    CWeaponTaskMovement(const CWeaponTaskMovement&) = delete;
    CWeaponTaskMovement& operator=(const CWeaponTaskMovement&) = delete;
};
