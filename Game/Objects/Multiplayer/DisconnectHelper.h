#pragma once

class CGameSystemPointers;

// Handles a disconnect during a live match.
class CDisconnectHelper
{
public:
    CDisconnectHelper() = default;
    virtual ~CDisconnectHelper();
    CDisconnectHelper(const CDisconnectHelper&) = delete;
    CDisconnectHelper& operator=(const CDisconnectHelper&) = delete;

    void SetGameSystemPointers(CGameSystemPointers* pointers);

    CGameSystemPointers* m_pGamePointers = nullptr;
};
