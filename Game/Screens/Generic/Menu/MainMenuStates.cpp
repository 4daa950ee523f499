#include "Game/Screens/Generic/Menu/MainMenuStates.h"

#include "Game/Screens/Generic/Menu/MainMenuScreen.h"
#include "Game/Screens/Generic/Menu/MainMenuReactions.h"
#include "Game/Screens/Generic/Menu/MainMenuSignIn.h"
#include <algorithm>
#include <ctime>
#include <memory>
#include <string>
#include "Framework/NewFramework/BaseApplication/App.h"
#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Graphics/Fonts/FontManager.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/ColouredQuad.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSpriteButton.h"
#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Graphics/Sprites/AnimationSystem.h"
#include "Framework/NewFramework/IO/Input.h"
#include "Framework/NewFramework/Math/Maths.h"
#include "Framework/NewFramework/Math/Transitions/TransitionHelper.h"
#include "Framework/NewFramework/Math/Transitions/Transitions.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Game/Objects/Profile/Ladder/LadderSettings.h"
#include "Framework/NewFramework/Networking/BRAPI/BRSession.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"
#include "Framework/NewFramework/Analytics/REZodedudad.h"
#include "Framework/NewFramework/Analytics/REZodedudadData.h"
#include "Framework/NewFramework/Utilities/RichPresence/RichPresence.h"
#include "Game/Advertising/AdHandler.h"
#include "Game/Events/Event_ScreenChange.h"
#include "Game/Managers/GiftingManager.h"
#include "Game/Objects/Tournaments/TournamentRequests.h"
#include "Game/Objects/Tournaments/TournamentOpenManager.h"
#include "Game/Objects/Tournaments/TournamentService.h"
#include "Game/Screens/Generic/Menu/ChallengePopUp.h"
#include "Game/Screens/Generic/Menu/EveryplayPopup.h"
#include "Game/Screens/Generic/Menu/Guilds/GuildInfoSubScreen.h"
#include "Game/Settings/TournamentSettings.h"
#include "Game/Kesh5Game.h"
#include "Game/Objects/Profile/ProfileSettings.h"
#include "Game/Events/HideEarnEnergyEvent.h"
#include "Game/Events/HideEarnMedallionsEvent.h"
#include "Game/Events/HideTitleEvent.h"
#include "Game/Events/ShowEarnEnergyEvent.h"
#include "Game/Events/ShowTitleEvent.h"
#include "Game/Factories/BattleCardDataList.h"
#include "Game/Factories/RoomDataList.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/UserInterface/FlashingButton.h"
#include "Game/Objects/UserInterface/Spinner.h"
#include "Game/Objects/UserInterface/StoreButton.h"
#include "Game/Objects/UserInterface/UIHelpers.h"
#include "Game/Screens/Generic/Menu/Account/SignInPopup.h"
#include "Game/Screens/Generic/Menu/AlertScreen.h"
#include "Game/Screens/Generic/Menu/ConfirmationScreen.h"
#include "Game/Screens/Generic/Menu/LocalGameStart.h"
#include "Game/Screens/Generic/Menu/MainMenuAreas.h"
#include "Game/Screens/Generic/Menu/MainMenuButtons.h"
#include "Game/Screens/Generic/Menu/MainMenuCloudButton.h"
#include "Game/Screens/Generic/Menu/MainMenuSideButtons.h"
#include "Game/Screens/Generic/Menu/MainMenuSlide.h"
#include "Game/Screens/Generic/Menu/MainMenuPlacing.h"
#include "Game/Screens/Generic/Menu/MainMenuGifts.h"
#include "Game/Screens/Generic/Menu/MainMenuNotifications.h"
#include "Game/Screens/Generic/Menu/MainMenuStartup.h"
#include "Game/Screens/Generic/Menu/MainMenuClouds.h"
#include "Game/Screens/Generic/Menu/MainMenuWeeklyRewards.h"
#include "Game/Screens/Generic/Menu/Account/MenuCloudSaveReactions.h"
#include "Game/Screens/Generic/Menu/Store/StoreScreen.h"
#include "Game/Screens/Generic/Menu/Store/TowersShopScreen.h"
#include "Game/Screens/Generic/Menu/Store/DecalShopScreen.h"
#include "Game/Screens/Generic/Menu/BattleCards/BattleCardDeckScreen.h"
#include "Framework/NewFramework/Analytics/REZodedudadEventGroups.h"

