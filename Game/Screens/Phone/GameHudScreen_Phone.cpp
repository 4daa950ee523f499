#include "Game/Screens/Phone/GameHudScreen_Phone.h"

CGameHudScreen_Phone::CGameHudScreen_Phone(CGameSystemPointers* pointers) : CGameHudScreen("GameHudScreen", pointers) {}
