#include "Game/Screens/Generic/Menu/Replays/SpectateWaitScreen.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "Framework/NewFramework/Analytics/REZodedudad.h"
#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/Debug/BRAssert.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Graphics/Fonts/FontManager.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/ColouredQuad.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/IO/Input.h"
#include "Framework/NewFramework/Math/Types/AnchoredPosition.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/LegacyNetworkQueue.h"
#include "Game/Events/HideTitleEvent.h"
#include "Game/Events/ShowPlayerStatsOverlay.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Matchmaking/MatchmakingEvents.h"
#include "Game/Objects/Matchmaking/MatchmakingManager.h"
#include "Game/Objects/Matchmaking/States/MatchmakingStateIDs.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/Replays/ReplayManager.h"
#include "Game/Objects/UserInterface/FlashingButton.h"
#include "Game/Objects/UserInterface/Spinner.h"
#include "Game/Screens/Generic/Game/GameScreen.h"
#include "Game/Screens/Generic/Menu/AlertScreen.h"
#include "Game/Screens/Generic/Menu/Replays/ReplaySelectRules.h"
#include "Game/Screens/Generic/Menu/Replays/ReplaySession.h"
#include "Game/Objects/UserInterface/PopupLayouts.h"
#include "Game/Screens/Screens.h"

namespace
{
constexpr const char* kWaitStatusFont = "vudadure_24";
constexpr const char* kWaitBackFont = "vudadure_30_yellow_grey_stroke";
} // namespace

CSpectateWaitScreen::CSpectateWaitScreen(CGameSystemPointers* pointers)
    : CQuibsBaseScreen("SpectateWaitScreen", pointers), m_pRoot(std::make_unique<CBasePositionableObject>())
{
    // While it waits, the browser behind it takes no clicks: its only way out is its own button.
    SetScreenProperty(SCREEN_BLOCKS_INPUT, true);
}

CSpectateWaitScreen::~CSpectateWaitScreen()
{
    CObserver<MatchmakingEvents::CSpectateReadyEvent>::Subscribe(nullptr);
    CObserver<MatchmakingEvents::CSpectateFailedEvent>::Subscribe(nullptr);
    CObserver<ScreenResizedEvent>::Subscribe(nullptr);
    m_pRoot->DeleteChildren();
}

const char* CSpectateWaitScreen::StatusTextFor(int matchmakingState)
{
    switch (matchmakingState)
    {
    case MatchmakingState::eTestInternetAccess:
        return "Checking connection...";
    case MatchmakingState::eConnectToRelay:
        return "Connecting...";
    case MatchmakingState::eCleanupMatch:
        return "Cleaning up...";
    case MatchmakingState::eSpectateWaiting:
        return "Waiting for response...";
    default:
        return nullptr;
    }
}

