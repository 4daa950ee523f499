#include "Game/Screens/Generic/Menu/MainMenuScreen.h"
#include "Game/Screens/Generic/Menu/MainMenuNavigation.h"
#include "Game/Screens/Generic/Menu/MainMenuReactions.h"
#include "Game/Screens/Generic/Menu/MainMenuSignIn.h"
#include "Game/Screens/Generic/Menu/MainMenuStates.h"
#include "Game/Screens/Generic/Menu/MainMenuBuilder.h"
#include "Game/Screens/Generic/Menu/MainMenuInviteGate.h"
#include "Game/Objects/Matchmaking/MatchmakingManager.h"
#include "Game/Objects/UserInterface/SpriteButtonFromTexture.h"
#include "Game/Screens/ScreenAnchors.h"
#include "Game/Screens/Generic/Menu/MainMenuSideButtons.h"
#include "Game/Screens/Generic/Menu/MainMenuCloudButton.h"
#include "Game/Screens/Generic/Menu/MainMenuChallengeButton.h"
#include "Game/Screens/Generic/Menu/MainMenuUploadWaiter.h"
#include "Game/Screens/Generic/Menu/MainMenuVideoPrompt.h"
#include "Game/Objects/Matchmaking/PrivateMatchInvite.h"
#include "Game/Objects/Matchmaking/MatchmakingBlueprint.h"
#include "Game/Factories/RoomDataList.h"
#include "Framework/NewFramework/Math/Maths.h"

#include <algorithm>
#include <ctime>
#include <memory>
#include <string>

#include "Framework/NewFramework/BaseApplication/App.h"
#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/BaseApplication/ScreenManager.h"
#include "Framework/NewFramework/Debug/LogBuffer.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Graphics/Fonts/FontManager.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/ColouredQuad.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSpriteButton.h"
#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Framework/NewFramework/Graphics/Objects/SpriteChangeButton.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Graphics/Sprites/AnimationSystem.h"
#include "Framework/NewFramework/IO/Input.h"
#include "Framework/NewFramework/Math/Maths.h"
#include "Framework/NewFramework/Math/Transitions/TransitionHelper.h"
#include "Framework/NewFramework/Math/Transitions/Transitions.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Game/Objects/Profile/Ladder/LadderSettings.h"
#include "Framework/NewFramework/Networking/BRAPI/BRSession.h"
#include "Framework/NewFramework/Networking/BRAPI/Impl/BRSKUSettings.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"
#include "Framework/NewFramework/Analytics/REZodedudad.h"
#include "Framework/NewFramework/Analytics/REZodedudadData.h"
#include "Framework/NewFramework/Platform/WebPopupInterface.h"
#include "Framework/NewFramework/Utilities/RichPresence/RichPresence.h"
#include "Game/Advertising/AdHandler.h"
#include "Game/Advertising/RewardedAdPopup.h"
#include "Game/Managers/GiftingManager.h"
#include "Game/Objects/Tournaments/TournamentRequests.h"
#include "Game/Objects/Tournaments/SeasonData.h"
#include "Game/Objects/Tournaments/TournamentOpenManager.h"
#include "Game/Objects/Tournaments/TournamentService.h"
#include "Game/Screens/Generic/Menu/ChallengePopUp.h"
#include "Game/Screens/Generic/Menu/EveryplayPopup.h"
#include "Game/Screens/Generic/Menu/Guilds/GuildInfoSubScreen.h"
#include "Game/Settings/TournamentSettings.h"
#include "Game/Events/RequestSaveEvent.h"
#include "Game/Kesh5Game.h"
#include "Game/Objects/Profile/ProfileSettings.h"
#include "Game/Factories/BattleCardDataList.h"
#include "Game/Factories/RoomDataList.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Managers/PremiumItemsManager.h"
#include "Game/Application/Startup/MainMenuLinearTasks.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/Profile/PlayerStatsAvatar.h"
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
#include "Game/Screens/Generic/Menu/MainMenuPopupQueue.h"
#include "Game/Screens/Generic/Menu/MainMenuStartup.h"
#include "Game/Screens/Generic/Menu/MainMenuChallengeButton.h"
#include "Game/Screens/Generic/Menu/MainMenuClouds.h"
#include "Game/Screens/Generic/Menu/MainMenuUploadWaiter.h"
#include "Game/Screens/Generic/Menu/MainMenuVideoPrompt.h"
#include "Game/Screens/Generic/Menu/MainMenuWeeklyRewards.h"
#include "Game/Screens/Generic/Menu/MainMenuSubScreen.h"
#include "Game/Screens/Generic/Menu/MenuScreenData.h"
#include "Game/Screens/Generic/Menu/Account/MenuCloudSaveReactions.h"
#include "Game/Screens/Generic/Menu/Store/StoreScreen.h"
#include "Game/Screens/Generic/Menu/Store/TowersShopScreen.h"
#include "Game/Screens/Generic/Menu/Store/DecalShopScreen.h"
#include "Game/Screens/Generic/Menu/BattleCards/BattleCardDeckScreen.h"
#include "Game/Screens/Generic/Menu/Tournaments/TournamentScreenData.h"
#include "Game/Screens/ScreenAnchors.h"
#include "Game/Screens/Screens.h"