namespace
{
using MainMenuPlacing::LayoutH;
using MainMenuPlacing::LayoutW;

BRSessionState CurrentSessionState()
{
    BRManager* manager = BRManager::GetManager();
    BRSession* session = manager ? manager->GetSessionModule() : nullptr;
    return session ? session->GetState() : BRSessionStateClosed;
}
} // namespace

void CMainMenuStates::ProcessState(float deltaSeconds)
{
    switch (m_Context.m_eState)
    {
    case eMM_UserSwitch:
        if (m_Context.m_Screen.HasCompletedLoading())
            ChangeState(eMM_FadeIn);
        break;
    case eMM_FadeIn:
    {
        m_Context.m_fFadeTimer += deltaSeconds;
        const float a = 1.0f - MATHS::clamp(m_Context.m_fFadeTimer, 0.0f, 1.0f);
        if (m_Context.m_Widgets.m_pFadeQuad)
            m_Context.m_Widgets.m_pFadeQuad->SetColourf(0.0f, 0.0f, 0.0f, a, 4);
        if (m_Context.m_Widgets.m_pQuitLayer)
            m_Context.m_Widgets.m_pQuitLayer->SetX(MATHS::lerp(0.0f, -static_cast<float>(LayoutW()), a));
        if (a > 0.0f)
            break;
        if (m_Context.m_Widgets.m_pFadeQuad)
            m_Context.m_Widgets.m_pFadeQuad->m_bVisible = false;
        if (const BRSessionState session = CurrentSessionState();
            session != BRSessionStateOpen && m_Context.m_pGamePointers && m_Context.m_pGamePointers->m_pPlayerProfile)
        {
            m_Context.m_pGamePointers->m_pPlayerProfile->Validate();
            if (session != BRSessionStateClosedLoginFailed)
                SendProfileError(session);
        }
        ChangeState(eMM_StartupTasks);
        break;
    }
    case eMM_StartupTasks:
        if (m_Context.m_pStartup->ProcessTasks(deltaSeconds, m_Context.m_Widgets.m_pSigningInText))
        {
            if (m_Context.m_Widgets.m_pSigningInHolder)
                m_Context.m_Widgets.m_pSigningInHolder->m_bVisible = false;
            ChangeState(eMM_TitleIntro);
            // The support button belongs to the start-up only.
            if (m_Context.m_Widgets.m_pEmailSupportButton)
            {
                m_Context.m_Widgets.m_pEmailSupportButton->DeleteChildren();
                delete m_Context.m_Widgets.m_pEmailSupportButton;
                m_Context.m_Widgets.m_pEmailSupportButton = nullptr;
            }
        }
        break;
    case eMM_TitleIntro:
    {
        CAnimationSystem* animation =
            m_Context.m_Widgets.m_pForeground ? m_Context.m_Widgets.m_pForeground->GetAnimationSystem() : nullptr;
        const float length = animation ? animation->GetLength() : 0.0f;
        const float p = length > 0.0f ? animation->GetTime() / length : 1.0f;
        SetCloudScale(MATHS::lerp(2.0f, 1.0f, p));
        if (!animation || animation->GetPlayMode() == CAnimationSystem::PLAY_STOPPED)
        {
            ChangeState(eMM_ShowMenu);
            if (m_Context.Systems().m_pInput)
                m_Context.Systems().m_pInput->ResetInput();
        }
        break;
    }
    case eMM_ShowMenu:
        PlaceMainButtons(true, false);
        if (m_Context.m_pSlide->MenuEnded() && m_Context.m_pSlide->ButtonsEnded())
        {
            m_Context.m_Screen.AuthenticateAchievementsOnce();
            m_Context.m_Screen.SetupWidget();
            m_Context.m_Screen.RegisterNotifications();
            ChangeState(eMM_Idle);
        }
        break;
    case eMM_OpenSubMenu:
        PlaceMainButtons(true, true);
        if (m_Context.m_pSlide->ButtonsEnded())
        {
            m_Context.m_pAreas->OpenSubMenu();
            m_Context.m_Screen.m_sHitButton.clear();
            m_Context.m_Screen.m_sHitButtonArg.clear();
            m_Context.m_pPressedButton = nullptr;
            ChangeState(eMM_SubMenu);
        }
        break;
    case eMM_Idle:
        ProcessIdle(deltaSeconds);
        break;
    case eMM_LeaveMenu:
    case eMM_ReturnToMenu:
        m_Context.m_pSlide->ResumeMenuIfPaused();
        PlaceMenuDrop();
        PlaceMainButtons(false, false);
        if (m_Context.m_eState == eMM_ReturnToMenu)
            SetEdgeLayersAtRest();
        if (m_Context.m_pSlide->MenuEnded() && m_Context.m_pSlide->ButtonsEnded())
        {
            if (m_Context.m_eState == eMM_LeaveMenu)
                ActOnHitButton(eMM_InScreen);
            else
                ChangeState(eMM_Idle);
        }
        break;
    case eMM_LeaveSubMenu:
    case eMM_ReturnToSubMenu:
    case eMM_ReturnToPendingSubMenu:
        m_Context.m_pSlide->ResumeMenuIfPaused();
        PlaceMenuDrop();
        PlaceMainButtons(false, false);
        if (m_Context.m_eState == eMM_ReturnToSubMenu)
            SetEdgeLayersAtRest();
        else if (m_Context.m_eState == eMM_ReturnToPendingSubMenu)
            SetEdgeLayersOutOfView();
        if (m_Context.m_pSlide->MenuEnded())
            ActOnHitButton(m_Context.m_eState == eMM_LeaveSubMenu ? eMM_InScreen : eMM_SubMenu);
        break;
    default:
        break;
    }
}

