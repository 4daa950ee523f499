#include "Game/Screens/Generic/Menu/BlankScreen.h"
#include "Game/Screens/Screens.h"

CBlankScreen::CBlankScreen(CGameSystemPointers* pointers) : CRootedScreen("BlankScreen", pointers)
{
    SetScreenProperty(SCREEN_BLOCKS_INPUT, true);
}

void CBlankScreen::Uninit()
{
    CQuibsBaseScreen::Uninit();
    m_Root.DeleteChildren();
}

void CBlankScreen::Process(const SGameTime& time)
{
    CQuibsBaseScreen::Process(time);
    m_Root.Process_r(time);
}

void CBlankScreen::Input(const SGameTime& time)
{
    // It has no buttons of its own: the input stops here.
    CQuibsBaseScreen::Input(time);
}

namespace
{
const CScreenRegistration kBlankScreenRegistration("BlankScreen", MakeScreen<CBlankScreen>);
} // namespace
