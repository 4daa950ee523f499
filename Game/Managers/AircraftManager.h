#pragma once

#include <vector>

class CBaseTower;

// The side's aircraft. So far it only lists the aircraft being placed; it owns none of them.
class CAircraftManager
{
public:
    // Lists an aircraft whose tower is being placed.
    void AddTowerBeingPlaced(CBaseTower* aircraft) { m_TowersBeingPlaced.push_back(aircraft); }
    const std::vector<CBaseTower*>& GetTowersBeingPlaced() const { return m_TowersBeingPlaced; }

private:
    std::vector<CBaseTower*> m_TowersBeingPlaced; // not owned
};