void CMainMenuStates::ProcessIdle(float deltaSeconds)
{
    m_Context.m_Screen.UpdateTowersQuibsNewItems();
    m_Context.m_Screen.ProcessPushNotifications(static_cast<int64_t>(std::time(nullptr)));
    m_Context.m_pGifts->ProcessEventGifts(static_cast<uint64_t>(std::max<int64_t>(BRManager::GetTimeMS(), 0)));
    // The pressed main button, once its click has played; "Settings" on the next free frame.
    if ((!m_Context.m_pPressedButton || m_Context.m_pPressedButton->IsFlashing()) &&
        m_Context.m_Screen.m_sHitButton == "Settings")
    {
        ChangeState(eMM_OpenSubMenu);
        return;
    }
    if (m_Context.m_pPressedButton && !m_Context.m_pPressedButton->IsFlashing())
    {
        const std::string name = m_Context.m_pPressedButton->GetName();
        m_Context.m_pPressedButton = nullptr;
        m_Context.m_Screen.HandleButton(name, "");
    }
    // The new-decal marker follows the profile.
    ShowNewDecalMarker();
    // The weekly results, the sign-in prompt and the store's product links, in &m_Context.m_Screen order.
    m_Context.m_Screen.ProcessLeaderboards(deltaSeconds);
    m_Context.m_Screen.ProcessLadders(deltaSeconds);
    m_Context.m_Screen.ProcessZelkLoginPrompt();
    m_Context.m_Screen.ProcessIAPLinks();
    // A ladder season that begins or ends while the menu is up; its seasons are known by the
    // server's clock only.
    if (BRManager::IsServerTimeAvailable() && NLadder::SSettings::ProcessEvents(m_Context.m_pGamePointers))
        CEventManager::SendEvent(m_Context.Systems().m_pEventManager,
                                 std::make_unique<CSKUFieldUpdatedEvent>("ladderEvents"));
    // The scheduler's offers and the live events that announce themselves, once the profile is in
    // and nothing else is up.
    C_AdHandler* ads = m_Context.m_pGamePointers != nullptr ? m_Context.m_pGamePointers->m_pAdHandler : nullptr;
    if (ads != nullptr && CMainMenuScreen::s_bProfileLoaded && !m_Context.m_pPressedButton &&
        !m_Context.m_Screen.GetPopupsQueued() && !m_Context.m_Screen.GetPopupsOpen())
        ads->ShowMenuPrompt();
}