namespace
{
const char* const kMenuFolder = "Assets/JSON/UILayout/Main Menu/";

// The popups and blocking screens whose presence keeps the menu's own popups back; held as the
// strings the screen tree is searched by, as it is searched every frame.
const std::string kBlockingPopups[] = {
    "BRLoginInputBlockingScreen",
    "InputBlockScreen",
    "ConfirmationScreen",
    "AlertScreen",
    "EventsPanelPopup",
    "PlayerStatsScreen",
    "CrossPromoPopUp",
    "SaveDataScreen",
    "SignInPopup",
    "LinkAccountPopup",
    "AchievementScreen",
    "PrivateGameInviteReceivedScreen",
    "LeaderboardRewardScreen",
    "GuildWarChestRewardScreen",
    "AlreadyOnlineScreen",
    "BadgeDebugScreen",
};

using MainMenuPlacing::HalfExtent;
using MainMenuPlacing::HalfH;
using MainMenuPlacing::HalfW;
using MainMenuPlacing::kLabelFont;
using MainMenuPlacing::kSmallFont;
using MainMenuPlacing::LayoutH;
using MainMenuPlacing::LayoutW;
using MainMenuPlacing::PlaceAt;

BRSessionState SessionState()
{
    BRManager* manager = BRManager::GetManager();
    BRSession* session = manager ? manager->GetSessionModule() : nullptr;
    return session ? session->GetState() : BRSessionStateClosed;
}

} // namespace

CMainMenuScreen::CMainMenuScreen(CGameSystemPointers* pointers)
    : CQuibsBaseScreen("MainMenuScreen", pointers), m_Context(*this, pointers, m_Widgets),
      m_pButtons(std::make_unique<CMainMenuButtons>(m_Context)),
      m_pWeeklyRewards(std::make_unique<CMainMenuWeeklyRewards>(m_Context)),
      m_pChallenge(std::make_unique<CMainMenuChallengeButton>(m_Context)),
      m_pNotifications(std::make_unique<CMainMenuNotifications>(m_Context)),
      m_pNavigation(std::make_unique<CMainMenuNavigation>(m_Context)),
      m_pSignIn(std::make_unique<CMainMenuSignIn>(m_Context)),
      m_pReactions(std::make_unique<CMainMenuReactions>(m_Context)),
      m_pStates(std::make_unique<CMainMenuStates>(m_Context))
{
    // What the player's friends see while the menu is up.
    RichPresence::PresenceInfo presence;
    presence.details = "In the Main Menu";
    presence.state = "Ready to play!";
    presence.largeImage = "keshb-cover";
    presence.largeText = "Kesh Vornix";
    RichPresence::Instance()->SetPresence(presence);
}

CMainMenuScreen::~CMainMenuScreen()
{
    m_Widgets.m_Root.DeleteChildren();
    m_Widgets.m_pDailySpinGroup->DeleteChildren();
    m_Widgets.m_pClansGroup->DeleteChildren();
}

// --- Building ---

