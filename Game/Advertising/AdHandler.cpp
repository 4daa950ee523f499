#include "Game/Advertising/AdHandler.h"

#include <algorithm>
#include <memory>

#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/BaseApplication/ScreenManager.h"
#include "Framework/NewFramework/Debug/BRAssert.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Networking/BRAPI/BRCrossPromo.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/Networking/BRAPI/BRSession.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/ZelkHelpers/SpecialEvents.h"
#include "Game/Advertising/RewardedAdPopup.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/UserInterface/DownloadedSprite.h"
#include "Game/Screens/Generic/Menu/Account/SignInPopup.h"
#include "Game/Screens/Generic/Menu/ConfirmationScreen.h"
#include "Game/Screens/Generic/Menu/CrossPromoPopup.h"
#include "Game/Screens/Generic/Menu/EventInfoPopup.h"
#include "Game/Screens/Generic/Menu/InfoBoxPopUp.h"
#include "Game/Screens/Generic/Menu/MainMenuScreen.h"
#include "Game/Objects/UserInterface/MenuPopupEvents.h"
#include "Game/Screens/Generic/Menu/Store/CatalogueOffer.h"
#include "Game/Screens/Generic/Menu/Store/StarterPackPopup.h"
#include "Game/Screens/QuibsBaseScreen.h"
#include "Game/Screens/Screens.h"
#include "Game/Application/LiveEvents/VornixSpecialEvents.h"

namespace
{
using VornixEvents = CVornixSpecialEvents;

// The kinds whose events announce themselves, in the order they are offered.
constexpr const char* kAnnouncingKinds[] = {VornixEvents::INFO, VornixEvents::MULT_MEDALLIONS,
                                            VornixEvents::MULT_ENERGY, VornixEvents::MULT_AD_REWARDS,
                                            VornixEvents::LIMITED_TIME_ROOM};

// Whether the player may see the event: owners only, or all but owners, when it says so.
bool MayPlayerSee(const VornixEvents::VornixSpecialEvent& event, const CPlayerProfileV1& profile)
{
    if (!event.RequiredProductID.empty() && !profile.IsFeaturePurchased(event.RequiredProductID))
        return false;
    return event.RestrictedProductID.empty() || !profile.IsFeaturePurchased(event.RestrictedProductID);
}

// The card of an information event: its own background and picture, else the plain card (or the
// one made for a picture when it has one).
void FillInfoCard(const VornixEvents::InfoEvent& info, SEventInfoPopupData& data)
{
    data.m_sTitle = info.titleStr;
    data.m_sMessage = info.messageStr;
    data.m_sImageFile = info.imageFileName;
    data.m_sImageFolder = info.imagePath;
    data.m_sBackgroundFolder = info.backgroundPath;
    data.m_sBackgroundFile = !info.backgroundName.empty()  ? info.backgroundName
                             : !info.imageFileName.empty() ? "event_info_popup_withImage.json"
                                                           : "event_info_popup.json";
    data.m_TexturesToLoad = info.texturesToLoad;
    data.m_vImageOffset = CVec2(info.imageOffsetX, info.imageOffsetY);
    data.m_vImageScale = CVec2(info.imageScaleX, info.imageScaleY);
    data.m_vMessageOffset = CVec2(info.textOffsetX, info.textOffsetY);
}

// The card's data for a running event, or null when the event does not ask for one.
std::unique_ptr<SEventInfoPopupData> MakeEventInfoData(const CSpecialEvents::SpecialEvent& event)
{
    auto data = std::make_unique<SEventInfoPopupData>();
    data->m_sEventType = event.type;
    data->m_sEventId = event.id;
    data->m_sMessage = event.description;
    if (const auto* info = dynamic_cast<const VornixEvents::InfoEvent*>(&event))
    {
        // The game keeps no rank that a required one could be met by.
        if (info->rankRequired > 0)
            return nullptr;
        FillInfoCard(*info, *data);
        return data;
    }
    if (const auto* multiplier = dynamic_cast<const VornixEvents::MultiplierEvent*>(&event))
    {
        if (!multiplier->showPopup)
            return nullptr;
        // Each multiplier kind has its card, named after the kind without its prefix.
        const std::string kind = event.type.substr(std::string("keshb_").size());
        data->m_sBackgroundFile = "event_info_popup_" + kind + ".json";
        data->m_sTitle = multiplier->titleStr;
        return data;
    }
    if (const auto* room = dynamic_cast<const VornixEvents::LimitedTimeRoomEvent*>(&event))
    {
        if (!room->showPopup)
            return nullptr;
        data->m_sBackgroundFile = "event_info_popup.json";
        data->m_sTitle = room->subtitleOverride;
        return data;
    }
    return nullptr;
}
} // namespace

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

    // A new player is first offered an account outright; after that the prompt asks.
    BRSession* session = BRSession::GetActiveSession();
    if (m_bAttemptCreateAccount && !profile->AttemptedAccountCreation && profile->SignInPromptCount == 0 && session)
    {
        session->Open(false, true, true);
        profile->AttemptedAccountCreation = true;
    }
    else if (OpenSignInPopup("Prompt"))
    {
        ++profile->SignInPromptCount;
    }

    // The menu asks on every frame until the prompt was seen.
    profile->HasSeenLinkNag = true;
    profile->Save(m_pGamePointers->m_pFileIO, nullptr);
}