void CMainMenuStates::ChangeState(EMainMenuState state)
{
    // Nothing to do.
    if (state == eMM_UserSwitch)
        return;
    if (state == m_Context.m_eState && m_Context.m_eState != eMM_OpenPendingScreen)
        return;

    // The switch.
    m_Context.m_eState = state;
    if (m_Context.Systems().m_pInput)
        m_Context.Systems().m_pInput->ResetInput();
    if (m_Context.m_Widgets.m_pSigningInHolder)
        m_Context.m_Widgets.m_pSigningInHolder->m_bVisible = false;
    m_Context.m_Screen.UpdateEventPanelButton();
    m_Context.m_Screen.UpdateChallengeButton();

    // The entry actions.
    const float w = static_cast<float>(LayoutW());
    (void)w;
    switch (state)
    {
    case eMM_StartupTasks:
        SendTitle(true);
        if (m_Context.m_Widgets.m_pSigningInHolder)
        {
            m_Context.m_Widgets.m_pSigningInHolder->m_bVisible = true;
            m_Context.m_Widgets.m_pSigningInText->SetText("Loading...");
        }
        m_Context.m_pStartup->StartTasks();
        break;
    case eMM_TitleIntro:
        SetCloudScale(10.0f);
        if (CAnimationSystem* animation =
                m_Context.m_Widgets.m_pForeground ? m_Context.m_Widgets.m_pForeground->GetAnimationSystem() : nullptr)
        {
            animation->SetTime(0.0f, true);
            animation->PlayTill(animation->GetLength() - 0.0001f);
        }
        break;
    case eMM_ShowMenu:
        SendTitle(true);
        SetCloudScale(1.0f);
        m_Context.m_pSlide->RunMenu(0.0f, 1.0f, 0.2f);
        m_Context.m_pSlide->RunButtons(1.0f, 0.0f, 0.65f, 0.05f);
        break;
    case eMM_OpenSubMenu:
        m_Context.m_pSlide->RunButtons(0.0f, 1.0f, 0.0f, 0.05f);
        break;
    case eMM_Idle:
    {
        if (!m_Context.m_bReportedIdle)
        {
            // End-to-end runs read &m_Context.m_Screen line.
            LOG_WARNING("The main menu is ready");
            m_Context.m_bReportedIdle = true;
        }
        auto screenChange = std::make_unique<CEvent_ScreenChange>();
        screenChange->m_sScreen = "menu";
        if (m_Context.Systems().m_pEventManager)
            CEventManager::SendEvent(m_Context.Systems().m_pEventManager, std::move(screenChange));
        SetCloudScale(1.0f);
        if (m_Context.m_Widgets.m_pDarkOverlay)
            m_Context.m_Widgets.m_pDarkOverlay->m_bVisible = false;
        CPlayerProfileV1* profile = m_Context.m_pGamePointers ? m_Context.m_pGamePointers->m_pPlayerProfile : nullptr;
        if (m_Context.Systems().m_pEventManager)
        {
            if (profile && profile->m_uEnergy >= 5)
                CEventManager::SendEvent(m_Context.Systems().m_pEventManager, std::make_unique<CHideEarnEnergyEvent>());
            else
                CEventManager::SendEvent(m_Context.Systems().m_pEventManager, std::make_unique<CShowEarnEnergyEvent>());
            CEventManager::SendEvent(m_Context.Systems().m_pEventManager, std::make_unique<CHideEarnMedallionsEvent>());
        }
        if (profile)
            profile->ProcessPendingSave(m_Context.Systems().m_pFileIO, nullptr);
        break;
    }
    case eMM_LeaveMenu:
        SetCloudScale(1.0f);
        if (m_Context.m_Widgets.m_pDarkOverlay)
        {
            m_Context.m_Widgets.m_pDarkOverlay->m_bVisible = true;
            CTransitionHelper::SetAlphaf_r(m_Context.m_Widgets.m_pDarkOverlay, 0.0f);
        }
        m_Context.m_pSlide->RunMenu(0.0f, 1.0f, 0.2f);
        m_Context.m_pSlide->RunButtons(0.0f, 1.0f, 0.0f, 0.05f);
        break;
    case eMM_LeaveSubMenu:
        SetCloudScale(1.0f);
        if (m_Context.m_Widgets.m_pDarkOverlay)
        {
            m_Context.m_Widgets.m_pDarkOverlay->m_bVisible = true;
            CTransitionHelper::SetAlphaf_r(m_Context.m_Widgets.m_pDarkOverlay, 0.0f);
        }
        m_Context.m_pSlide->RunMenu(0.0f, 1.0f, 0.2f);
        break;
    case eMM_OpenPendingScreen:
        m_Context.m_Screen.m_sHitButton = m_Context.m_Screen.m_sPendingHitButton;
        m_Context.m_Screen.m_sHitButtonArg.clear();
        m_Context.m_Screen.m_sPendingHitButton.clear();
        ActOnHitButton(eMM_InScreen);
        break;
    case eMM_ReturnToMenu:
        SendTitle(true);
        ShowNewDecalMarker();
        SetCloudScale(1.0f);
        m_Context.m_pSlide->RunMenu(1.0f, 0.0f, 0.0f);
        m_Context.m_pSlide->RunButtons(1.0f, 0.0f, 0.45f, 0.05f);
        break;
    case eMM_ReturnToSubMenu:
        SendTitle(true);
        ShowNewDecalMarker();
        SetCloudScale(1.0f);
        m_Context.m_pSlide->RunMenu(1.0f, 0.0f, 0.0f);
        break;
    case eMM_ReturnToPendingSubMenu:
        m_Context.m_Screen.m_sHitButton = m_Context.m_Screen.m_sPendingHitButton;
        m_Context.m_Screen.m_sHitButtonArg.clear();
        m_Context.m_Screen.m_sPendingHitButton.clear();
        ShowNewDecalMarker();
        SetCloudScale(1.0f);
        m_Context.m_pSlide->RunMenu(1.0f, 0.0f, 0.0f);
        m_Context.m_pSlide->RunButtons(1.0f, 1.0f, 0.45f, 0.05f);
        break;
    default:
        break;
    }
}