void CSpectateWaitScreen::Init(IScreenData* data)
{
    // 1. Base, events, the title and the currency overlay out of the way.
    CQuibsBaseScreen::Init(data);
    StartUsingAsset(CAssetBag::ASSET_TEXTURE, "lobby_screen");
    StartUsingAsset(CAssetBag::ASSET_FONT, kWaitStatusFont);
    StartUsingAsset(CAssetBag::ASSET_FONT, kWaitBackFont);
    CObserver<MatchmakingEvents::CSpectateReadyEvent>::Subscribe(m_pEventManager);
    CObserver<MatchmakingEvents::CSpectateFailedEvent>::Subscribe(m_pEventManager);
    CEventManager::SendEvent(m_pEventManager, std::make_unique<CHideTitleEvent>());
    CEventManager::SendEvent(m_pEventManager, std::make_unique<CShowPlayerStatsOverlay>(false, 0, 0));

    // 2. The root at the centre.
    const CGlobalVariables* globals = CGlobalVariables::Instance();
    const float w = static_cast<float>(globals->screenWidth.load());
    const float h = static_cast<float>(globals->screenHeight.load());
    m_pRoot->SetXY(w / 2.0f, h / 2.0f);

    // 3. Black over the whole display, however wide.
    const float widest = std::max(h * globals->layoutAspectRatio, w);
    m_pBackground = std::make_unique<CColouredQuad>(CVec2(w / 2.0f, h / 2.0f), CVec2(widest, h));
    m_pBackground->SetColour(0, 0, 0, 255, COLOURED_CORNER_ALL);

    // 4. The spinner.
    const SSpriteInfo* wheel =
        m_pTextureManager != nullptr ? m_pTextureManager->GetSpriteInfoPtr("lobby_screen", "loading_wheel") : nullptr;
    m_pRoot->AddChild(std::make_unique<CSpinner>(wheel));

    // 5. The status line.
    std::shared_ptr<CFont> font = m_pFontManager != nullptr ? m_pFontManager->GetFont(kWaitStatusFont) : nullptr;
    m_pStatusText = PopupLayouts::MakeText(font, "Loading Game...", CVec2(0.0f, 50.0f), SPRITE_ALIGNMENT_CENTRE,
                                           SPRITE_ALIGNMENT_CENTRE, m_pRoot.get());

    // 6. The match, joined through matchmaking.
    if (const auto* wait = ReceivedData(data))
    {
        m_pTournament = wait->pTournament;
        m_Metadata = wait->metadata;
        m_GameMetadata = wait->gameMetadata;
        m_sMatchID = wait->sMatchID;
        if (CMatchmakingManager* matchmaking = m_pGamePointers ? m_pGamePointers->m_pMatchmakingManager : nullptr)
            matchmaking->Spectate(m_sMatchID, m_Metadata.relayServerIP, m_Metadata.relayServerPort,
                                  m_Metadata.relayProtocol);
    }

    // 7. The back button, at the bottom left.
    m_pBackContainer = m_pRoot->AddChild(std::make_unique<CBasePositionableObject>());
    PopupLayouts::SBackButton look;
    look.textures = m_pTextureManager;
    look.input = m_pInput;
    look.delegate = this;
    look.font = m_pFontManager != nullptr ? m_pFontManager->GetFont(kWaitBackFont) : nullptr;
    look.labelPosition = CVec2(20.0f, 5.0f);
    look.areaMargin = {0.0f, 0.0f, 10.0f, 15.0f};
    m_pBackButton = PopupLayouts::MakeBackButton(look);
    m_pBackContainer->AddChild(m_pBackButton);
    PlaceBackButton();

    // 8. Resizes move the button.
    CObserver<ScreenResizedEvent>::Subscribe(m_pEventManager);
}

void CSpectateWaitScreen::PlaceBackButton()
{
    if (m_pBackButton == nullptr)
        return;
    const float bw = m_pBackButton->GetW() * m_pBackButton->GetScale().x;
    const float bh = m_pBackButton->GetH() * m_pBackButton->GetScale().y;
    const AnchoredPosition anchor(AnchoredPosition::Left | AnchoredPosition::Bottom, CVec2(bw + 5.0f, 2.0f - bh));
    // The container hangs under the centred root; the anchor is a screen position.
    m_pBackButton->SetXY(std::round(static_cast<float>(anchor.m_x) - m_pRoot->GetXY().x),
                         std::round(static_cast<float>(anchor.m_y) - m_pRoot->GetXY().y));
}

void CSpectateWaitScreen::Uninit()
{
    CQuibsBaseScreen::Uninit();
    m_pBackground.reset();
}

void CSpectateWaitScreen::Show()
{
    CQuibsBaseScreen::Show();
}

void CSpectateWaitScreen::Input(const SGameTime& time)
{
    if (m_pBackButton != nullptr)
        m_pBackButton->Input(time);
}

void CSpectateWaitScreen::Process(const SGameTime& time)
{
    m_pRoot->Process_r(time);
    if (m_bFinished)
        return;
    CMatchmakingManager* matchmaking = m_pGamePointers ? m_pGamePointers->m_pMatchmakingManager : nullptr;
    const int state = matchmaking != nullptr ? matchmaking->GetCurrentState() : MatchmakingState::eIdle;
    if (state == MatchmakingState::eIdle)
    {
        if (GetParent() != nullptr)
            GetParent()->Unload(this);
        return;
    }
    const char* status = StatusTextFor(state);
    if (status == nullptr)
    {
        BR_ASSERT(false, "Bad state in spectate waiting!");
        return;
    }
    if (m_pStatusText != nullptr)
        m_pStatusText->SetText(status);
}

