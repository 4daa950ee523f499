#include "Game/Screens/Generic/Menu/GettingIntoGame/ZelkMatchmakingScreen.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "Framework/NewFramework/Analytics/REZodedudad.h"
#include "Framework/NewFramework/BaseApplication/App.h"
#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Graphics/Fonts/FontManager.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Loc/Loc.h"
#include "Framework/NewFramework/Math/Random/GlobalRandom.h"
#include "Framework/NewFramework/Math/Transitions/Transitions.h"
#include "Framework/NewFramework/Math/Types/AnchoredPosition.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Game/Audio/GameSFXManager.h"
#include "Game/Events/ShowTitleEvent.h"
#include "Game/Factories/LobbyRuleFactory.h"
#include "Game/Factories/RoomDataList.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Application/GlobalGameValues.h"
#include "Game/Kesh5Game.h"
#include "Game/Objects/Matchmaking/MatchmakingBlueprint.h"
#include "Game/Objects/Matchmaking/MatchReadyLobbyInfo.h"
#include "Game/Objects/Matchmaking/MatchmakingManager.h"
#include "Game/Objects/Matchmaking/States/MatchmakingStateIDs.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/UserInterface/FlashingButton.h"
#include "Game/Screens/Generic/Menu/AlertScreen.h"
#include "Game/Screens/Generic/Menu/ConfirmationScreen.h"
#include "Game/Objects/Matchmaking/LobbyDataBuilder.h"
#include "Game/Objects/Matchmaking/LobbyRules.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyScreen.h"
#include "Game/Objects/Matchmaking/LobbyScreenData.h"
#include "Game/Screens/Generic/Menu/MainMenuScreen.h"
#include "Game/Objects/UserInterface/PopupLayouts.h"
#include "Game/Objects/UserInterface/SignInPopupData.h"
#include "Game/Screens/ScreenAnchors.h"
#include "Game/Screens/Screens.h"

namespace
{
constexpr const char* kMatchmakingFont = "vudadure_30_yellow_grey_stroke";
constexpr float kMatchmakingSlideSeconds = 0.25f;

// Splits a version at its dots into numbers; text after the digits of a part is ignored.
std::vector<long long> VersionParts(const std::string& version)
{
    std::vector<long long> parts;
    size_t at = 0;
    while (at <= version.size())
    {
        const size_t dot = version.find('.', at);
        const std::string part = version.substr(at, dot == std::string::npos ? std::string::npos : dot - at);
        parts.push_back(std::strtoll(part.c_str(), nullptr, 10));
        if (dot == std::string::npos)
            break;
        at = dot + 1;
    }
    return parts;
}
} // namespace

// --- Rules ---

CZelkMatchmakingScreen::eMatchType CZelkMatchmakingScreen::DeriveMatchType(const SMatchMakingScreenData& data)
{
    if (data.eGameMode == GM_Training)
        return eTrainingMatch;
    if (data.eGameMode == GM_Sandbox)
        return eSandboxMatch;
    if (data.bPrivateMatch)
        return ePrivateMatch;
    if (data.tournamentData.HasId())
        return eTournamentMatch;
    return eQuickMatch;
}

int CZelkMatchmakingScreen::CompareVersions(const std::string& local, const std::string& remote)
{
    const std::vector<long long> a = VersionParts(local);
    const std::vector<long long> b = VersionParts(remote);
    for (size_t i = 0; i < std::max(a.size(), b.size()); ++i)
    {
        const long long x = i < a.size() ? a[i] : 0;
        const long long y = i < b.size() ? b[i] : 0;
        if (x != y)
            return x < y ? -1 : 1;
    }
    return 0;
}

CZelkMatchmakingScreen::eErrorAlertReason CZelkMatchmakingScreen::GetErrorForFailure(eFailure failure, eMatchType type,
                                                                                     const std::string& localVersion,
                                                                                     const std::string& remoteVersion)
{
    if (type == eQuickMatch)
        return eNoMatchFound;
    if (type != ePrivateMatch)
        return ePreparationError;
    switch (failure)
    {
    case FAILURE_ERROR:
    case FAILURE_INVALID_MATCH:
        return eUnableToMatch;
    case FAILURE_MATCH_FULL:
        return eMatchFull;
    case FAILURE_MATCH_DOES_NOT_EXIST:
        return eMatchCodeNotFound;
    case FAILURE_SETTINGS_MISMATCH:
        return eSettingsMismatch;
    case FAILURE_VERSION_MISMATCH:
        return CompareVersions(localVersion, remoteVersion) < 0 ? eLocalVersionOlder : eLocalVersionNewer;
    }
    return ePreparationError;
}