void CMainMenuStates::ForceState(EMainMenuState state)
{
    m_Context.m_eState = state;
    if (m_Context.Systems().m_pInput)
        m_Context.Systems().m_pInput->ResetInput();
    const float h = static_cast<float>(LayoutH());
    const float w = static_cast<float>(LayoutW());
    auto settle = [this](bool dropped, float h)
    {
        if (m_Context.m_Widgets.m_pDarkOverlay)
        {
            m_Context.m_Widgets.m_pDarkOverlay->m_bVisible = dropped;
            CTransitionHelper::SetAlphaf_r(m_Context.m_Widgets.m_pDarkOverlay, dropped ? 1.0f : 0.0f);
        }
        if (m_Context.m_Widgets.m_pInfoBar)
            CTransitionHelper::SetAlphaf_r(m_Context.m_Widgets.m_pInfoBar, dropped ? 0.0f : 1.0f);
        if (m_Context.m_Widgets.m_pBackgroundRoot)
            m_Context.m_Widgets.m_pBackgroundRoot->SetY(dropped ? h - 10.0f : 0.0f);
        if (m_Context.m_Widgets.m_pFadeQuad)
        {
            m_Context.m_Widgets.m_pFadeQuad->SetColourf(0.0f, 0.0f, 0.0f, 0.0f, 4);
            m_Context.m_Widgets.m_pFadeQuad->m_bVisible = false;
        }
    };
    auto placeButtonsOut = [this, w]() { m_Context.m_pSlide->PlaceButtonsAt(w + 23.0f); };
    CAnimationSystem* animation =
        m_Context.m_Widgets.m_pForeground ? m_Context.m_Widgets.m_pForeground->GetAnimationSystem() : nullptr;
    switch (state)
    {
    case eMM_InScreen:
    case eMM_OpenPendingScreen:
        settle(true, h);
        if (animation)
            animation->SetTime(animation->GetLength() - 0.0001f, true);
        if (state == eMM_InScreen)
        {
            placeButtonsOut();
            SetEdgeLayersAtRest();
        }
        break;
    case eMM_SubMenu:
    case eMM_TitleIntro:
        settle(false, h);
        if (animation)
        {
            animation->SetTime(0.0f, true);
            animation->PlayTill(animation->GetLength() - 0.0001f);
        }
        placeButtonsOut();
        if (state == eMM_SubMenu)
        {
            m_Context.m_pSlide->RunButtons(1.0f, 1.0f, 0.0f, 0.0f);
        }
        break;
    default:
        break;
    }
}

