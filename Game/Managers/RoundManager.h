#pragma once

class CGameSystemPointers;
struct SGameTime;

// Holds the rounds of one side; the bag steps and empties it.
class CRoundManager
{
public:
    CRoundManager() = default;
    virtual ~CRoundManager();
    CRoundManager(const CRoundManager&) = delete;
    CRoundManager& operator=(const CRoundManager&) = delete;

    void SetGameSystemPointers(CGameSystemPointers* pointers);
    void Clear();
    void Process(const SGameTime& time);

    CGameSystemPointers* m_pGamePointers = nullptr;
};
