#include "Game/Advertising/AdHandler.h"

C_AdHandler::C_AdHandler(CGameSystemPointers* pointers)
{
    m_pGamePointers = pointers;
}

C_AdHandler::~C_AdHandler() = default;