void CMainMenuScreen::Init(IScreenData* data)
{
    // The screen, and the record it was opened with.
    CQuibsBaseScreen::Init(data);
    ListenForInvites(m_pGamePointers);
    auto* record = ReceivedData(data);
    m_Context.m_bOpenedWithData = record != nullptr;
    if (record)
    {
        m_Context.m_pStartup->StartContextSwitch(record->m_pTask);
    }

    // Assets. The cloud button at the bottom left writes in "vudadure_30_grey_stroke": without it
    // held here its text is drawn from whatever texture is bound.
    for (const char* font : {"vudadure_30_yellow_grey_stroke", "vudadure_24", "vudadure_36", "vudadure_24_black_stroke",
                             "vudadure_30_black_stroke", "vudadure_20_black_stroke", "vudadure_30_grey_stroke"})
        StartUsingAsset(CAssetBag::ASSET_FONT, font);
    for (const char* sheet :
         {"shared_sheet", "main_menu", "lobby_screen", "starter_pack_sheet", "championship", "br_open_badges"})
        StartUsingAsset(CAssetBag::ASSET_TEXTURE, sheet);
    if (const TournamentSeason::CSeasonData* season = m_Context.OpenSeason())
        StartUsingAsset(CAssetBag::ASSET_TEXTURE, season->GetThemeTexture());

    // Subscriptions.
    if (m_pEventManager)
    {
        CObserver<COpenMenuPopupEvent>::Subscribe(m_pEventManager);
        CObserver<CDiscardMenuPopupsEvent>::Subscribe(m_pEventManager);
        CObserver<CSimulateMenuButtonPressEvent>::Subscribe(m_pEventManager);
        CObserver<DisplaySpinnerStatusTextEvent>::Subscribe(m_pEventManager);
        CObserver<CEnergyUpdated>::Subscribe(m_pEventManager);
        CObserver<CRequestSaveEvent>::Subscribe(m_pEventManager);
        m_pCloudSaveReactions = std::make_unique<CMenuCloudSaveReactions>(
            m_pGamePointers, this, [this] { UpdateCloudConnectButton(); }, [this] { m_Context.HideUploadWaiter(); });
        CObserver<ProfileUploadCompleted>::Subscribe(m_pEventManager);
        CObserver<LoginCompleted>::Subscribe(m_pEventManager);
        CObserver<DisplayEmailSupportButtonEvent>::Subscribe(m_pEventManager);
        CObserver<CMoveToMainMenuEvent>::Subscribe(m_pEventManager);
        CObserver<ScreenResizedEvent>::Subscribe(m_pEventManager);
        CObserver<PowerXpMultsAllConsumedEvent>::Subscribe(m_pEventManager);
        CObserver<CInitialProfileLoadEvent>::Subscribe(m_pEventManager);
        CObserver<CAdWillNotShow>::Subscribe(m_pEventManager);
        CObserver<CWatchMatchEvent>::Subscribe(m_pEventManager);
        CObserver<Tournament::PendingMatchupEvent>::Subscribe(m_pEventManager);
        CObserver<Tournament::GoToTournamentEvent>::Subscribe(m_pEventManager);
        CObserver<BRSKUSettingsUpdatedEvent>::Subscribe(m_pEventManager);
        CObserver<ChoseServerSave>::Subscribe(m_pEventManager);
        CObserver<COpenClanChatEvent>::Subscribe(m_pEventManager);
        CObserver<CWinsLossesUpdatedEvent>::Subscribe(m_pEventManager);
        CObserver<CSKUFieldUpdatedEvent>::Subscribe(m_pEventManager);
        CObserver<CNewsSeen>::Subscribe(m_pEventManager);
        CObserver<CDrawWebPopup>::Subscribe(m_pEventManager);
        CObserver<CNewItemsNotificationUpdated>::Subscribe(m_pEventManager);
    }

    // The scene.
    CMainMenuBuilder builder(m_Context);
    builder.BuildBackground();
    const CGlobalVariables* display = CGlobalVariables::Instance();
    const float visibleW = static_cast<float>(std::max(LayoutW(), display->fullWidth.load()));
    const float wide = static_cast<float>(LayoutH()) * display->layoutAspectRatio;
    const float barWidth = wide > visibleW ? wide : visibleW;
    builder.BuildBottomBar(barWidth);
    builder.BuildMainButtons();

    // The fade from black and the menu's own tween.
    m_Widgets.m_pFadeQuad = new CColouredQuad(CVec2(HalfW(), HalfH()), CVec2(barWidth, static_cast<float>(LayoutH())));
    m_Widgets.m_pFadeQuad->SetColour(0, 0, 0, 255, 4);
    m_Widgets.m_pFadeQuad->SetParent(&m_Widgets.m_Root);
    m_Context.m_fFadeTimer = 0.0f;
    m_Context.m_pSlide->MakeMenuTween();

    // The holders wait off-screen for their slide-in.
    m_Context.m_pSlide->PlaceButtonsAt(static_cast<float>(LayoutW()) + 25.0f);

    // The title overlay, then the record's screen and state.
    m_Context.OpenChildScreen("TitleOverlayScreen", nullptr);
    if (GetScreen("TitleOverlayScreen"))
        GetScreen("TitleOverlayScreen")->SetDepth(-3.0f);
    m_Context.OpenChildScreenAt("PlayerStatsOverlayScreen", -5.0f);
    if (record)
    {
        if (!record->m_sScreenName.empty())
        {
            m_Context.m_pOpenedScreenData.reset(record->m_pScreenData);
            record->m_pScreenData = nullptr;
            if (auto* select = dynamic_cast<SSelectPlayScreenData*>(m_Context.m_pOpenedScreenData.get()))
                m_bPrivateMatch = select->bPrivateMatch;
            m_Context.OpenChildScreen(record->m_sScreenName, m_Context.m_pOpenedScreenData.get());
        }
        ForceState(static_cast<eState>(record->m_eState));
    }

    // Quit and side buttons.
    m_Context.m_pSideButtons->Build(m_Widgets.m_pQuitLayer, m_Widgets.m_apSideLayers);

    // The loaded screen owns its data (what the record held was taken above).
    delete data;
}

SCompoundSprite* CMainMenuScreen::LoadMainButtonCompound(const std::string& name, bool left)
{
    if (!m_pTextureManager)
        return nullptr;
    SCompoundSprite* compound = nullptr;
    // The open season dresses the tournaments button in its theme, when the theme has the pair.
    const TournamentSeason::CSeasonData* season = name == "Tournaments" ? m_Context.OpenSeason() : nullptr;
    if (season && !season->GetThemeAssetsPath().empty())
        compound =
            m_pTextureManager->LoadCompound(season->GetThemeAssetsPath() + "UI/",
                                            left ? "br_open_button_left.json" : "br_open_button_right.json", false);
    if (name == "PowersTowersQuibsMenu")
        compound = m_pTextureManager->LoadCompound(kMenuFolder,
                                                   left ? "arena_button_left.json" : "arena_button_right.json", false);
    if (!compound)
        compound = m_pTextureManager->LoadCompound(
            kMenuFolder, left ? "main_menu_button_left.json" : "main_menu_button_right.json", true);
    return compound;
}

void CMainMenuScreen::SetLeaderboardsTime(const std::string& text)
{
    m_Context.m_pSideButtons->SetLeaderboardsTime(text);
}

CTextObject* CMainMenuScreen::GetLeaderboardsTimeText() const
{
    return m_Context.m_pSideButtons->GetNodes().pLeaderboardsTime;
}

CSpriteChangeButton* CMainMenuScreen::GetEventsPanelButton() const
{
    return m_Context.m_pSideButtons->GetNodes().pEventsPanel;
}

CSpriteChangeButton* CMainMenuScreen::GetHallOfFameButton() const
{
    return m_Context.m_pSideButtons->GetNodes().pHallOfFame;
}