CZelkMatchmakingScreen::SErrorPopup CZelkMatchmakingScreen::GetErrorPopup(eErrorAlertReason reason, eMatchType type)
{
    switch (reason)
    {
    case ePreparationError:
        return {false, "ERROR",
                "Something went wrong while preparing for a match.\nYou may need to close Kesh Vornix before trying "
                "again"};
    case eNoInternet:
    {
        const bool retry = type == eQuickMatch;
        std::string message = "Unable to detect an internet connection, please connect to a network.\n\n";
        if (retry)
            message += "Would you like to try again?";
        return {retry, "NOT CONNECTED", message};
    }
    case eConnectionIssue:
        return {false, "CONNECTION ISSUE",
                "There's a problem with server or internet connectivity.\nPlease ensure you're connected to the "
                "internet and try again"};
    case eNoMatchFound:
        return {true, "NO MATCH FOUND",
                "Unable to find a match in the allocated time.\n\nWould you like to try again?"};
    case eUnableToMatch:
        return {false, "UNABLE TO MATCH WITH OPPONENT", "Unable to match with your opponent.\nPlease try again"};
    case eMatchCodeNotFound:
        return {false, "UNABLE TO JOIN MATCH",
                "We could not find a match with that code. The code may be incorrect or the match may have "
                "expired."};
    case eOpponentDisconnected:
        return {false, "OPPONENT DISCONNECTED!", "Lost connection to your opponent"};
    case eSettingsMismatch:
        return {false, "", "", 163, 164};
    case eMatchFull:
        return {false, "", "", 165, 166};
    case eLocalVersionOlder:
        return {false, "", "", 167, 168};
    case eLocalVersionNewer:
        return {false, "", "", 169, 170};
    }
    return {false, "ERROR", ""};
}

std::string CZelkMatchmakingScreen::GetStatusText(int managerState)
{
    switch (managerState)
    {
    case MatchmakingState::eIdle:
        return "TWIDDLING THUMBS...";
    case MatchmakingState::eTestInternetAccess:
        return "BEACON FAR AWAY!";
    case MatchmakingState::eCheckForInvites:
        return "CHECKING BEACON...";
    case MatchmakingState::eInvitePlayer:
        return "CALLING OPPONENT...";
    case MatchmakingState::eTimedWait:
        return "FARMING BANANAS...";
    case MatchmakingState::eLookUpRegion:
        return "BRIEFING...";
    case MatchmakingState::eFindMatch:
        return "ON THE LOOKOUT...";
    case MatchmakingState::eJoinMatch:
        return "SIZING UP...";
    case MatchmakingState::eCreateMatch:
        return "LOADING BOMBS...";
    case MatchmakingState::eConnectToRelay:
        return "INFLATING QUIBS...";
    case MatchmakingState::eInitialHandshake:
        return "HANGING AROUND...";
    case MatchmakingState::eInGame:
        return "READY TO GO!";
    case MatchmakingState::eCleanupMatch:
        return "CLEANING UP...";
    default:
        return "";
    }
}

bool CZelkMatchmakingScreen::ShouldCheckMatchReady(int managerState, eMatchType type, bool joinPrivateMatch)
{
    if (managerState != MatchmakingState::eInitialHandshake)
        return false;
    // A private host's lobby asks in its place: it opens before the guest arrives.
    return type == eQuickMatch || type == eTournamentMatch || (type == ePrivateMatch && joinPrivateMatch);
}

bool CZelkMatchmakingScreen::ShouldReportMatchmakingEnded(eMatchType type, int64_t startMS, int64_t nowMS)
{
    // A clock that went back reads as no time spent.
    return type == eQuickMatch && nowMS - startMS < kMatchmakingReportLimitMS;
}

// --- Screen ---

CZelkMatchmakingScreen::CZelkMatchmakingScreen(CGameSystemPointers* pointers)
    : CRootedScreen("ZelkMatchmakingScreen", pointers)
{
}

CZelkMatchmakingScreen::~CZelkMatchmakingScreen()
{
    if (m_pTransitions != nullptr && m_iTransition >= 0)
        m_pTransitions->DeleteTransition(m_iTransition);
    m_Root.DeleteChildren();
}

const std::string& CZelkMatchmakingScreen::GetStatusLine() const
{
    return m_sStatus;
}

bool CZelkMatchmakingScreen::IsOnline() const
{
    return m_pApp != nullptr && m_pApp->GetGoogleReachable() != REACH_NOT_REACHABLE;
}

int64_t CZelkMatchmakingScreen::NowMS() const
{
    return BRManager::GetTimeMS();
}

CBaseScreen* CZelkMatchmakingScreen::Root()
{
    CBaseScreen* root = this;
    while (root->GetParent() != nullptr)
        root = root->GetParent();
    return root;
}

