#include "Game/Objects/Waves/QuibWave.h"

CQuibWave::CQuibWave(const unsigned& id, const SWaveInfo& info, CGameSystemPointers* pointers,
                     const SBattleCardInfo* card)
    : m_Id(id), m_Info(info), m_pGamePointers(pointers), m_pCard(card), m_Remaining(info.Count)
{
}

CQuibWave::~CQuibWave() = default;
