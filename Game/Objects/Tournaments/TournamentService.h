#pragma once

class CGameSystemPointers;
struct SGameTime;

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

    // Once a frame: moves the player's tournaments on.
    virtual void Process(const SGameTime& /*time*/) {}

    CGameSystemPointers* m_pGamePointers = nullptr;
};
} // namespace Tournament
