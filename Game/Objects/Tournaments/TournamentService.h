#pragma once

class CGameSystemPointers;

namespace Tournament
{
// Runs the player's bracket tournaments.
class CService
{
public:
    explicit CService(CGameSystemPointers* pointers);
    virtual ~CService();
    CService(const CService&) = delete;
    CService& operator=(const CService&) = delete;

    CGameSystemPointers* m_pGamePointers = nullptr;
};
} // namespace Tournament