void CMainMenuStates::ActOnHitButton(EMainMenuState nextState)
{
    // A copy: the openers may rename the hit button.
    const std::string hit = m_Context.m_Screen.m_sHitButton;
    const CMainMenuAreas::SOutcome outcome = m_Context.m_pAreas->Open(hit);

    // After the area.
    m_Context.m_Screen.m_pPendingScreenData.reset();
    if ((m_Context.m_eState == eMM_ReturnToSubMenu || m_Context.m_eState == eMM_ReturnToPendingSubMenu) &&
        m_Context.m_Widgets.m_pDarkOverlay)
        m_Context.m_Widgets.m_pDarkOverlay->m_bVisible = false;
    if (!outcome.bTutorialStarted && nextState == eMM_InScreen)
    {
        LOG_ERROR("The tutorial match could not start: the menu comes back");
        nextState = eMM_ReturnToMenu;
    }
    ChangeState(nextState);
    if (!outcome.bKeepHitButton)
    {
        m_Context.m_Screen.m_sHitButton.clear();
        m_Context.m_Screen.m_sHitButtonArg.clear();
    }
}

void CMainMenuStates::PlaceMainButtons(bool edges, bool quitAlways)
{
    if (!m_Context.Systems().m_pTransitions)
        return;
    const float w = static_cast<float>(LayoutW());
    const float h = static_cast<float>(LayoutH());
    m_Context.m_pSlide->PlaceButtons();
    if (!edges || !m_Context.m_pSlide->HasButtons())
        return;
    const float u = m_Context.m_pSlide->LastButtonValue();
    if (m_Context.m_Widgets.m_pBottomLayer)
        m_Context.m_Widgets.m_pBottomLayer->SetY(MATHS::lerp(0.0f, h, u));
    for (int i : {0, 1})
    {
        if (m_Context.m_Widgets.m_apSideLayers[i])
            m_Context.m_Widgets.m_apSideLayers[i]->SetX(MATHS::lerp(0.0f, -w, u));
    }
    // Layers 2 to 4 carry the daily spin, the clans and the boards; 5, the hall of fame's, follows
    // the tournaments menu instead (PlaceHallOfFameLayer), so the two buttons at the same corner
    // never show together.
    for (int i : {2, 3, 4})
    {
        if (m_Context.m_Widgets.m_apSideLayers[i])
            m_Context.m_Widgets.m_apSideLayers[i]->SetXY(MATHS::lerp(0.0f, w, u), 0.0f);
    }
    if (m_Context.m_Widgets.m_pQuitLayer &&
        (quitAlways || m_Context.m_Widgets.m_pQuitLayer->GetX() != MATHS::lerp(0.0f, -w, u)))
        m_Context.m_Widgets.m_pQuitLayer->SetX(MATHS::lerp(0.0f, -w, u));
}

void CMainMenuStates::PlaceHallOfFameLayer()
{
    // The hall of fame opens inside the tournaments menu: its button is in view only while that
    // sub-menu is up, where a press has somewhere to go.
    CBasePositionableObject* layer = m_Context.m_Widgets.m_apSideLayers[5];
    if (!layer)
        return;
    const bool shown =
        m_Context.m_eState == eMM_SubMenu && m_Context.m_Screen.GetScreenRecursive("TournamentsMenuScreen") != nullptr;
    layer->SetXY(shown ? 0.0f : static_cast<float>(LayoutW()), 0.0f);
}

