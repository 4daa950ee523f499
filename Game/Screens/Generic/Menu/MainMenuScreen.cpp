#include "Game/Screens/Generic/Menu/MainMenuScreen.h"

#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Graphics/Objects/BasePositionableObject.h"
#include "Game/Screens/Generic/Menu/MainMenuSubScreen.h"
#include "Game/Screens/Screens.h"

CMainMenuScreen::CMainMenuScreen(CGameSystemPointers* pointers)
    : CQuibsBaseScreen("MainMenuScreen", pointers), m_pDailySpinGroup(std::make_unique<CBasePositionableObject>()),
      m_pClansGroup(std::make_unique<CBasePositionableObject>())
{
}

CMainMenuScreen::~CMainMenuScreen()
{
    m_pDailySpinGroup->DeleteChildren();
    m_pClansGroup->DeleteChildren();
}

void CMainMenuScreen::Init(IScreenData* data)
{
    CQuibsBaseScreen::Init(data);
    // The loaded screen owns its data; the menu keeps only whether it had any.
    m_bOpenedWithData = dynamic_cast<SMainMenuScreenData*>(data) != nullptr;
    delete data;
}

void CMainMenuScreen::Uninit()
{
    CQuibsBaseScreen::Uninit();
    m_pPendingScreenData.reset();
    m_sPendingSubScreen.clear();
}

void CMainMenuScreen::Draw()
{
    m_pDailySpinGroup->Draw(true);
    m_pClansGroup->Draw(true);
}

std::string CMainMenuScreen::ScreenForPendingName(const std::string& name)
{
    if (name == "PowersTowersQuibsMenu")
        return "PowersTowersQuibsMenuScreen";
    if (name == "Store")
        return "StoreScreen";
    if (name == "Powers")
        return "PowersManagementScreen";
    return name;
}

void CMainMenuScreen::ChangeState(eState state)
{
    m_eState = state;
    if (state == eMM_OpenPendingScreen)
    {
        // The opened screen reads the data in its Init; the menu then lets it go.
        const std::string name = m_sPendingSubScreen;
        m_sPendingSubScreen.clear();
        OpenChildScreen(ScreenForPendingName(name), m_pPendingScreenData.get());
        m_pPendingScreenData.reset();
    }
    else if (state == eMM_ReturnToPendingSubMenu)
    {
        const std::string name = m_sPendingSubScreen;
        m_sPendingSubScreen.clear();
        OpenChildScreen(ScreenForPendingName(name), nullptr);
    }
}

void CMainMenuScreen::ReturnToSubMenu(const std::string& subMenu)
{
    if (subMenu.empty())
    {
        ChangeState(eMM_ShowMenu);
        return;
    }
    m_sPendingSubScreen = subMenu;
    ChangeState(eMM_ReturnToPendingSubMenu);
}

void CMainMenuScreen::GoToShop(std::unique_ptr<IScreenData> data)
{
    const std::vector<CBaseScreen*> children = m_children; // a close may change the list
    for (CBaseScreen* child : children)
    {
        auto* sub = dynamic_cast<CMainMenuSubScreen*>(child);
        if (sub && sub->CloseToScreen("StoreScreen", data.get()))
        {
            data.release(); // the sub-screen took it
            return;
        }
    }
}

void CMainMenuScreen::OpenChildScreen(const std::string& name, IScreenData* data)
{
    if (name.empty())
        return;
    CQuibsBaseScreen* screen = GetScreenForParadigm(name, CGlobalVariables::Instance()->uiParadigm, m_pGamePointers);
    if (!screen)
        return; // logged by the registry
    Load(screen, data, -1.0f, 0);
}
