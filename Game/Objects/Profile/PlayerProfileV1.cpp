#include "Game/Objects/Profile/PlayerProfileV1.h"

CPlayerProfileV1::~CPlayerProfileV1() = default;

void CPlayerProfileV1::SetGameSystemPointers(CGameSystemPointers* pointers)
{
    m_pGamePointers = pointers;
}

void CPlayerProfileV1::SetSaveFileName(const std::string& name)
{
    m_sSaveFileName = name;
}

const std::string& CPlayerProfileV1::GetSaveFileName() const
{
    return m_sSaveFileName;
}
