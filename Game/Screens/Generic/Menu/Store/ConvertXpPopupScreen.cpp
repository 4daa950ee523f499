#include "Game/Screens/Generic/Menu/Store/ConvertXpPopupScreen.h"

ConvertXpPopupScreen::ConvertXpPopupScreen(CGameSystemPointers* pointers) : CAlertScreen(pointers)
{
    m_sName = "ConvertXpPopupScreen";
}

void ConvertXpPopupScreen::Init(IScreenData* data)
{
    if (const auto* convert = dynamic_cast<const ConvertXpPopupScreenData*>(data))
        m_uiCategory = convert->category;
    SAlertScreenData notice(nullptr, "XP CONVERTER", "XP conversions cannot be bought in this version of the game.");
    CAlertScreen::Init(&notice);
}
