#pragma once

#include <cstdint>
#include <vector>

#include "Game/Objects/Towers/BaseTower.h"

// A tower that flies: the tower that launched it and how it flies.
class CAircraft : public CBaseTower
{
public:
    CAircraft() { m_bIsAircraft = true; }

    // live: the change is made in play, with its effects (pursuit tracking starts in play only).
    void SetFlightMode(unsigned int mode, bool /*live*/) { m_FlightMode = mode; }
    // Null clears it.
    void SetUserTower(CBaseTower* tower) { m_pUserTower = tower; }
    CBaseTower* GetUserTower() const { return m_pUserTower; }

    uint32_t m_FlightMode = 1;
    std::vector<uint32_t> m_AvailableFlightModes;
    bool m_bTerminateAtEndOfPath = false;
    float m_AircraftRadius = 0.0f;
    float m_AircraftSpeed = 0.0f;
    int32_t m_DefaultFlightPath = 0;

private:
    CBaseTower* m_pUserTower = nullptr; // not owned
};
