#include "Game/Advertising/AdHandler.h"

#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/BaseApplication/ScreenManager.h"
#include "Framework/NewFramework/Networking/BRAPI/BRSession.h"
#include "Game/Advertising/RewardedAdPopup.h"
#include "Game/GameSystemPointers.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Screens/QuibsBaseScreen.h"
#include "Game/Screens/Screens.h"

C_AdHandler::C_AdHandler(CGameSystemPointers* pointers)
{
    m_pGamePointers = pointers;
}

C_AdHandler::~C_AdHandler() = default;

void C_AdHandler::ShowSignInPrompt()
{
    CPlayerProfileV1* profile = m_pGamePointers ? m_pGamePointers->m_pPlayerProfile : nullptr;
    if (!profile)
        return;
    CScreenManager* screens = m_pGamePointers->m_pScreenManager;

    // A new player is first offered an account outright; after that the prompt asks.
    BRSession* session = BRSession::GetActiveSession();
    if (m_bAttemptCreateAccount && !profile->AttemptedAccountCreation && profile->SignInPromptCount == 0 && session)
    {
        session->Open(false, true, true);
        profile->AttemptedAccountCreation = true;
    }
    else if (CBaseScreen* open = screens ? screens->GetScreenRecursive("SignInPopup") : nullptr;
             screens && (!open || open->GetState() == SCREEN_UNLOAD_REQUESTED))
    {
        if (CQuibsBaseScreen* popup =
                GetScreenForParadigm("SignInPopup", CGlobalVariables::Instance()->uiParadigm, m_pGamePointers))
            screens->Load(popup, nullptr, -10.0f, 0);
        ++profile->SignInPromptCount;
    }

    // The menu asks on every frame until the prompt was seen.
    profile->HasSeenLinkNag = true;
    profile->Save(m_pGamePointers->m_pFileIO, nullptr);
}

void C_AdHandler::ShowRewardedAd(const std::string& rewardType, const std::string& origin)
{
    CRewardedAdPopup::ShowAdPopup(m_pGamePointers, "rewarded", rewardType, origin);
}

void C_AdHandler::GameEnded(bool /*won*/, bool tutorial)
{
    // A tutorial is no match between ads.
    if (!tutorial)
        ++m_uGamesEnded;
}