CCompoundSpriteButton* CMainMenuScreen::GetDailySpinButton() const
{
    return m_Context.m_pSideButtons->GetNodes().pDailySpin;
}

CCompoundSprite* CMainMenuScreen::GetNewsNotification() const
{
    return m_Context.m_pSideButtons->GetNodes().pNewsMarker;
}

void CMainMenuScreen::SetCrossPromoLink(const std::string& link)
{
    m_Context.m_pSideButtons->SetCrossPromoLink(link);
}

void CMainMenuScreen::UpdateCloudConnectButton()
{
    m_Context.m_pCloudButton->Update(m_Widgets.m_pBottomLayer);
}

CSpriteChangeButton* CMainMenuScreen::GetCloudConnectButton() const
{
    return m_Context.m_pCloudButton->GetButton();
}

// --- Screen passes ---

void CMainMenuScreen::Uninit()
{
    ListenForInvites(nullptr);
    CQuibsBaseScreen::Uninit();
    m_Widgets.m_Root.DeleteChildren();
    m_Context.m_pSlide->Release();
    m_Context.m_pClouds->Clear();
    m_Widgets.Forget();
    m_Context.m_pSideButtons->Forget();
    m_Context.m_pCloudButton->Forget();
    m_Context.m_pUploadWaiter->Forget();
    m_Context.m_pPressedButton = nullptr;
    // What the menu held for the screens it opened and the popups it queued goes with it.
    m_Context.m_pPopups->Clear();
    m_Context.m_pOpenedScreenData.reset();
    m_pPendingScreenData.reset();
    m_sPendingHitButton.clear();
    m_Context.m_pStartup->Reset();
    m_Context.m_pWebPopup.reset();
    m_Context.m_bWebPopupOpen = false;
    m_pChallenge->Forget();
    m_pWeeklyRewards->Reset();
}

void CMainMenuScreen::Draw()
{
    m_Widgets.m_Root.Draw(true);
    m_Widgets.m_pDailySpinGroup->Draw(true);
    m_Widgets.m_pClansGroup->Draw(true);
}

void CMainMenuScreen::Input(const SGameTime& time)
{
    if (m_Context.m_pPressedButton)
        return;
    if (m_Context.m_eState == eMM_SubMenu || m_Context.m_eState == eMM_Idle)
    {
        if (!GetScreenRecursive("ConfirmationScreen"))
            InputAll(time);
        return;
    }
    if (m_Context.m_eState != eMM_StartupTasks)
        return;
    if (CSpriteChangeButton* quit = m_Context.m_pSideButtons->GetNodes().pQuit)
        quit->Input(time);
    if (m_Widgets.m_pEmailSupportButton)
        m_Widgets.m_pEmailSupportButton->Input(time);
}

bool CMainMenuScreen::HasCompletedLoading()
{
    return m_Context.m_pStartup->HasCompletedContextSwitch();
}

void CMainMenuScreen::Process(const SGameTime& time)
{
    // The scene and the clouds.
    m_Context.m_fFrameSeconds = time.fDeltaTime;
    m_Widgets.m_Root.Process_r(time);
    ProcessClouds(time.fDeltaTime);

    // Purchases that were queued, once the menu is past its start-up with a valid profile.
    const CPlayerProfileV1* profile = m_pGamePointers ? m_pGamePointers->m_pPlayerProfile : nullptr;
    if (m_Context.m_eState >= eMM_TitleIntro && profile && profile->IsValid())
    {
        if (auto* game = dynamic_cast<CKesh5Game*>(m_pApp))
            game->ProcessQueuedPurchases();
    }

    // The state's step.
    m_pStates->ProcessState(time.fDeltaTime);
    m_pStates->PlaceHallOfFameLayer();
    ProcessFirstUpload();
    if (m_pCloudSaveReactions)
        m_pCloudSaveReactions->Process();

    // The match network queue, once real-time networking has started: the screens the menu and
    // its parent load afterwards copy it from them.
    if (m_pGamePointers)
    {
        m_pNetworkQueue = m_pGamePointers->m_pNetworkQueue;
        if (GetParent())
            GetParent()->m_pNetworkQueue = m_pNetworkQueue;
    }

    // What waits for the first upload after a login runs only from a settled menu.
    if ((m_Context.m_eState == eMM_SubMenu || m_Context.m_eState == eMM_Idle) && !m_Context.m_bSawChoseServerSave)
    {
        if (auto* game = dynamic_cast<CKesh5Game*>(m_pApp))
            game->ProcessLoginHelper();
    }

    // The popup queue.
    if (m_Context.m_eState == eMM_SubMenu || m_Context.m_eState == eMM_Idle ||
        (GetParent() && GetParent()->GetScreenRecursive("RoomSelectScreen")))
        ProcessPopupQueue();
    ProcessBackupNotification();
    ProcessInvites();

    // The gift inbox, past the start-up with an open session.
    if (m_Context.m_eState >= eMM_TitleIntro && SessionState() == BRSessionStateOpen)
    {
        if (m_pGamePointers && m_pGamePointers->m_pGiftingManager)
            m_pGamePointers->m_pGiftingManager->Process(time);
        m_Context.m_pGifts->ProcessInbox(GetPopupsOpen());
    }

    // The news and challenge buttons follow the news and the live challenge in every state: the
    // challenge's countdown stays in view over a sub-menu.
    UpdateEventPanelButton();
    UpdateChallengeButton();
    m_Context.m_pSideButtons->RefreshDailySpin();

    // The change-log page: once it is down, its blocking screen goes with it.
    CBaseScreen* parent = GetParent() ? GetParent() : this;
    if (m_Context.m_bWebPopupOpen && m_Context.m_pWebPopup && !m_Context.m_pWebPopup->IsVisible())
    {
        m_Context.m_bWebPopupOpen = false;
        if (CBaseScreen* blocking = parent->GetScreenRecursive("BRLoginInputBlockingScreen"))
            parent->Unload(blocking);
        m_Context.m_pWebPopup.reset();
    }
    if (m_Context.m_pWebPopup && m_pEventManager)
        m_pEventManager->QueueEvent(std::make_unique<CDrawWebPopup>());
}

