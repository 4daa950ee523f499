#include "Game/Advertising/AdHandler.h"

#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/BaseApplication/ScreenManager.h"
#include "Framework/NewFramework/Debug/BRAssert.h"
#include "Framework/NewFramework/Networking/BRAPI/BRCrossPromo.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/Networking/BRAPI/BRSession.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/ZelkHelpers/SpecialEvents.h"
#include "Game/Advertising/RewardedAdPopup.h"
#include "Game/GameSystemPointers.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/UI/DownloadedSprite.h"
#include "Game/Screens/Generic/Menu/CrossPromoPopup.h"
#include "Game/Screens/Generic/Menu/InfoBoxPopUp.h"
#include "Game/Screens/Generic/Menu/MenuPopupEvents.h"
#include "Game/Screens/Generic/Menu/Store/StarterPackPopup.h"
#include "Game/Screens/QuibsBaseScreen.h"
#include "Game/Screens/Screens.h"
#include "Game/VornixSpecialEvents.h"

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

SStarterPackPopupData* C_AdHandler::MakeStarterPackPopupData(const std::string& productId)
{
    auto* data = new SStarterPackPopupData();
    data->m_ProductID = productId;
    if (productId == "ClubStarterPack" || productId == "ClubStarterPackMobile")
    {
        data->m_Title = "CLUB STARTER PACK";
        data->m_DescriptionFormat =
            "Containing Unlimited Club Access, %llu medallions, %llu energy, and 5 exclusive decals!";
        data->m_LayoutFile = "club_starter_pack_popup_NoAds_offset.json";
        data->m_IsClubPack = true;
        data->m_MedallionOffset = CVec2(-3.0f, 0.0f);
        data->m_EnergyOffset = CVec2(-6.0f, 0.0f);
    }
    else
    {
        data->m_Title = "STARTER PACK";
        data->m_DescriptionFormat = "A value pack containing %llu medallions, %llu energy, and an exclusive decal.";
        data->m_LayoutFile = "starter_pack_popup_NoAds_offset.json";
    }
    return data;
}

void C_AdHandler::ShowStarterPackPopup(const std::string& productId)
{
    SStarterPackPopupData* data = MakeStarterPackPopupData(productId);
    // Seen before it is asked for, so a crash while it is up does not offer it afresh.
    if (CPlayerProfileV1* profile = m_pGamePointers != nullptr ? m_pGamePointers->m_pPlayerProfile : nullptr)
    {
        profile->SetOfferSeen_Initial(productId, true);
        profile->Save(m_pGamePointers->m_pFileIO, nullptr);
    }
    CEventManager* events = m_pGamePointers != nullptr ? m_pGamePointers->m_pEventManager : nullptr;
    if (events == nullptr)
    {
        delete data;
        return;
    }
    events->SendEvent(new COpenMenuPopupEvent("StarterPackPopup", -10, data, true, false));
}

void C_AdHandler::ShowWelcomePopup()
{
    const CSpecialEvents* events = CSpecialEvents::Get();
    if (events == nullptr || m_pWelcomeSprite != nullptr)
        return;
    const int64_t now = BRManager::GetTimeMS();
    const auto* welcome = dynamic_cast<const CVornixSpecialEvents::WelcomeEvent*>(
        events->FindActiveSpecialEvent(CVornixSpecialEvents::WELCOME, now > 0 ? static_cast<uint64_t>(now) : 0));
    if (welcome == nullptr)
        return;
    m_sWelcomeMessage = welcome->messageStr;
    m_iWelcomeY = welcome->yPos;
    m_pWelcomeSprite = std::make_unique<CDownloadedSprite>(welcome->imageURL, m_pGamePointers, nullptr);
}

void C_AdHandler::Process(const SGameTime& time)
{
    if (m_pWelcomeSprite == nullptr)
        return;
    m_pWelcomeSprite->Process(time);
    if (m_pWelcomeSprite->m_iState == CDownloadedSprite::STATE_READY)
        OpenWelcomePopup();
    else if (m_pWelcomeSprite->m_iState == CDownloadedSprite::STATE_FAILED)
        m_pWelcomeSprite.reset();
}

void C_AdHandler::OpenWelcomePopup()
{
    CScreenManager* screens = m_pGamePointers != nullptr ? m_pGamePointers->m_pScreenManager : nullptr;
    CQuibsBaseScreen* popup =
        screens != nullptr
            ? GetScreenForParadigm("InfoBoxPopUp", CGlobalVariables::Instance()->uiParadigm, m_pGamePointers)
            : nullptr;
    if (popup == nullptr)
    {
        m_pWelcomeSprite.reset();
        return;
    }
    // The popup takes the picture over while it is loaded.
    SInfoBoxPopUpData data;
    data.text = m_sWelcomeMessage;
    m_pWelcomeSprite->SetXY(0.0f, static_cast<float>(m_iWelcomeY));
    data.extraNode = m_pWelcomeSprite.release();
    screens->Load(popup, &data, -10.0f, 0);
}
