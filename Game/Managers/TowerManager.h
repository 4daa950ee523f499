#pragma once

class CGameSystemPointers;
struct SGameTime;

// Holds the towers of one side; the bag steps and empties it.
class CTowerManager
{
public:
    CTowerManager() = default;
    virtual ~CTowerManager();
    CTowerManager(const CTowerManager&) = delete;
    CTowerManager& operator=(const CTowerManager&) = delete;

    void SetGameSystemPointers(CGameSystemPointers* pointers);
    void Clear();
    void Process(const SGameTime& time);

    CGameSystemPointers* m_pGamePointers = nullptr;
};