void CMainMenuScreen::ProcessClouds(float deltaSeconds)
{
    m_Context.m_pClouds->Process(deltaSeconds);
}

void CMainMenuScreen::ProcessPopupQueue()
{
    if (!m_Context.m_pPopups->GetOpenName().empty())
        GetPopupsOpen();
    if (m_Context.m_pPopups->IsEmpty() || m_Context.m_pPressedButton || GetPopupsOpen())
        return;
    COpenMenuPopupEvent request = m_Context.m_pPopups->TakeFront();
    CBaseScreen* parent = GetParent() ? GetParent() : this;
    CQuibsBaseScreen* screen =
        GetScreenForParadigm(request.sScreenName, CGlobalVariables::Instance()->uiParadigm, m_pGamePointers);
    if (!screen)
        return; // logged by the registry
    m_Context.m_pPopups->SetOpen(request.sScreenName, request.pScreenData);
    parent->Load(screen, m_Context.m_pPopups->GetOpenData(), static_cast<float>(request.iDepth), 0);
}

// --- States ---

bool CMainMenuScreen::StartTutorial(CGameSystemPointers* pointers)
{
    CPlayerProfileV1* profile = pointers ? pointers->m_pPlayerProfile : nullptr;
    if (profile)
    {
        // Bit 27 and above stay: they record that the tutorial was played.
        profile->TipsSeen &= ~0x07FFFFFF;
        profile->Save(pointers->m_pFileIO, nullptr);
    }
    CRoomDataList* rooms = pointers ? pointers->m_pRoomDataList : nullptr;
    const RoomInfo* room = rooms ? rooms->GetRoomByName("Tutorial") : nullptr;
    if (!room)
        return false;
    start_local_game(*pointers, *room);
    return true;
}

bool CMainMenuScreen::StartCardBattleTutorial(CGameSystemPointers& pointers)
{
    CRoomDataList* rooms = pointers.m_pRoomDataList;
    const RoomInfo* room = rooms ? rooms->GetRoomByName("CardBattleTutorial") : nullptr;
    if (!room)
        return false;
    start_local_game(pointers, *room);
    return true;
}

// --- Buttons ---

void CMainMenuScreen::ButtonPressed(CBaseButton* button, SButtonCB& /*cb*/)
{
    if (!button)
        return;
    if (auto* flashing = dynamic_cast<CFlashingButton*>(button); flashing && m_Context.m_eState == eMM_Idle)
    {
        m_Context.m_pPressedButton = flashing;
        return;
    }
    HandleButton(button->GetName(), "");
}

void CMainMenuScreen::HandleButton(const std::string& name, const std::string& argument)
{
    m_pButtons->Handle(name, argument);
}

const CMainMenuScreen::SMainButtonInfo* CMainMenuScreen::GetMainButtonInfo(const std::string& name) const
{
    for (const SMainButtonInfo& info : m_Widgets.m_MainButtonInfos)
    {
        if (info.sName == name)
            return &info;
    }
    return nullptr;
}

bool CMainMenuScreen::HandleBackButton()
{
    if ((m_Context.m_eState != eMM_StartupTasks && m_Context.m_eState != eMM_Idle) || m_Context.m_pPressedButton ||
        GetPopupsOpen())
        return false;
    auto data = std::make_shared<SConfirmationScreenData>(this, nullptr, "Quit Kesh Vornix",
                                                          "Are you sure you want to leave the game?");
    data->buttonNameSuffix = "Quit";
    CQuibsBaseScreen* confirm =
        GetScreenForParadigm("ConfirmationScreen", CGlobalVariables::Instance()->uiParadigm, m_pGamePointers);
    if (!confirm)
        return false;
    m_Context.m_pPopups->KeepOpenData(data);
    Load(confirm, data.get(), -10.0f, 0);
    if (m_pInput)
        m_pInput->ResetInput();
    return true;
}

// --- Popups ---

bool CMainMenuScreen::GetPopupsOpen()
{
    CBaseScreen* root = m_pScreenManager ? static_cast<CBaseScreen*>(m_pScreenManager) : this;
    // A popup that asked to close no longer counts.
    auto isOpen = [root](const std::string& name)
    {
        CBaseScreen* screen = root->GetScreenRecursive(name);
        return screen && screen->GetState() != SCREEN_UNLOAD_REQUESTED;
    };
    for (const std::string& name : kBlockingPopups)
    {
        if (isOpen(name))
            return true;
    }
    if (!m_Context.m_pPopups->GetOpenName().empty() && isOpen(m_Context.m_pPopups->GetOpenName()))
        return true;
    m_Context.m_pPopups->ClearOpen();
    return false;
}