bool C_AdHandler::OpenSignInPopup(const std::string& origin)
{
    CScreenManager* screens = m_pGamePointers ? m_pGamePointers->m_pScreenManager : nullptr;
    if (!screens)
        return false;
    if (CBaseScreen* open = screens->GetScreenRecursive("SignInPopup");
        open && open->GetState() != SCREEN_UNLOAD_REQUESTED)
        return false;
    CQuibsBaseScreen* popup =
        GetScreenForParadigm("SignInPopup", CGlobalVariables::Instance()->uiParadigm, m_pGamePointers);
    if (!popup)
        return false;
    // Nobody answers for this prompt: its sign-in button asks the main menu for the login.
    SSignInPopupData prompt;
    prompt.title = CSignInPopup::kDefaultTitle;
    prompt.message = CSignInPopup::kDefaultMessage;
    prompt.origin = origin;
    screens->LoadWithData(popup, prompt, -10.0f, 0);
    return true;
}

bool C_AdHandler::ShowPushNotesPrompt()
{
    CScreenManager* screens = m_pGamePointers ? m_pGamePointers->m_pScreenManager : nullptr;
    auto* menu = screens ? dynamic_cast<CMainMenuScreen*>(screens->GetScreenRecursive("MainMenuScreen")) : nullptr;
    if (!menu)
    {
        LOG_ERROR("No main menu hears the notifications question: it is not asked");
        return false;
    }
    CQuibsBaseScreen* popup =
        GetScreenForParadigm("ConfirmationScreen", CGlobalVariables::Instance()->uiParadigm, m_pGamePointers);
    if (!popup)
        return false;
    SConfirmationScreenData question(menu, nullptr, "NOTIFICATIONS",
                                     "Allow notifications?\nWe will tell you when your energy is full again and "
                                     "when it is time for your next tournament match.");
    question.buttonNameSuffix = "Notifications";
    screens->LoadWithData(popup, question, -10.0f, 0);
    if (CPlayerProfileV1* profile = m_pGamePointers->m_pPlayerProfile)
        ++profile->PushNotePromptCount;
    return true;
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
    screens->LoadWithData(popup, data, -10.0f, 0);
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
    events->SendEvent(std::make_unique<COpenMenuPopupEvent>("StarterPackPopup", -10, data, true, false));
}

