#include "Game/Advertising/AdHandler.h"

#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/BaseApplication/ScreenManager.h"
#include "Framework/NewFramework/Debug/BRAssert.h"
#include "Framework/NewFramework/Networking/BRAPI/BRCrossPromo.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/Networking/BRAPI/BRSession.h"
#include "Game/Advertising/RewardedAdPopup.h"
#include "Game/GameSystemPointers.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Screens/Generic/Menu/CrossPromoPopup.h"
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

bool C_AdHandler::ShowRewardedAd(const std::string& rewardType, const std::string& origin)
{
    CRewardedAdPopup::ShowAdPopup(m_pGamePointers, "rewarded", rewardType, origin);
    return true;
}

void C_AdHandler::GameEnded(bool /*won*/, bool tutorial)
{
    // A tutorial is no match between ads.
    if (!tutorial)
        ++m_uGamesEnded;
}

bool C_AdHandler::ShowCrossPromoPopup()
{
    BRManager* online = BRManager::GetManager();
    BRCrossPromo* promotions = online != nullptr ? online->GetCrossPromo() : nullptr;
    CScreenManager* screens = m_pGamePointers != nullptr ? m_pGamePointers->m_pScreenManager : nullptr;
    if (promotions == nullptr || promotions->GetPromotions().empty() || screens == nullptr)
        return false;
    const BRCrossPromo::SPromotion* promotion = promotions->GetPromotionWithTag("landscape");
    if (!BR_ASSERT(promotion != nullptr, "No promotions found, but HasPromotions is true"))
        return false;
    // The popup copies what it needs while it is loaded.
    SCrossPromoPopupData data;
    data.text = "Enjoying Kesh Vornix?\nIf you are, check out another awesome Brannock game!";
    data.textureName = promotion->textureName;
    data.targetURL = promotion->link;
    CQuibsBaseScreen* popup =
        GetScreenForParadigm("CrossPromoPopup", CGlobalVariables::Instance()->uiParadigm, m_pGamePointers);
    if (popup == nullptr)
        return false;
    screens->Load(popup, &data, -10.0f, 0);
    return true;
}