bool CMainMenuScreen::IsPopupQueued(const std::string& name) const
{
    return m_Context.m_pPopups->IsQueued(name);
}

std::list<COpenMenuPopupEvent> CMainMenuScreen::DiscardPopups(bool includeKept)
{
    return m_Context.m_pPopups->Discard(includeKept);
}

std::list<COpenMenuPopupEvent> CMainMenuScreen::DiscardPopupsOfType(const std::string& name, bool includeKept)
{
    return m_Context.m_pPopups->DiscardOfType(name, includeKept);
}

void CMainMenuScreen::HandleEvent(COpenMenuPopupEvent* event, bool& /*handled*/)
{
    m_Context.m_pPopups->Push(*event);
}

void CMainMenuScreen::HandleEvent(CDiscardMenuPopupsEvent* event, bool& /*handled*/)
{
    // The removed requests free their data as they go.
    if (event->sScreenName.empty())
        DiscardPopups(event->bIncludeKept);
    else
        DiscardPopupsOfType(event->sScreenName, event->bIncludeKept);
}

void CMainMenuScreen::HandleEvent(CSimulateMenuButtonPressEvent* event, bool& /*handled*/)
{
    HandleButton(event->sName, event->sArgument);
}

void CMainMenuScreen::HandleEvent(DisplaySpinnerStatusTextEvent* event, bool& /*handled*/)
{
    if (m_Widgets.m_pSigningInText)
        m_Widgets.m_pSigningInText->SetText(event->sText);
}

// --- Sub-menus ---

void CMainMenuScreen::ReturnToSubMenu(const std::string& subMenu)
{
    if (subMenu.empty())
    {
        ChangeState(eMM_ReturnToMenu);
        return;
    }
    m_sPendingHitButton = subMenu;
    ChangeState(eMM_ReturnToPendingSubMenu);
}

