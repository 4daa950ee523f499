#pragma once

#include <cstdint>

#include "Game/Objects/Waves/WaveInfo.h"

class CGameSystemPointers;
struct SBattleCardInfo;

// A wave of quibs to spawn: after StartTime seconds, Count quibs at a spacing of Duration /
// Count. So far it holds its wave and spawns nothing.
class CQuibWave
{
public:
    CQuibWave(const unsigned& id, const SWaveInfo& info, CGameSystemPointers* pointers, const SBattleCardInfo* card);
    virtual ~CQuibWave();
    CQuibWave(const CQuibWave&) = delete;
    CQuibWave& operator=(const CQuibWave&) = delete;

    const SWaveInfo& GetInfo() const { return m_Info; }
    unsigned GetId() const { return m_Id; }
    // Quibs still to spawn.
    uint32_t GetRemaining() const { return m_Remaining; }

private:
    unsigned m_Id;
    SWaveInfo m_Info;
    CGameSystemPointers* m_pGamePointers; // not owned
    const SBattleCardInfo* m_pCard;       // not owned
    uint32_t m_Remaining;
};