void CZelkMatchmakingScreen::Init(IScreenData* data)
{
    // 1. Base; whether the manager has been seen outside its internet test.
    CQuibsBaseScreen::Init(data);
    CMatchmakingManager* manager = m_pGamePointers != nullptr ? m_pGamePointers->m_pMatchmakingManager : nullptr;
    m_bSeenOtherState = manager != nullptr && manager->GetCurrentState() != MatchmakingState::eTestInternetAccess;

    // 2. Assets.
    StartUsingAsset(CAssetBag::ASSET_TEXTURE, "shared_sheet");
    StartUsingAsset(CAssetBag::ASSET_TEXTURE, "lobby_screen");
    StartUsingAsset(CAssetBag::ASSET_FONT, kMatchmakingFont);

    // 3. The record: copied here; its opener keeps it, as every screen's opener does here.
    const auto* record = ReceivedData(data);
    if (!record)
        LOG_ERROR("Screen data not specified for ZelkMatchmakingScreen");
    else
    {
        m_eMatchType = DeriveMatchType(*record);
        m_iGameMode = record->eGameMode;
        m_uRoomIndex = record->uRoomIndex;
        m_sReturnScreen = record->sReturnScreen;
        m_bNewPlayerGame = record->bNewPlayerGame;
        m_bPrivateMatch = record->bPrivateMatch;
        m_bJoinPrivateMatch = record->bJoinPrivateMatch;
        m_bWaitForInvite = record->bWaitForInvite;
        m_bEnteredWithAd = record->bEnteredWithAd;
        m_bEnteredWithTicket = record->bEnteredWithTicket;
        m_sJoinMatchID = record->sJoinMatchID;
        m_tournamentData = record->tournamentData;
        CRoomDataList* rooms = m_pGamePointers != nullptr ? m_pGamePointers->m_pRoomDataList : nullptr;
        if (rooms == nullptr || m_uRoomIndex >= rooms->GetCount())
            LOG_ERROR("ZelkMatchmakingScreen: no room at index %u", m_uRoomIndex);
        else if (!m_bJoinPrivateMatch)
            m_pRules.reset(CLobbyRuleFactory::InitialiseLobbyRules(m_pGamePointers, m_iGameMode, m_uRoomIndex,
                                                                   m_bPrivateMatch, &m_tournamentData, -1));
    }

    // 4. The scene, the slide, the events.
    BuildScene();
    if (m_pTransitions != nullptr)
        m_iTransition = m_pTransitions->CreateTransition(0.0f, 1.0f, TRANSITION_STEP_TIME, kMatchmakingSlideSeconds,
                                                         TRANSITION_QUAD_IN_OUT, 0, true);
    CObserver<MatchmakingEvents::CMatchmakingErrorEvent>::Subscribe(m_pEventManager);
    CObserver<MatchmakingEvents::CMatchmakingVersionMismatchEvent>::Subscribe(m_pEventManager);
    CObserver<MatchmakingEvents::CInvalidMatchEvent>::Subscribe(m_pEventManager);
    CObserver<MatchmakingEvents::CMatchFullEvent>::Subscribe(m_pEventManager);
    CObserver<MatchmakingEvents::CMatchDoesNotExist>::Subscribe(m_pEventManager);
    CObserver<MatchmakingEvents::CMatchReadyEvent>::Subscribe(m_pEventManager);
    CObserver<LoginCompleted>::Subscribe(m_pEventManager);
    CObserver<ScreenResizedEvent>::Subscribe(m_pEventManager);

    // 5. The scene at the start of its slide.
    SGameTime zero;
    Process(zero);

    // 6. The search starts while the panel slides in; offline matches start nothing.
    if (record)
    {
        if (m_eMatchType == eQuickMatch)
            LookForQuickMatch();
        else if (m_eMatchType == ePrivateMatch && !m_bWaitForInvite)
        {
            if (!m_bJoinPrivateMatch && !m_bNewPlayerGame)
                RequestPrivateMatch();
            else if (m_bJoinPrivateMatch && !m_sJoinMatchID.empty())
                JoinMatch(m_sJoinMatchID);
        }
        m_iStartTimeMS = NowMS();
        m_bStarted = true;
    }

    // 7. The title.
    if (m_pEventManager != nullptr)
        m_pEventManager->SendEvent(std::make_unique<CShowTitleEvent>());
}

