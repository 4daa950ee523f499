#pragma once

class CGameSystemPointers;
struct SGameTime;

// Holds the quibs of one side; the bag steps and empties it.
class CQuibManager
{
public:
    CQuibManager() = default;
    virtual ~CQuibManager();
    CQuibManager(const CQuibManager&) = delete;
    CQuibManager& operator=(const CQuibManager&) = delete;

    void SetGameSystemPointers(CGameSystemPointers* pointers);
    void Clear();
    void Process(const SGameTime& time);
    void Load();

    CGameSystemPointers* m_pGamePointers = nullptr;
};
