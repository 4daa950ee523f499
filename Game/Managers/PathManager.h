#pragma once

class CGameSystemPointers;

// Holds the paths of one side's map; the bag steps and empties it.
class CPathManager
{
public:
    CPathManager() = default;
    virtual ~CPathManager();
    CPathManager(const CPathManager&) = delete;
    CPathManager& operator=(const CPathManager&) = delete;

    void SetGameSystemPointers(CGameSystemPointers* pointers);
    void Clear();

    CGameSystemPointers* m_pGamePointers = nullptr;
};
