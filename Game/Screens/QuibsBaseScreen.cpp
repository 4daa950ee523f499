#include "Game/Screens/QuibsBaseScreen.h"

#include "Framework/NewFramework/BaseApplication/ScreenManager.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Game/Audio/GameSFXManager.h"
#include "Game/Application/GameSystemPointers.h"

CQuibsBaseScreen::CQuibsBaseScreen(const std::string& name, CGameSystemPointers* pointers)
    : CBaseScreen(name), m_pGamePointers(pointers)
{
}

CQuibsBaseScreen::~CQuibsBaseScreen() = default;

void CQuibsBaseScreen::Show()
{
    LOG_WARNING("(%s)", GetName().c_str());
    CBaseScreen::Show();
}

void CQuibsBaseScreen::Hide()
{
    LOG_WARNING("(%s)", GetName().c_str());
    CBaseScreen::Hide();
}

void CQuibsBaseScreen::BackButtonPressed()
{
    CBaseScreen::BackButtonPressed();
    // While an alert or a confirmation is open only that popup reacts; an alert outranks a
    // confirmation, so with both open the alert reacts.
    if (m_pScreenManager)
    {
        const bool isAlert = GetName() == "AlertScreen";
        if (!isAlert && m_pScreenManager->GetScreenRecursive("AlertScreen"))
            return;
        if (!isAlert && GetName() != "ConfirmationScreen" && m_pScreenManager->GetScreenRecursive("ConfirmationScreen"))
            return;
    }
    if (HandleBackButton())
        C_GameSFXManager::PlayFromEnum(SFX_TAP);
}