void CZelkMatchmakingScreen::BuildScene()
{
    const CGlobalVariables* globals = CGlobalVariables::Instance();
    const int w = globals->screenWidth.load();
    const int h = globals->screenHeight.load();
    std::shared_ptr<CFont> font = m_pFontManager != nullptr ? m_pFontManager->GetFont(kMatchmakingFont) : nullptr;

    // The panel with its tab, spinner and status line.
    m_pPanel = m_Root.AddChild(std::make_unique<CBasePositionableObject>());
    m_pPanel->SetXY(static_cast<float>(w / 2), 1.5f * static_cast<float>(h));
    CSprite* glow = nullptr;
    SetupSprite(&glow, m_pPanel, CVec2(0.0f, 0.0f), "lobby_screen", "red_button_tab_glow_10perc",
                SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
    if (glow != nullptr)
    {
        glow->SetScale(2.0f, 2.0f);
        glow->SetAlphaf(0.25f, SPRITE_CORNER_ALL);
    }
    CSprite* tab = nullptr;
    SetupSprite(&tab, m_pPanel, CVec2(0.0f, 0.0f), "lobby_screen", "red_button_tab", SPRITE_ALIGNMENT_CENTRE,
                SPRITE_ALIGNMENT_CENTRE);
    CBasePositionableObject* tabParent = tab != nullptr ? static_cast<CBasePositionableObject*>(tab) : m_pPanel;
    CSprite* wheel = nullptr;
    SetupSprite(&wheel, tabParent, CVec2(-2.0f, -15.0f), "lobby_screen", "loading_wheel", SPRITE_ALIGNMENT_CENTRE,
                SPRITE_ALIGNMENT_CENTRE);
    m_pStatusText = PopupLayouts::MakeText(font, m_sStatus, CVec2(0.0f, 28.0f), SPRITE_ALIGNMENT_CENTRE,
                                           SPRITE_ALIGNMENT_CENTRE, tabParent);

    // The back button, anchored to the bottom left.
    m_pBackHolder = m_Root.AddChild(std::make_unique<CBasePositionableObject>());
    m_pBackButton = PopupLayouts::MakeBackButton({.textures = m_pTextureManager,
                                                  .input = m_pInput,
                                                  .delegate = this,
                                                  .font = font,
                                                  .areaMargin = {0.0f, 0.0f, 10.0f, 15.0f}});
    m_pBackHolder->AddChild(m_pBackButton);
    const float bw = m_pBackButton->GetW() * m_pBackButton->GetScale().x;
    const float bh = m_pBackButton->GetH() * m_pBackButton->GetScale().y;
    ScreenAnchors::Back =
        AnchoredPosition(AnchoredPosition::Left | AnchoredPosition::Bottom, CVec2(bw + 5.0f, 2.0f - bh));
    m_pBackButton->SetXY(static_cast<float>(ScreenAnchors::Back.m_x), static_cast<float>(ScreenAnchors::Back.m_y));
}

void CZelkMatchmakingScreen::Uninit()
{
    // The search's report, for quick matches only and not for searches left open for ages.
    if (m_bStarted && ShouldReportMatchmakingEnded(m_eMatchType, m_iStartTimeMS, NowMS()))
        ReportMatchmakingEnded(std::max<int64_t>(0, NowMS() - m_iStartTimeMS));
    CQuibsBaseScreen::Uninit();
    CObserver<MatchmakingEvents::CMatchmakingErrorEvent>::Subscribe(nullptr);
    CObserver<MatchmakingEvents::CMatchmakingVersionMismatchEvent>::Subscribe(nullptr);
    CObserver<MatchmakingEvents::CInvalidMatchEvent>::Subscribe(nullptr);
    CObserver<MatchmakingEvents::CMatchFullEvent>::Subscribe(nullptr);
    CObserver<MatchmakingEvents::CMatchDoesNotExist>::Subscribe(nullptr);
    CObserver<MatchmakingEvents::CPrivateMatchCreatedEvent>::Subscribe(nullptr);
    CObserver<MatchmakingEvents::CMatchReadyEvent>::Subscribe(nullptr);
    CObserver<LoginCompleted>::Subscribe(nullptr);
    CObserver<ScreenResizedEvent>::Subscribe(nullptr);
    m_Root.DeleteChildren();
    m_pPanel = nullptr;
    m_pBackHolder = nullptr;
    m_pBackButton = nullptr;
    m_pStatusText = nullptr;
    m_pPendingButton = nullptr;
    if (m_pTransitions != nullptr && m_iTransition >= 0)
        m_pTransitions->DeleteTransition(m_iTransition);
    m_iTransition = -1;
    m_pRules.reset();
}

void CZelkMatchmakingScreen::ReportMatchmakingEnded(int64_t spentMS)
{
    CRoomDataList* rooms = m_pGamePointers != nullptr ? m_pGamePointers->m_pRoomDataList : nullptr;
    const RoomInfo* room =
        rooms != nullptr && m_uRoomIndex < rooms->GetCount() ? rooms->GetInfo(m_uRoomIndex) : nullptr;
    REZodedudadData event("matchmakingEnded");
    event.AddPair("Room", room != nullptr ? room->name : std::string());
    event.AddPair("MSSpent", std::to_string(spentMS));
    event.AddPair("success", m_bSuccess ? 1 : 0);
    event.AddPair("quit", m_bQuit ? 1 : 0);
    event.AddPair("googleReachable", IsOnline() ? 1 : 0);
    if (REZodedudad* analytics = REZodedudad::Instance())
        analytics->SendDataEvent(event, true, static_cast<AnalyticsEventGroups::Group>(0), 2);
}

void CZelkMatchmakingScreen::Process(const SGameTime& time)
{
    m_Root.Process_r(time);
    switch (m_eState)
    {
    case eEntering:
    case eLeaving:
        ProcessTransitions();
        break;
    case eSearching:
        ProcessMatchmaking();
        break;
    case eButtonPending:
        if (m_pPendingButton == nullptr)
        {
            LOG_ERROR("Expected non-NULL flashing button");
            m_eState = eSearching;
        }
        else if (!m_pPendingButton->IsFlashing())
        {
            const std::string name = m_pPendingButton->GetName();
            m_pPendingButton = nullptr;
            m_eState = eSearching;
            HandleButton(name);
        }
        break;
    default:
        break;
    }

    // Once the match is under way there is no going back from here.
    CMatchmakingManager* manager = m_pGamePointers != nullptr ? m_pGamePointers->m_pMatchmakingManager : nullptr;
    if (m_pBackButton != nullptr && manager != nullptr && manager->GetCurrentState() == MatchmakingState::eInGame)
    {
        m_pBackButton->SetDisabled(true);
        m_pBackButton->m_bVisible = false;
    }
}

void CZelkMatchmakingScreen::ProcessTransitions()
{
    if (m_pTransitions == nullptr || m_iTransition < 0)
        return;
    // 1. The slide's value.
    if (m_pTransitions->IsPaused(m_iTransition))
        m_pTransitions->Resume(m_iTransition);
    const float v = m_pTransitions->GetCurrentValue(m_iTransition);

    // 2. The panel rises, the back button comes in from the left.
    const CGlobalVariables* globals = CGlobalVariables::Instance();
    const float w = static_cast<float>(globals->screenWidth.load());
    const float h = static_cast<float>(globals->screenHeight.load());
    if (m_pPanel != nullptr)
        m_pPanel->SetXY(m_pPanel->GetXY().x,
                        1.5f * h + (static_cast<float>(static_cast<int>(h) / 2) + 60.0f - 1.5f * h) * v);
    if (m_pBackHolder != nullptr)
        m_pBackHolder->SetXY(-w + w * v, 0.0f);
    if (!m_pTransitions->IsEnded(m_iTransition))
        return;

    // 3. In: offline matches go straight to their lobby; online ones search.
    if (m_eState == eEntering)
    {
        if (m_bNewPlayerGame || m_eMatchType == eSandboxMatch || m_eMatchType == eTrainingMatch)
        {
            m_pLobbyScreenData.reset(BuildOfflineLobbyData());
            TransitionOut();
        }
        else if (IsOnline())
            m_eState = eSearching;
        else
            ShowErrorAlert(eNoInternet);
        return;
    }

    // Out: the lobby, or back where the player came from, once.
    if (m_bLeft)
        return;
    if (m_pLobbyScreenData)
        LoadLobbyScreen();
    else
        OpenReturnScreen();
}

void CZelkMatchmakingScreen::ProcessMatchmaking()
{
    const bool hadLobbyData = m_pLobbyScreenData != nullptr;
    CMatchmakingManager* manager = m_pGamePointers != nullptr ? m_pGamePointers->m_pMatchmakingManager : nullptr;
    if (manager != nullptr)
    {
        // 1. The status line follows the manager.
        const int state = manager->GetCurrentState();
        const std::string text = GetStatusText(state);
        if (!text.empty() && text != m_sStatus)
        {
            m_sStatus = text;
            if (m_pStatusText != nullptr)
                m_pStatusText->SetText(m_sStatus);
        }

        // 2. By state.
        if (state == MatchmakingState::eIdle && !hadLobbyData)
        {
            // The search ended without a match and without a failure: start it again.
            if (m_eMatchType == eQuickMatch)
                LookForQuickMatch();
            else if (m_eMatchType == ePrivateMatch && m_bJoinPrivateMatch && !m_sJoinMatchID.empty())
                JoinMatch(m_sJoinMatchID);
        }
        else if (state == MatchmakingState::eTestInternetAccess)
        {
            // Back in the internet test after being elsewhere: the connection went.
            if (m_bSeenOtherState)
            {
                ShowErrorAlert(eConnectionIssue);
                return;
            }
        }
        else if (state != MatchmakingState::eCleanupMatch)
        {
            m_bSeenOtherState = true;
            if (state == MatchmakingState::eCheckForInvites && m_eMatchType == ePrivateMatch && !m_bWaitForInvite)
                CheckShouldSignIn();
        }

        // The handshake answers once both sides are in; until then it is asked every frame.
        if (ShouldCheckMatchReady(state, m_eMatchType, m_bJoinPrivateMatch) && m_pEventManager != nullptr)
            m_pEventManager->SendEvent(std::make_unique<MatchmakingEvents::CCheckMatchReadyEvent>());
    }

    // 3. A match is ready.
    if (hadLobbyData)
        TransitionOut();
}

CMatchmakingBlueprint CZelkMatchmakingScreen::MakeBlueprint(bool privateMatch, bool host, bool join)
{
    CMatchmakingBlueprint blueprint;
    CRoomDataList* rooms = m_pGamePointers != nullptr ? m_pGamePointers->m_pRoomDataList : nullptr;
    // An unknown room index is refused by name: the blueprint carries no name rather than garbage.
    const RoomInfo* room =
        rooms != nullptr && m_uRoomIndex < rooms->GetCount() ? rooms->GetInfo(m_uRoomIndex) : nullptr;
    blueprint.roomCRC = join || rooms == nullptr ? 0 : rooms->GetCRCForRoom(m_uRoomIndex, m_pGamePointers);
    blueprint.roomIndex = m_uRoomIndex;
    blueprint.roomName = room != nullptr ? room->name : std::string();
    blueprint.roomIcon = room != nullptr ? room->icon : std::string();
    blueprint.gameMode = m_iGameMode;
    blueprint.privateMatch = privateMatch;
    blueprint.creator = host;
    blueprint.rematch = false;
    FillBlueprintPlayer(blueprint, m_pGamePointers != nullptr ? m_pGamePointers->m_pPlayerProfile : nullptr);
    blueprint.bracketPosition = {};
    blueprint.chosenMap = join ? std::string() : SelectMap();
    return blueprint;
}

std::string CZelkMatchmakingScreen::SelectMap()
{
    if (!m_pRules)
        return "";
    const std::vector<std::string> maps =
        CLobbyRuleFactory::InitialiseMapData(m_pGamePointers, *m_pRules, m_uRoomIndex, m_bPrivateMatch).first;
    if (maps.empty())
    {
        LOG_ERROR("Map names list is empty");
        return "";
    }
    return maps[static_cast<size_t>(CGlobalRandom::Rand()) % maps.size()];
}

void CZelkMatchmakingScreen::LookForQuickMatch()
{
    if (m_eMatchType != eQuickMatch || m_bWaitForInvite)
    {
        LOG_ERROR("Invalid type or setup when looking for quick match");
        return;
    }
    if (m_iGameMode == GM_Training || m_iGameMode == GM_Sandbox)
        return;
    CMatchmakingManager* manager = m_pGamePointers != nullptr ? m_pGamePointers->m_pMatchmakingManager : nullptr;
    if (manager == nullptr)
        return;
    manager->LookForQuickMatch(MakeBlueprint(false, false, false));
    ++m_iSearchesStarted;
}

void CZelkMatchmakingScreen::RequestPrivateMatch()
{
    if (m_eMatchType != ePrivateMatch || m_bWaitForInvite)
    {
        LOG_ERROR("Invalid type or setup when notified of private match invite");
        return;
    }
    CMatchmakingManager* manager = m_pGamePointers != nullptr ? m_pGamePointers->m_pMatchmakingManager : nullptr;
    if (manager == nullptr)
        return;
    manager->CreatePrivateMatch(MakeBlueprint(true, true, false));
    ++m_iSearchesStarted;
    CObserver<MatchmakingEvents::CPrivateMatchCreatedEvent>::Subscribe(m_pEventManager);
}

void CZelkMatchmakingScreen::JoinMatch(const std::string& matchID)
{
    if (m_eMatchType != ePrivateMatch || matchID.empty())
    {
        LOG_ERROR("Invalid type or setup when looking for private match");
        return;
    }
    if (m_iGameMode == GM_Training || m_iGameMode == GM_Sandbox)
        return;
    CMatchmakingManager* manager = m_pGamePointers != nullptr ? m_pGamePointers->m_pMatchmakingManager : nullptr;
    if (manager == nullptr)
        return;
    manager->JoinPrivateMatch(matchID, MakeBlueprint(true, false, true));
    ++m_iSearchesStarted;
}

SLobbyScreenData* CZelkMatchmakingScreen::BuildOfflineLobbyData()
{
    // The lobby of a match without a live opponent, made by the lobby's own builders.
    const CLobbyRules* rules = m_pRules.get();
    if (m_bNewPlayerGame)
        return CLobbyDataBuilder::BuildNewPlayerGameLobbyData(m_pGamePointers, rules, "patch", m_iGameMode,
                                                              m_uRoomIndex, m_bEnteredWithAd, m_bEnteredWithTicket,
                                                              m_sReturnScreen);
    if (m_eMatchType == eSandboxMatch)
        return CLobbyDataBuilder::BuildSandboxLobbyData(m_pGamePointers, rules, SelectMap(), m_iGameMode, m_uRoomIndex,
                                                        m_bEnteredWithAd, m_bEnteredWithTicket, m_sReturnScreen);
    return CLobbyDataBuilder::BuildTrainingLobbyData(m_pGamePointers, rules, SelectMap(), m_iGameMode, m_uRoomIndex,
                                                     m_bEnteredWithAd, m_bEnteredWithTicket, m_sReturnScreen);
}

void CZelkMatchmakingScreen::Input(const SGameTime& time)
{
    if (m_eState != eSearching || m_pPendingButton != nullptr)
        return;
    InputAll(time);
}

bool CZelkMatchmakingScreen::HandleBackButton()
{
    if (m_eState != eSearching && m_eState != eButtonPending)
        return false;
    CBaseScreen* root = Root();
    if (root->GetScreenRecursive("GenericConfirmationScreen") != nullptr ||
        root->GetScreenRecursive("PrivateGameInviteScreen") != nullptr)
        return false;
    GoBackToMenu();
    m_bQuit = true;
    return true;
}

void CZelkMatchmakingScreen::ButtonPressed(CBaseButton* button, SButtonCB& /*cb*/)
{
    if (button == nullptr)
        return;
    if (auto* flashing = dynamic_cast<CFlashingButton*>(button))
    {
        m_pPendingButton = flashing;
        m_eState = eButtonPending;
        return;
    }
    HandleButton(button->GetName());
}

void CZelkMatchmakingScreen::HandleButton(const std::string& name)
{
    if (name == "Back")
    {
        HandleBackButton();
        m_bQuit = true;
    }
    else if (name == "ConfirmYes")
    {
        if (m_eMatchType == eQuickMatch)
            m_eState = eSearching;
        else
            LOG_ERROR("Wrong match type for retry confirmation screen");
    }
    else if (name == "ConfirmNo" || name == "AlertOk" || name == "SignIn_Back")
        GoBackToMenu();
    else if (name == "CloudConnect")
    {
        if (IsOnline())
        {
            // Input waits behind the blocking screen until the login answers.
            OpenScreen(Root(), "BRLoginInputBlockingScreen", nullptr, -20.0f);
            OpenSession();
            CMainMenuScreen::s_bShowBackupNotification = true;
        }
        else
            ShowErrorAlert(eConnectionIssue);
    }
}

bool CZelkMatchmakingScreen::IsSignedIn() const
{
    const BRSession* session = BRSession::GetActiveSession();
    return session != nullptr && session->GetState() == BRSessionStateOpen;
}

void CZelkMatchmakingScreen::OpenSession()
{
    if (BRSession* session = BRSession::GetActiveSession())
        session->Open(true, true, false);
    else
        LOG_ERROR("ZelkMatchmakingScreen: no online session to sign in with");
}

void CZelkMatchmakingScreen::CheckShouldSignIn()
{
    if (IsSignedIn())
        return;
    // One prompt at a time; the search stays held while it is open.
    if (Root()->GetScreenRecursive("SignInPopup") == nullptr)
    {
        SSignInPopupData data;
        data.delegate = this;
        data.title = "SIGN IN";
        data.buttonText = "SIGN IN";
        data.message = kSignInMessage;
        data.showBadgeWins = false;
        data.closeOnPress = false;
        data.origin = "InviteFriends";
        OpenScreen(Root(), "SignInPopup", &data, -10.0f);
    }
    m_eState = ePopupOpen;
}

void CZelkMatchmakingScreen::HandleEvent(LoginCompleted* event, bool& /*handled*/)
{
    if (event == nullptr)
        return;
    const BRSessionState state = event->m_eState;
    const bool signedIn = state == BRSessionStateOpen || state == BRSessionStateOpenNewUser ||
                          state == BRSessionStateSwitched || state == BRSessionStateSwitchedNewUser ||
                          state > BRSessionStateClosedLoginFailed;
    if (!signedIn)
        return;
    CBaseScreen* root = Root();
    if (CBaseScreen* prompt = root->GetScreenRecursive("SignInPopup"); prompt != nullptr && prompt->GetParent())
        prompt->GetParent()->Unload(prompt);
    // A sliding panel finishes its slide: leaving stays leaving.
    if (m_eState != eEntering && m_eState != eLeaving)
        m_eState = eSearching;
    if (state == BRSessionStateSwitched || state == BRSessionStateSwitchedNewUser)
    {
        if (auto* game = m_pGamePointers != nullptr ? dynamic_cast<CKesh5Game*>(m_pGamePointers->m_pApp) : nullptr)
            game->RestartMenu();
    }
}

void CZelkMatchmakingScreen::ShowErrorAlert(eErrorAlertReason reason)
{
    m_iLastError = reason;
    const SErrorPopup popup = GetErrorPopup(reason, m_eMatchType);
    std::string title = popup.title;
    std::string message = popup.message;
    if (popup.locTitle != 0 && m_pLoc != nullptr)
    {
        title = m_pLoc->GetText(static_cast<uint32_t>(popup.locTitle));
        message = m_pLoc->GetText(static_cast<uint32_t>(popup.locMessage));
    }
    LOG_WARNING("ZelkMatchmakingScreen: %s", title.c_str());
    if (popup.confirmation)
    {
        SConfirmationScreenData data(this, nullptr, title, message);
        OpenScreen(Root(), "ConfirmationScreen", &data, -10.0f);
    }
    else
    {
        SAlertScreenData data(this, title, message);
        OpenScreen(Root(), "AlertScreen", &data, -10.0f);
    }
    m_eState = ePopupOpen;
}

void CZelkMatchmakingScreen::OnFailure(eFailure failure, const std::string& localVersion,
                                       const std::string& remoteVersion)
{
    ShowErrorAlert(GetErrorForFailure(failure, m_eMatchType, localVersion, remoteVersion));
}

void CZelkMatchmakingScreen::GoBackToMenu()
{
    m_pLobbyScreenData.reset();
    if (m_pEventManager != nullptr)
        m_pEventManager->SendEvent(std::make_unique<MatchmakingEvents::CFinishedMatchEvent>());
    TransitionOut();
}

void CZelkMatchmakingScreen::TransitionOut()
{
    if (m_pTransitions != nullptr && m_iTransition >= 0)
    {
        m_pTransitions->ChangeTransition(m_iTransition, 1.0f, 0.0f, TRANSITION_STEP_TIME, kMatchmakingSlideSeconds,
                                         TRANSITION_QUAD_IN_OUT, 0, true);
        m_pTransitions->Reset(m_iTransition);
        m_pTransitions->Pause(m_iTransition);
    }
    m_eState = eLeaving;
}

void CZelkMatchmakingScreen::LoadLobbyScreen()
{
    // One lobby at a time: with one open elsewhere the screen waits.
    if (Root()->GetScreenRecursive("LobbyScreen") != nullptr)
        return;
    m_bLeft = true;
    CBaseScreen* parent = GetParent() != nullptr ? GetParent() : this;
    // The lobby owns its data from here on.
    SLobbyScreenData* data = m_pLobbyScreenData.release();
    if (OpenScreen(parent, "LobbyScreen", data, -1.0f) == nullptr)
        delete data;
    if (GetParent() != nullptr)
        GetParent()->Unload(this);
}

void CZelkMatchmakingScreen::OpenReturnScreen()
{
    m_bLeft = true;
    CBaseScreen* parent = GetParent() != nullptr ? GetParent() : this;
    auto* menu = dynamic_cast<CMainMenuScreen*>(parent);
    if (m_sReturnScreen.empty() || m_sReturnScreen == "MainMenuScreen")
    {
        if (menu != nullptr)
            menu->ChangeState(CMainMenuScreen::eMM_ReturnToMenu);
    }
    else if (m_sReturnScreen == "SelectPlayScreen" && menu != nullptr)
    {
        menu->m_sPendingHitButton =
            m_bPrivateMatch && m_eMatchType == ePrivateMatch ? "SelectPlayScreen_Private" : "SelectPlayScreen";
        menu->ChangeState(CMainMenuScreen::eMM_ReturnToPendingSubMenu);
    }
    else if (m_sReturnScreen == "PlayWithFriendsScreen" && menu != nullptr)
    {
        // A sub-menu: the menu rises and opens it again, so that its back key leads home.
        menu->m_sPendingHitButton = m_sReturnScreen;
        menu->ChangeState(CMainMenuScreen::eMM_ReturnToPendingSubMenu);
    }
    else if (m_sReturnScreen == "RoomSelectScreen")
    {
        // The room list reopens on the data it kept from the visit.
        OpenScreen(parent, m_sReturnScreen, nullptr, -1.0f);
    }
    else if (m_sReturnScreen == "CustomClubScreen")
    {
        // The club reopens on the room it edited, with the rules and towers it wrote there.
        CRoomDataList* rooms = m_pGamePointers != nullptr ? m_pGamePointers->m_pRoomDataList : nullptr;
        const RoomInfo* room =
            rooms != nullptr && m_uRoomIndex < rooms->GetCount() ? rooms->GetInfo(m_uRoomIndex) : nullptr;
        SMatchMakingScreenData club;
        club.eGameMode = static_cast<eGameModes>(m_iGameMode);
        club.sReturnScreen = "ZelkMatchmakingScreen";
        club.bPrivateMatch = m_eMatchType == ePrivateMatch;
        club.bJoinPrivateMatch = false;
        club.sRoomName = room != nullptr ? room->name : std::string();
        OpenScreen(parent, m_sReturnScreen, &club, -1.0f);
    }
    else
        OpenScreen(parent, m_sReturnScreen, nullptr, -1.0f);
    if (GetParent() != nullptr)
        GetParent()->Unload(this);
}

CBaseScreen* CZelkMatchmakingScreen::OpenScreen(CBaseScreen* parent, const std::string& name, IScreenData* data,
                                                float depth)
{
    CQuibsBaseScreen* screen = GetScreenForParadigm(name, CGlobalVariables::Instance()->uiParadigm, m_pGamePointers);
    if (screen != nullptr && parent != nullptr)
        parent->Load(screen, data, depth, {});
    else
    {
        delete screen;
        screen = nullptr;
    }
    return screen;
}

void CZelkMatchmakingScreen::HandleEvent(MatchmakingEvents::CMatchmakingErrorEvent* /*event*/, bool& /*handled*/)
{
    OnFailure(FAILURE_ERROR);
}

void CZelkMatchmakingScreen::HandleEvent(MatchmakingEvents::CMatchmakingVersionMismatchEvent* event, bool& /*handled*/)
{
    OnFailure(FAILURE_VERSION_MISMATCH, event != nullptr ? event->m_LocalVersion : std::string(),
              event != nullptr ? event->m_MatchVersion : std::string());
}

void CZelkMatchmakingScreen::HandleEvent(MatchmakingEvents::CInvalidMatchEvent* /*event*/, bool& /*handled*/)
{
    OnFailure(FAILURE_INVALID_MATCH);
}

void CZelkMatchmakingScreen::HandleEvent(MatchmakingEvents::CMatchFullEvent* /*event*/, bool& /*handled*/)
{
    OnFailure(FAILURE_MATCH_FULL);
}

void CZelkMatchmakingScreen::HandleEvent(MatchmakingEvents::CMatchDoesNotExist* /*event*/, bool& /*handled*/)
{
    OnFailure(FAILURE_MATCH_DOES_NOT_EXIST);
}

void CZelkMatchmakingScreen::HandleEvent(MatchmakingEvents::CPrivateMatchCreatedEvent* event, bool& /*handled*/)
{
    CObserver<MatchmakingEvents::CPrivateMatchCreatedEvent>::Subscribe(nullptr);
    if (event == nullptr)
        return;
    // The host's lobby opens at once and waits there for the guest.
    SMatchData match;
    match.matchId = event->m_Match.m_MatchID;
    match.relayAddress = event->m_Match.m_RelayAddress;
    match.relayPort = static_cast<int32_t>(event->m_Match.m_RelayPort);
    const std::string map = event->m_pBlueprint != nullptr ? event->m_pBlueprint->chosenMap : event->m_Match.m_Map;
    m_pLobbyScreenData.reset(CLobbyDataBuilder::BuildHostPrivateLobbyData(m_pGamePointers, m_pRules.get(), match, map,
                                                                          m_iGameMode, m_uRoomIndex, m_bEnteredWithAd,
                                                                          m_bEnteredWithTicket, m_sReturnScreen));
}

void CZelkMatchmakingScreen::HandleEvent(MatchmakingEvents::CMatchReadyEvent* event, bool& /*handled*/)
{
    CObserver<MatchmakingEvents::CMatchReadyEvent>::Subscribe(nullptr);
    if (event == nullptr)
        return;
    // A joining player learns the room from the match.
    if (!m_pRules)
    {
        if (event->m_Match.m_GameMode >= 0)
            m_iGameMode = event->m_Match.m_GameMode;
        if (event->m_Match.m_RoomIndex >= 0)
            m_uRoomIndex = static_cast<uint32_t>(event->m_Match.m_RoomIndex);
        m_pRules = CLobbyDataBuilder::BuildLobbyRules(m_pGamePointers, m_iGameMode, m_uRoomIndex, event->m_bPrivate,
                                                      m_tournamentData)
                       .rules;
    }
    const SPlayerStats opponentStats(event->m_Opponent.accountID);
    m_pLobbyScreenData.reset(CLobbyDataBuilder::BuildLobbyData(m_pGamePointers, MatchReadyInfoFromEvent(*event),
                                                               m_pRules.get(), m_tournamentData, opponentStats,
                                                               m_iGameMode, m_uRoomIndex, m_sReturnScreen));
    SetOpponentNetworkType(static_cast<eNetworkType>(event->m_Opponent.networkType));
    const int sound = C_GameSFXManager::GetSFXID("PLAYER_FOUND");
    if (sound >= 0)
        C_GameSFXManager::Instance()->Play(sound);
    m_bSuccess = true;
}

void CZelkMatchmakingScreen::HandleEvent(ScreenResizedEvent* /*event*/, bool& /*handled*/)
{
    if (m_pBackButton != nullptr)
        m_pBackButton->SetXY(static_cast<float>(ScreenAnchors::Back.m_x), static_cast<float>(ScreenAnchors::Back.m_y));
}

namespace
{
const CScreenRegistration kZelkMatchmakingScreenRegistration("ZelkMatchmakingScreen",
                                                             MakeScreen<CZelkMatchmakingScreen>);
} // namespace
