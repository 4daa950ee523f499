#include "Game/Screens/Generic/Menu/Account/BRLoginInputBlockingScreen.h"

CBRLoginInputBlockingScreen::CBRLoginInputBlockingScreen(CGameSystemPointers* pointers)
    : CQuibsBaseScreen("BRLoginInputBlockingScreen", pointers)
{
    SetScreenProperty(SCREEN_BLOCKS_INPUT, true);
}

void CBRLoginInputBlockingScreen::Init(IScreenData* data)
{
    CQuibsBaseScreen::Init(data);
    CObserver<LoginCompleted>::Subscribe(m_pEventManager);
}

void CBRLoginInputBlockingScreen::Uninit()
{
    CObserver<LoginCompleted>::Unsubscribe(m_pEventManager);
    CQuibsBaseScreen::Uninit();
}

void CBRLoginInputBlockingScreen::Input(const SGameTime& time)
{
    // No buttons of its own: the input stops here.
    CQuibsBaseScreen::Input(time);
}

void CBRLoginInputBlockingScreen::HandleEvent(LoginCompleted* /*event*/, bool& /*handled*/)
{
    // Whatever the result, the login is over; the screens that opened it react to the result.
    if (m_bClosing)
        return;
    m_bClosing = true;
    if (CBaseScreen* parent = GetParent())
        parent->Unload(this);
}