bool C_AdHandler::ShowStarterPackPrompt()
{
    CPlayerProfileV1* profile = m_pGamePointers != nullptr ? m_pGamePointers->m_pPlayerProfile : nullptr;
    if (profile == nullptr || m_pGamePointers->m_pEventManager == nullptr || !BRManager::IsServerTimeAvailable() ||
        profile->BattleScore < kOfferBattleScore)
        return false;
    if (m_sStarterPackProductId.empty())
        m_sStarterPackProductId = kStarterPackProductId;
    const std::string& product = m_sStarterPackProductId;
    if (profile->IsFeaturePurchased(product))
        return false;
    if (profile->IsOfferSeen_Initial(product))
    {
        // The last day: the offer's clock started when the popup first showed.
        const int64_t firstSeen = profile->GetTimeLimitItemFirstSeen(product);
        if (firstSeen == 0 || profile->IsOfferSeen_24HRemain(product))
            return false;
        // The menu asks every idle frame: the catalogue is read once.
        if (m_iStarterPackDays < 0)
            m_iStarterPackDays =
                std::max(SCatalogueOffer::Read(m_pGamePointers->m_pFileIO, nullptr, product).m_TimeLimit, 0);
        constexpr int64_t kSecondsPerDay = 24 * 60 * 60;
        const int64_t left =
            firstSeen + static_cast<int64_t>(m_iStarterPackDays) * kSecondsPerDay - BRManager::GetTimeMS() / 1000;
        if (m_iStarterPackDays == 0 || left <= 0 || left >= kSecondsPerDay)
            return false;
        profile->SetOfferSeen_24HRemain(product, true);
    }
    // The cross promotion waits its interval after an offer.
    profile->TNCrossPromo = static_cast<uint64_t>(std::max<int64_t>(BRManager::GetTimeMS(), 0));
    ShowStarterPackPopup(product);
    return true;
}

bool C_AdHandler::ShowCrossPromoPrompt()
{
    CPlayerProfileV1* profile = m_pGamePointers != nullptr ? m_pGamePointers->m_pPlayerProfile : nullptr;
    BRManager* online = BRManager::GetManager();
    const BRCrossPromo* promotions = online != nullptr ? online->GetCrossPromo() : nullptr;
    if (profile == nullptr || promotions == nullptr || promotions->GetPromotionWithTag("landscape") == nullptr ||
        !BRManager::IsServerTimeAvailable() || profile->BattleScore < kOfferBattleScore)
        return false;
    const uint64_t now = static_cast<uint64_t>(std::max<int64_t>(BRManager::GetTimeMS(), 0));
    if (now < profile->TNCrossPromo || now - profile->TNCrossPromo < kCrossPromoIntervalMs)
        return false;
    if (!ShowCrossPromoPopup())
        return false;
    profile->TNCrossPromo = now;
    ++profile->NCrossPromo;
    profile->Save(m_pGamePointers->m_pFileIO, nullptr);
    return true;
}

bool C_AdHandler::ShowMenuPrompt()
{
    return ShowStarterPackPrompt() || ShowCrossPromoPrompt() || ShowEventInfoPrompt();
}

bool C_AdHandler::ShowEventInfoPrompt()
{
    const CSpecialEvents* events = CSpecialEvents::Get();
    CPlayerProfileV1* profile = m_pGamePointers != nullptr ? m_pGamePointers->m_pPlayerProfile : nullptr;
    CEventManager* bus = m_pGamePointers != nullptr ? m_pGamePointers->m_pEventManager : nullptr;
    if (events == nullptr || profile == nullptr || bus == nullptr)
        return false;
    const uint64_t now = BRManager::GetUnsignedTimeMS();
    for (const char* kind : kAnnouncingKinds)
    {
        for (const CSpecialEvents::SpecialEvent* event : events->FindActiveSpecialEvents(kind, now))
        {
            const auto* vornix = dynamic_cast<const VornixEvents::VornixSpecialEvent*>(event);
            if (vornix == nullptr || m_EventInfoAsked.count(event->id) != 0 || profile->HasSeenEvent(event->id) ||
                !MayPlayerSee(*vornix, *profile))
                continue;
            std::unique_ptr<SEventInfoPopupData> data = MakeEventInfoData(*event);
            if (!data)
                continue;
            // The card marks the event seen when it shows.
            m_EventInfoAsked.insert(event->id);
            bus->SendEvent(std::make_unique<COpenMenuPopupEvent>("EventInfoPopup", -10, data.release(), true, false));
            return true;
        }
    }
    return false;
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
    screens->LoadWithData(popup, data, -10.0f, 0);
}
