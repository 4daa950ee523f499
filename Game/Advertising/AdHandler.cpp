#include "Game/Advertising/AdHandler.h"

C_AdHandler::C_AdHandler(CGameSystemPointers* pointers)
{
    m_pGamePointers = pointers;
}

C_AdHandler::~C_AdHandler() = default;

void C_AdHandler::GameEnded(bool /*won*/, bool tutorial)
{
    // A tutorial is no match between ads.
    if (!tutorial)
        ++m_uGamesEnded;
}
