#pragma once

class CGameSystemPointers;
struct SGameTime;

// Holds the aircraft of one side; the bag steps and empties it.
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

    CGameSystemPointers* m_pGamePointers = nullptr;
};