void CMainMenuStates::PlaceMenuDrop()
{
    if (!m_Context.Systems().m_pTransitions)
        return;
    const float v = m_Context.m_pSlide->MenuValue();
    if (m_Context.m_Widgets.m_pBackgroundRoot)
        m_Context.m_Widgets.m_pBackgroundRoot->SetY(MATHS::lerp(0.0f, static_cast<float>(LayoutH()) - 10.0f, v));
    if (m_Context.m_Widgets.m_pDarkOverlay)
        CTransitionHelper::SetAlphaf_r(m_Context.m_Widgets.m_pDarkOverlay, MATHS::clamp(v, 0.0f, 1.0f));
    if (m_Context.m_Widgets.m_pInfoBar)
        CTransitionHelper::SetAlphaf_r(m_Context.m_Widgets.m_pInfoBar, 1.0f - MATHS::clamp(20.0f * v, 0.0f, 1.0f));
}

void CMainMenuStates::SetEdgeLayersAtRest()
{
    if (m_Context.m_Widgets.m_pBottomLayer)
        m_Context.m_Widgets.m_pBottomLayer->SetY(0.0f);
    for (int i : {0, 1, 2, 3, 4})
    {
        if (m_Context.m_Widgets.m_apSideLayers[i])
            m_Context.m_Widgets.m_apSideLayers[i]->SetXY(0.0f, 0.0f);
    }
    if (m_Context.m_Widgets.m_pQuitLayer)
        m_Context.m_Widgets.m_pQuitLayer->SetX(0.0f);
}

void CMainMenuStates::SetEdgeLayersOutOfView()
{
    const float w = static_cast<float>(LayoutW());
    if (m_Context.m_Widgets.m_pBottomLayer)
        m_Context.m_Widgets.m_pBottomLayer->SetY(static_cast<float>(LayoutH()));
    for (int i : {0, 1})
    {
        if (m_Context.m_Widgets.m_apSideLayers[i])
            m_Context.m_Widgets.m_apSideLayers[i]->SetX(-w);
    }
    for (int i : {2, 3, 4, 5})
    {
        if (m_Context.m_Widgets.m_apSideLayers[i])
            m_Context.m_Widgets.m_apSideLayers[i]->SetX(w);
    }
    if (m_Context.m_Widgets.m_pQuitLayer)
        m_Context.m_Widgets.m_pQuitLayer->SetX(-w);
}

void CMainMenuStates::ShowNewDecalMarker()
{
    const CPlayerProfileV1* profile = m_Context.m_pGamePointers ? m_Context.m_pGamePointers->m_pPlayerProfile : nullptr;
    if (m_Context.m_Widgets.m_pPowersTowersNewDecal)
        m_Context.m_Widgets.m_pPowersTowersNewDecal->m_bVisible = profile && profile->NewDecals;
}

void CMainMenuStates::SetCloudScale(float scale)
{
    m_Context.m_pClouds->SetScale(scale);
}

void CMainMenuStates::SendTitle(bool show)
{
    if (!m_Context.Systems().m_pEventManager)
        return;
    if (show)
        CEventManager::SendEvent(m_Context.Systems().m_pEventManager, std::make_unique<CShowTitleEvent>());
    else
        CEventManager::SendEvent(m_Context.Systems().m_pEventManager, std::make_unique<CHideTitleEvent>());
}

void CMainMenuStates::SendProfileError(int32_t sessionState) const
{
    static const char* const kStateNames[] = {"BRSessionStateOpening",     "BRSessionStateOpen",
                                              "BRSessionStateOpenNewUser", "BRSessionStateNoChange",
                                              "BRSessionStateSwitched",    "BRSessionStateSwitchedNewUser",
                                              "BRSessionStateClosed",      "BRSessionStateClosedLoginFailed"};
    const char* name = sessionState >= 0 && sessionState < 8 ? kStateNames[sessionState] : "";
    const CPlayerProfileV1* profile = m_Context.m_pGamePointers ? m_Context.m_pGamePointers->m_pPlayerProfile : nullptr;
    REZodedudadData data("profileError");
    data.AddPair("type", std::string("clearedSave"));
    data.AddPair("stage", std::string("MainMenu::Process"));
    data.AddPair("reason", StringHelper::Format("Unexpected BR Session State: %s", name));
    data.AddPair("filename", profile ? profile->GetSaveFileName() : std::string());
    data.AddPair("directory", profile ? profile->Directory : std::string());
    REZodedudad::Instance()->SendDataEvent(data, true, AnalyticsEventGroups::Account, 2);
}
