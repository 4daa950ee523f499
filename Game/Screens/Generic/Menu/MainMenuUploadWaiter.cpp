#include "Game/Screens/Generic/Menu/MainMenuUploadWaiter.h"

#include <algorithm>
#include <list>

#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Game/Screens/Generic/Menu/InputBlockScreen.h"
#include "Game/Screens/Screens.h"

void CMainMenuUploadWaiter::Show(CBaseScreen& root, CGameSystemPointers* pointers, const std::string& message)
{
    if (m_pScreen)
        return;
    auto* waiter = dynamic_cast<CInputBlockScreen*>(
        GetScreenForParadigm("InputBlockScreen", CGlobalVariables::Instance()->uiParadigm, pointers));
    if (!waiter)
        return; // logged by the registry
    auto data = std::make_shared<SInputBlockScreenData>();
    data->message = message;
    data->showLoadingWheel = true;
    data->darkBackdrop = true;
    m_pData = data;
    m_pScreen = waiter;
    root.Load(waiter, data.get(), -10.0f, 0);
}

void CMainMenuUploadWaiter::Hide(CBaseScreen& root)
{
    // The waiter belongs to the screen tree: only one still in it is closed.
    std::list<CBaseScreen*> screens;
    root.GetScreenListRecursive(screens);
    if (m_pScreen && std::find(screens.begin(), screens.end(), m_pScreen) != screens.end())
        m_pScreen->Close();
    m_pScreen = nullptr;
}

void CMainMenuUploadWaiter::Forget()
{
    m_pScreen = nullptr;
    m_pData.reset();
}