void CSpectateWaitScreen::Draw()
{
    // The black quad is the screen's own, drawn under the tree.
    if (m_pBackground)
        m_pBackground->Draw(true);
    m_pRoot->Draw(true);
}

bool CSpectateWaitScreen::HandleBackButton()
{
    BackOut();
    return true;
}

void CSpectateWaitScreen::ButtonPressed(CBaseButton* button, SButtonCB& /*cb*/)
{
    if (button == nullptr)
        return;
    const std::string& name = button->GetName();
    if (name == "AlertOk" || name == "Back")
        BackOut();
}

void CSpectateWaitScreen::HandleEvent(MatchmakingEvents::CSpectateReadyEvent* event)
{
    CGameScreen::EnterSpectateGame(event->m_Match.m_MatchID, event->m_pClients, m_GameMetadata, m_pTournament,
                                   m_pGamePointers);
    CObserver<MatchmakingEvents::CSpectateReadyEvent>::Subscribe(nullptr);
}

void CSpectateWaitScreen::HandleEvent(MatchmakingEvents::CSpectateFailedEvent* event)
{
    const Replays::SSpectateRefusal refusal = Replays::SpectateRefusalFor(event->m_bMatchFinished, event->m_bMatchFull);

    // 1. The alert; its button is "AlertOk".
    SAlertScreenData alert(this, refusal.title, refusal.text);
    if (CQuibsBaseScreen* screen =
            GetScreenForParadigm("AlertScreen", CGlobalVariables::Instance()->uiParadigm, m_pGamePointers))
        LoadWithData(screen, alert, -11.0f, 0);

    // 2. No more status lines.
    m_bFinished = true;
    CObserver<MatchmakingEvents::CSpectateFailedEvent>::Subscribe(nullptr);

    // 3. The ad value as the open left the counter.
    const CPlayerProfileV1* profile = m_pGamePointers ? m_pGamePointers->m_pPlayerProfile : nullptr;
    const bool ad = Replays::IsWatchAdDue(profile != nullptr && profile->ShowAds);
    Replays::Session::s_bLastMatchViewFailed = false;

    // 4. The analytics.
    const Replays::CReplayManager* replays = m_pGamePointers ? m_pGamePointers->m_pReplayManager : nullptr;
    REZodedudadData failed("LMOSpectateFailed");
    failed.AddPair("matchID", m_sMatchID);
    failed.AddPair("ad", ad ? "1" : "0");
    failed.AddPair("reason", refusal.reason);
    failed.AddPair("query", replays != nullptr ? replays->GetLastQuery() : std::string());
    failed.AddPair("sessionMatches", std::to_string(Replays::Session::uMatchesViewed));
    REZodedudad::Instance()->SendDataEvent(failed, true, AnalyticsEventGroups::Global, 2);
}

void CSpectateWaitScreen::HandleEvent(ScreenResizedEvent* /*event*/, bool& /*handled*/)
{
    PlaceBackButton();
}

void CSpectateWaitScreen::BackOut()
{
    // 1. Matchmaking ends the spectate session.
    CEventManager::SendEvent(m_pEventManager, std::make_unique<MatchmakingEvents::CFinishedMatchEvent>());
    // 2. The relay connection goes.
    if (m_pNetworkQueue != nullptr)
        m_pNetworkQueue->Disconnect(CLegacyNetworkQueue::CLEAR_QUEUES);
    // 3. The opening counted this view; it did not happen.
    if (Replays::Session::uMatchesViewed > 0)
        --Replays::Session::uMatchesViewed;
    Replays::Session::s_bLastMatchViewFailed = true;
    // 4. Gone.
    if (m_pStatusText != nullptr)
        m_pStatusText->SetText("");
    m_bFinished = false;
    if (m_pInput != nullptr)
        m_pInput->ResetInput();
    if (GetParent() != nullptr)
        GetParent()->Unload(this);
}

namespace
{
const CScreenRegistration kSpectateWaitScreenRegistration("SpectateWaitScreen", MakeScreen<CSpectateWaitScreen>);
} // namespace