void CMainMenuScreen::GoToShop(std::unique_ptr<IScreenData> data)
{
    if (m_Context.m_eState == eMM_Idle)
    {
        ChangeState(eMM_LeaveMenu);
        m_sHitButton = "Store";
        m_pPendingScreenData = std::move(data);
        return;
    }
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

CBasePositionableObject* CMainMenuScreen::GetSideLayer(int index) const
{
    return index >= 0 && index < 6 ? m_Widgets.m_apSideLayers[index] : nullptr;
}

// --- Helpers ---

// --- Rewards ---

void CMainMenuScreen::ProcessLeaderboards(float deltaSeconds)
{
    m_pWeeklyRewards->ProcessLeaderboards(deltaSeconds);
}

void CMainMenuScreen::ProcessLadders(float deltaSeconds)
{
    m_pWeeklyRewards->ProcessLadders(deltaSeconds);
}

const NLeaderboard::CLeaderboardFetchRewardsTask* CMainMenuScreen::GetRewardTask() const
{
    return m_pWeeklyRewards->GetRewardTask();
}

const NGuild::CFetchDetailedGuildInfoTask* CMainMenuScreen::GetWarChestTask() const
{
    return m_pWeeklyRewards->GetWarChestTask();
}

const NGuild::SGuildInfo& CMainMenuScreen::GetWarChestGuild() const
{
    return m_pWeeklyRewards->GetWarChestGuild();
}

NGuild::EError::Enum CMainMenuScreen::GetWarChestError() const
{
    return m_pWeeklyRewards->GetWarChestError();
}

const std::string& CMainMenuScreen::GetLastRewardedBoardID() const
{
    return m_pWeeklyRewards->GetLastRewardedBoardID();
}

const NLeaderboard::CLeaderboardFetchRewardsTask* CMainMenuScreen::GetLadderTask() const
{
    return m_pWeeklyRewards->GetLadderTask();
}

const std::string& CMainMenuScreen::GetLastRewardedSeasonID() const
{
    return m_pWeeklyRewards->GetLastRewardedSeasonID();
}

// --- The challenge button ---

void CMainMenuScreen::SetupRazeviChallengeEvent()
{
    m_pChallenge->Setup();
}

void CMainMenuScreen::UpdateChallengeButton()
{
    m_pChallenge->Update();
}

void CMainMenuScreen::RemoveChallengeButton()
{
    m_pChallenge->Remove();
}

void CMainMenuScreen::SetChallengeEvent(const CVornixSpecialEvents::BRRazeviChallenge* challenge)
{
    m_pChallenge->SetEvent(challenge);
}

CSpriteChangeButton* CMainMenuScreen::GetChallengeButton() const
{
    return m_pChallenge->GetButton();
}

CTextObject* CMainMenuScreen::GetChallengeTimeText() const
{
    return m_pChallenge->GetTimeText();
}

const CVornixSpecialEvents::BRRazeviChallenge* CMainMenuScreen::GetChallengeEvent() const
{
    return m_pChallenge->GetEvent();
}

std::shared_ptr<const CVornixSpecialEvents::BRRazeviChallenge> CMainMenuScreen::ShareChallengeEvent() const
{
    return m_pChallenge->ShareEvent();
}

CompoundTask* CMainMenuScreen::GetStartupTasks() const
{
    return m_Context.m_pStartup->GetTasks();
}

bool CMainMenuScreen::GetPopupsQueued() const
{
    return !m_Context.m_pPopups->IsEmpty();
}

const std::list<COpenMenuPopupEvent>& CMainMenuScreen::GetPopupQueue() const
{
    return m_Context.m_pPopups->GetQueue();
}

const std::string& CMainMenuScreen::GetOpenPopupName() const
{
    return m_Context.m_pPopups->GetOpenName();
}

// --- Notifications ---

void CMainMenuScreen::RegisterNotifications()
{
    m_pNotifications->Register();
}

void CMainMenuScreen::ProcessPushNotifications(int64_t now)
{
    m_pNotifications->ProcessReceived(now);
}

int64_t CMainMenuScreen::GetNextPushCheck() const
{
    return m_pNotifications->GetNextCheck();
}

void CMainMenuScreen::ProcessInvites()
{
    CBaseScreen& parent = GetParent() ? *GetParent() : *this;
    // A tournament match comes first: no invitation is looked for meanwhile.
    Tournament::CService* tournaments = m_pGamePointers ? m_pGamePointers->m_pTournamentService : nullptr;
    if (tournaments && tournaments->HasPendingOrActiveMatch())
    {
        if (CMatchmakingManager* matchmaking = m_pGamePointers->m_pMatchmakingManager)
            matchmaking->StopCheckingForInvites();
    }
    else if (CMainMenuInviteGate::MayCheckForInvites(parent))
    {
        CheckForInvites(GetName());
    }
    if (CMainMenuInviteGate::IsReadyForInvites(m_Context.m_eState, parent, GetPopupsOpen(), GetPopupsQueued()))
        ReadyForInvites();
}

void CMainMenuScreen::HandlePrivateMatchAcceptedError(const CPrivateMatchInvite& /*invite*/, eInviteError error)
{
    HandlePrivateMatchAcceptedError(error);
}

void CMainMenuScreen::UpdateEventPanelButton()
{
    m_Context.m_pSideButtons->UpdateNews();
}

void CMainMenuScreen::HandleEvent(ChoseServerSave* /*event*/, bool& /*handled*/)
{
    m_Context.m_bSawChoseServerSave = true;
}

void CMainMenuScreen::HandleEvent(COpenClanChatEvent* /*event*/, bool& /*handled*/)
{
    HandleButton("Guilds", "");
}

void CMainMenuScreen::HandleEvent(CWinsLossesUpdatedEvent* /*event*/, bool& /*handled*/)
{
    UpdateCloudConnectButton();
}

void CMainMenuScreen::HandleEvent(CSKUFieldUpdatedEvent* event, bool& /*handled*/)
{
    if (event->m_sField == "events" || event->m_sField == "eventsPanel")
        UpdateEventPanelButton();
}

void CMainMenuScreen::HandleEvent(CNewsSeen* /*event*/, bool& /*handled*/)
{
    UpdateEventPanelButton();
}

void CMainMenuScreen::HandleEvent(CDrawWebPopup* /*event*/, bool& /*handled*/)
{
    if (m_Context.m_pWebPopup)
        m_Context.m_pWebPopup->Update(m_Context.m_fFrameSeconds);
}

void CMainMenuScreen::HandleEvent(CNewItemsNotificationUpdated* /*event*/, bool& /*handled*/)
{
    UpdateTowersQuibsNewItems();
}

void CMainMenuScreen::HandleEvent(BRSKUSettingsUpdatedEvent* /*event*/, bool& /*handled*/)
{
    // The next refresh builds the button again from the new settings.
    RemoveChallengeButton();
}

void CMainMenuScreen::HandleEvent(CWatchMatchEvent* event, bool& handled)
{
    m_pNavigation->HandleEvent(event, handled);
}

void CMainMenuScreen::HandleEvent(Tournament::PendingMatchupEvent* event, bool& handled)
{
    m_pNavigation->HandleEvent(event, handled);
}

void CMainMenuScreen::HandleEvent(Tournament::GoToTournamentEvent* event, bool& handled)
{
    m_pNavigation->HandleEvent(event, handled);
}

bool CMainMenuScreen::ShouldHandlePrivateMatchInvite()
{
    return m_pNavigation->ShouldHandlePrivateMatchInvite();
}

bool CMainMenuScreen::ShouldShowToastNotification()
{
    return m_pNavigation->ShouldShowToastNotification();
}

void CMainMenuScreen::HandlePrivateMatchAccepted(const CPrivateMatchInvite& invite,
                                                 const CMatchmakingBlueprint& blueprint, const RoomInfo& room)
{
    m_pNavigation->HandlePrivateMatchAccepted(invite, blueprint, room);
}

void CMainMenuScreen::HandlePrivateMatchJoined(const std::string& matchID, const CMatchmakingBlueprint& blueprint)
{
    m_pNavigation->HandlePrivateMatchJoined(matchID, blueprint);
}

void CMainMenuScreen::ResetRunFlags()
{
    s_LoginInfoStr.clear();
    s_bStartSessionEventSent = false;
    s_bProfileLoaded = false;
    s_bShowBackupNotification = false;
    s_bBackupNotificationDue = false;
    s_bFirstUploadSeen = false;
    s_bFirstUploadHandled = false;
}

void CMainMenuScreen::HandleEvent(ScreenResizedEvent* /*event*/, bool& /*handled*/)
{
    const CMainMenuSideButtons::SNodes& side = m_Context.m_pSideButtons->GetNodes();
    const std::pair<CBasePositionableObject*, const AnchoredPosition*> corners[] = {
        {side.pEventsPanel, &ScreenAnchors::News},
        {side.pDailySpin, &ScreenAnchors::DailySpin},
        {m_Widgets.m_pChangeLogButton, &ScreenAnchors::ChangeLog},
        {m_Widgets.m_pStoreButton, &ScreenAnchors::Store},
        {m_Widgets.m_pSettingsButton, &ScreenAnchors::Settings},
        {m_Context.m_pCloudButton->GetButton(), &ScreenAnchors::CloudConnect},
        {side.pGuilds, &ScreenAnchors::Guilds},
        {side.pLeaderboards, &ScreenAnchors::Leaderboards},
        {side.pQuit, &ScreenAnchors::Quit},
        {side.pCrossPromo, &ScreenAnchors::CrossPromo},
        {side.pHallOfFame, &ScreenAnchors::OpenHallOfFame},
        {m_pChallenge->GetButton(), &ScreenAnchors::RazeviChallengeButton},
    };
    for (const auto& [button, anchor] : corners)
    {
        if (button)
            button->SetXY(MATHS::roundf(anchor->m_x), MATHS::roundf(anchor->m_y));
    }
}

void CMainMenuScreen::HandleEvent(CAdWillNotShow* /*event*/, bool& /*handled*/)
{
    if (!m_Context.m_pVideoPrompt->IsWaitingForVideo())
        return;
    // The offer still counts as made while the mode opens, so it is not made again on the way.
    ActOnHitButton(eMM_InScreen);
    m_Context.m_pVideoPrompt->Reset();
}

bool CMainMenuScreen::IsWaitingForVideo() const
{
    return m_Context.m_pVideoPrompt->IsWaitingForVideo();
}

CInputBlockScreen* CMainMenuScreen::GetUploadWaiter() const
{
    return m_Context.m_pUploadWaiter->GetScreen();
}

void CMainMenuScreen::HandleEvent(CRequestSaveEvent* event, bool& handled)
{
    m_pSignIn->HandleEvent(event, handled);
}

void CMainMenuScreen::HandleEvent(ProfileUploadCompleted* event, bool& handled)
{
    m_pSignIn->HandleEvent(event, handled);
}

void CMainMenuScreen::HandleEvent(LoginCompleted* event, bool& handled)
{
    m_pSignIn->HandleEvent(event, handled);
}

void CMainMenuScreen::HandleEvent(CInitialProfileLoadEvent* event, bool& handled)
{
    m_pSignIn->HandleEvent(event, handled);
}

void CMainMenuScreen::HandleEvent(CEnergyUpdated* event, bool& handled)
{
    m_pReactions->HandleEvent(event, handled);
}

void CMainMenuScreen::HandleEvent(DisplayEmailSupportButtonEvent* event, bool& handled)
{
    m_pReactions->HandleEvent(event, handled);
}

void CMainMenuScreen::HandleEvent(CMoveToMainMenuEvent* event, bool& handled)
{
    m_pReactions->HandleEvent(event, handled);
}

void CMainMenuScreen::HandleEvent(PowerXpMultsAllConsumedEvent* event, bool& handled)
{
    m_pReactions->HandleEvent(event, handled);
}

void CMainMenuScreen::CloudConnect()
{
    m_pSignIn->CloudConnect();
}

void CMainMenuScreen::SendStartSessionEvent()
{
    m_pSignIn->SendStartSessionEvent();
}

void CMainMenuScreen::ShowBackupNotification()
{
    m_pSignIn->ShowBackupNotification();
}

void CMainMenuScreen::AuthenticateAchievementsOnce()
{
    m_pSignIn->AuthenticateAchievementsOnce();
}

void CMainMenuScreen::SetupWidget()
{
    m_pSignIn->SetupWidget();
}

void CMainMenuScreen::ProcessZelkLoginPrompt()
{
    m_pSignIn->ProcessZelkLoginPrompt();
}

void CMainMenuScreen::ProcessFirstUpload()
{
    m_pSignIn->ProcessFirstUpload();
}

void CMainMenuScreen::ProcessBackupNotification()
{
    m_pSignIn->ProcessBackupNotification();
}

void CMainMenuScreen::UpdateTowersQuibsNewItems()
{
    m_pReactions->UpdateTowersQuibsNewItems();
}

void CMainMenuScreen::HandlePrivateMatchAcceptedError(int error)
{
    m_pReactions->HandlePrivateMatchAcceptedError(error);
}

bool CMainMenuScreen::IsStoreBlockingScreenOpen() const
{
    return m_pReactions->IsStoreBlockingScreenOpen();
}

void CMainMenuScreen::ProcessIAPLinks()
{
    m_pReactions->ProcessIAPLinks();
}

bool CMainMenuScreen::ShowVideoPrompt()
{
    return m_pReactions->ShowVideoPrompt();
}

void CMainMenuScreen::ChangeState(eState state)
{
    m_pStates->ChangeState(state);
}

void CMainMenuScreen::ForceState(eState state)
{
    m_pStates->ForceState(state);
}

void CMainMenuScreen::ActOnHitButton(eState nextState)
{
    m_pStates->ActOnHitButton(nextState);
}

namespace
{
const CScreenRegistration kMainMenuScreenRegistration("MainMenuScreen", MakeScreen<CMainMenuScreen>);
} // namespace
