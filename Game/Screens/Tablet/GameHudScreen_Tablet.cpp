#include "Game/Screens/Tablet/GameHudScreen_Tablet.h"

CGameHudScreen_Tablet::CGameHudScreen_Tablet(CGameSystemPointers* pointers) : CGameHudScreen("GameHudScreen", pointers)
{
}
