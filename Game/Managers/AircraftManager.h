#pragma once

#include <vector>

class CBaseTower;
class CGameSystemPointers;
struct SGameTime;

// Holds the aircraft of one side; the bag steps and empties it. So far it only lists the aircraft
// being placed; it owns none of them.
class CAircraftManager
{
public:
    CAircraftManager() = default;
    virtual ~CAircraftManager();
    CAircraftManager(const CAircraftManager&) = delete;
    CAircraftManager& operator=(const CAircraftManager&) = delete;

    void SetGameSystemPointers(CGameSystemPointers* pointers);
    void Clear();
    void Process(const SGameTime& time);
    // Draws the side's aircraft; they draw with their towers so far.
    void Draw() {}

    // Lists an aircraft whose tower is being placed.
    void AddTowerBeingPlaced(CBaseTower* aircraft) { m_TowersBeingPlaced.push_back(aircraft); }
    const std::vector<CBaseTower*>& GetTowersBeingPlaced() const { return m_TowersBeingPlaced; }

    CGameSystemPointers* m_pGamePointers = nullptr;

private:
    std::vector<CBaseTower*> m_TowersBeingPlaced; // not owned
};
