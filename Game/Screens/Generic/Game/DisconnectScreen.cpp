#include "Game/Screens/Generic/Game/DisconnectScreen.h"

#include <cmath>
#include <memory>

#include "Framework/NewFramework/Analytics/REZodedudad.h"
#include "Framework/NewFramework/Analytics/REZodedudadData.h"
#include "Framework/NewFramework/Analytics/REZodedudadEventGroups.h"
#include "Framework/NewFramework/Debug/BRAssert.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/IO/Input.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/LegacyNetworkQueue.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"
#include "Game/Events/LobbyNetworkEvents.h"
#include "Game/Events/LostGameEvent.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Multiplayer/ConnectionInfoTracker.h"
#include "Game/Objects/Multiplayer/DisconnectHelper.h"
#include "Game/Objects/UserInterface/FlashingButton.h"
#include "Game/Screens/Generic/Game/GameScreen.h"
#include "Game/Objects/UserInterface/PopupLayouts.h"
#include "Game/Screens/Screens.h"

namespace
{
constexpr float kDisconnectFrameScale = 1.1f;
constexpr float kDisconnectMessageScale = 0.9f;
// All analytics destinations.
constexpr unsigned int kDisconnectAnalyticsDestinations = 0xFFFFFFFFu;
} // namespace

CDisconnectScreen::CDisconnectScreen(CGameSystemPointers* pointers) : CPopupScreenBase("DisconnectScreen", pointers)
{
    SetScreenProperty(SCREEN_BLOCKS_INPUT, true);
}

CDisconnectScreen::~CDisconnectScreen()
{
    CObserver<CGameNetworkEvent<eNET_OpponentDisconnectGone>>::Unsubscribe(
        CObserver<CGameNetworkEvent<eNET_OpponentDisconnectGone>>::GetSubscribedManager());
    CObserver<CGameNetworkEvent<eNET_ReconnectedMatch>>::Unsubscribe(
        CObserver<CGameNetworkEvent<eNET_ReconnectedMatch>>::GetSubscribedManager());
}

CDisconnectHelper* CDisconnectScreen::GetHelper() const
{
    return m_pGamePointers != nullptr ? m_pGamePointers->m_pDisconnectHelper : nullptr;
}

bool CDisconnectScreen::IsNeverConnected() const
{
    const CDisconnectHelper* helper = GetHelper();
    return helper != nullptr && helper->m_bNeverConnected;
}

bool CDisconnectScreen::IsLocalPastLimit() const
{
    const CDisconnectHelper* helper = GetHelper();
    return helper != nullptr && helper->IsPastDisconnectLimit(CDisconnectHelper::eLocal);
}

const char* CDisconnectScreen::StatusTextFor(int status)
{
    switch (status)
    {
    case 0: // not connected
    case 4: // disconnected
        return "Waiting for internet connection...";
    case 1:
        return "Reconnecting...";
    case 2:
        return "";
    case 3:
        return "Failed to reconnect, retrying...";
    default:
        return nullptr;
    }
}

void CDisconnectScreen::Init(IScreenData* data)
{
    CPopupScreenBase::Init(data);
    StartUsingAsset(CAssetBag::ASSET_FONT, PopupLayouts::kTitleFont);
    StartUsingAsset(CAssetBag::ASSET_FONT, PopupLayouts::kBodyFont);
    StartUsingAsset(CAssetBag::ASSET_TEXTURE, PopupLayouts::kInGameSheet);

    // The away player comes with the screen data; opened without it, the popup guesses from the
    // helper and says so.
    if (const auto* screenData = ReceivedData(data))
        m_DisconnectedPlayer = screenData->player;
    else if (const CDisconnectHelper* helper = GetHelper())
    {
        m_DisconnectedPlayer = helper->IsPlayerConnected(CDisconnectHelper::eLocal) ? 1 : 0;
        LOG_ERROR("DisconnectScreen opened without its data; taking player %d as the one away", m_DisconnectedPlayer);
    }

    CEventManager* events = m_pGamePointers != nullptr ? m_pGamePointers->m_pEventManager : m_pEventManager;
    CObserver<CGameNetworkEvent<eNET_OpponentDisconnectGone>>::Subscribe(events);
    CObserver<CGameNetworkEvent<eNET_ReconnectedMatch>>::Subscribe(events);

    RefreshUI();

    // The opening decision.
    CConnectionInfoTracker* tracker = m_pGamePointers != nullptr ? m_pGamePointers->m_pConnectionInfoTracker : nullptr;
    const bool pastLimit = IsLocalPastLimit();
    if (pastLimit || IsNeverConnected())
    {
        if (pastLimit)
            SendLimitHit(GetHelper()->m_DisconnectLimit);
        QuitAndLose();
        if (tracker != nullptr)
            tracker->Disconnected("Lose");
    }
    else if (m_DisconnectedPlayer == 1)
    {
        if (tracker != nullptr)
            tracker->OpponentDisconnected("Wait for Reconnect");
    }
    else if (tracker != nullptr)
    {
        tracker->Disconnected("Reconnecting");
    }
}

void CDisconnectScreen::ApplicationDidBecomeActive()
{
    CPopupScreenBase::ApplicationDidBecomeActive();
    StopUsingAsset(CAssetBag::ASSET_TEXTURE, PopupLayouts::kInGameSheet);
    StartUsingAsset(CAssetBag::ASSET_TEXTURE, PopupLayouts::kInGameSheet);
    RefreshUI();
}

void CDisconnectScreen::DeleteWidgets()
{
    // Everything of the popup hangs under the root.
    if (m_pRoot)
        m_pRoot->DeleteChildren();
    m_pFrame = nullptr;
    m_pQuitButton = nullptr;
    m_pOkButton = nullptr;
    m_pPendingButton = nullptr;
    m_pTimeText = nullptr;
    m_pStatusText = nullptr;
    m_pMessageText = nullptr;
    m_pTitleText = nullptr;
}

void CDisconnectScreen::RefreshUI()
{
    DeleteWidgets();
    const bool neverConnected = IsNeverConnected();
    const bool pastLimit = IsLocalPastLimit();
    const bool lossDecided = neverConnected || pastLimit;
    const std::shared_ptr<CFont> titleFont = FindFont(PopupLayouts::kTitleFont);
    const std::shared_ptr<CFont> bodyFont = FindFont(PopupLayouts::kBodyFont);

    // 1. The frame.
    m_pFrame = PopupLayouts::MakeCompound(m_pTextureManager, m_pEventManager, PopupLayouts::kInGameFolder,
                                          PopupLayouts::kInGameBackground);
    m_pFrame->SetScale(kDisconnectFrameScale, kDisconnectFrameScale);
    m_pFrame->SetParent(m_pRoot.get());
    const float width = m_pFrame->GetW() * kDisconnectFrameScale;
    const float height = m_pFrame->GetH() * kDisconnectFrameScale;

    const auto makeButton = [&](const char* name, const char* layout, const char* label, float x)
    {
        SCompoundSprite* definition = m_pTextureManager != nullptr
                                          ? m_pTextureManager->LoadCompound(PopupLayouts::kInGameFolder, layout, false)
                                          : nullptr;
        auto* button = new CFlashingButton(m_pInput, name, CVec2(), definition, true, "TAP");
        button->RegisterListener(SButtonListener{TOUCH_FLAG_ALL, BUTTON_MODE_CLICK, this});
        button->SetParent(m_pFrame);
        const float own = button->GetW() * button->GetScale().x;
        button->SetXY(std::round(x > 0.0f ? width * 0.5f - own * 0.5f + 20.0f : own * 0.5f - width * 0.5f - 20.0f),
                      std::round(height * 0.5f));
        PopupLayouts::MakeText(titleFont, label, CVec2(0.0f, 5.0f), SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_BOTTOM,
                               button);
        return button;
    };

    // 2. OK, only when the loss is decided.
    m_pOkButton = makeButton("Ok", PopupLayouts::kInGameOkButton, "OK", 1.0f);
    if (lossDecided)
        m_pOkButton->SetVisibleAndEnabled();
    else
        m_pOkButton->SetInvisibleAndDisabled();

    // 3. Quit, until the quit time comes.
    m_pQuitButton = makeButton("Quit", PopupLayouts::kInGameNoButton, "Quit", -1.0f);
    m_pQuitButton->SetInvisibleAndDisabled();

    // 4. The countdown and the status, while the player may still come back.
    m_pTimeText = PopupLayouts::MakeText(bodyFont, "", CVec2(0.0f, 20.0f), SPRITE_ALIGNMENT_CENTRE,
                                         SPRITE_ALIGNMENT_CENTRE, m_pRoot.get());
    m_pStatusText = PopupLayouts::MakeText(bodyFont, StatusTextFor(0), CVec2(0.0f, 34.0f), SPRITE_ALIGNMENT_CENTRE,
                                           SPRITE_ALIGNMENT_CENTRE, m_pRoot.get());
    m_pTimeText->m_bVisible = !lossDecided;
    m_pStatusText->m_bVisible = !lossDecided;
    UpdateTimeRemaining();

    // 5. The title.
    m_pTitleText = PopupLayouts::MakeText(titleFont, kTitle, CVec2(0.0f, 10.0f - height * 0.5f),
                                          SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_TOP, m_pRoot.get());

    // 6. The message.
    const char* message = kNeverConnected;
    if (!neverConnected && pastLimit)
        message = kPastLimit;
    else if (!neverConnected)
    {
        if (m_DisconnectedPlayer != 0 && m_DisconnectedPlayer != 1)
            BR_ASSERT(false, "Invalid player when trying to reconnect");
        message = m_DisconnectedPlayer == 1 ? kOpponentAway : kLocalAway;
    }
    m_pMessageText = PopupLayouts::MakeText(bodyFont, message, CVec2(), SPRITE_ALIGNMENT_CENTRE,
                                            SPRITE_ALIGNMENT_CENTRE, m_pRoot.get());
    m_pMessageText->SetScale(kDisconnectMessageScale, kDisconnectMessageScale);
    m_pMessageText->SetWrap(kDisconnectMessageScale * width, true);
    PlaceMessage(lossDecided);
}

void CDisconnectScreen::PlaceMessage(bool lossDecided)
{
    if (m_pMessageText != nullptr)
        m_pMessageText->SetXY(0.0f, lossDecided ? 0.0f : -10.0f);
}

void CDisconnectScreen::StartClosing()
{
    if (m_eSubState != SUBSTATE_HIDING && m_eSubState != SUBSTATE_IDLE)
        ChangeState(SUBSTATE_HIDING);
}

void CDisconnectScreen::Process(const SGameTime& time)
{
    CDisconnectHelper* helper = GetHelper();

    // 1. While shown: the local player's deadline, the quit button and the status.
    if (m_eSubState == SUBSTATE_SHOWN && helper != nullptr)
    {
        if (!helper->IsPlayerConnected(CDisconnectHelper::eLocal) &&
            helper->m_DefeatTime - helper->GetTotalRunningTime() <= 0.0)
        {
            StartClosing();
            QuitAndLose();
        }
        else
        {
            if (m_pQuitButton != nullptr)
            {
                if (helper->IsQuitAvailable())
                    m_pQuitButton->SetVisibleAndEnabled();
                else
                    m_pQuitButton->SetInvisibleAndDisabled();
            }
            const CLegacyNetworkQueue* queue = m_pGamePointers->m_pNetworkQueue;
            const char* status =
                queue != nullptr ? StatusTextFor(static_cast<int>(queue->GetConnectionStatus())) : nullptr;
            if (status != nullptr && m_pStatusText != nullptr)
                m_pStatusText->SetText(status);
        }
    }

    // 2. The slide and the contents.
    CPopupScreenBase::Process(time);
    m_pRoot->Process_r(time);

    // 3. A close asked for.
    if (m_bCloseRequested && m_eSubState == SUBSTATE_SHOWN)
    {
        StartClosing();
        return;
    }

    // 4. A pressed button, once its flash is over.
    if (m_pPendingButton != nullptr)
    {
        if (m_pPendingButton->IsFlashing())
            return;
        const bool quit = m_pPendingButton == m_pQuitButton;
        m_pPendingButton = nullptr;
        StartClosing();
        if (quit)
            QuitAndLose();
        return;
    }

    // 5. The reconnection and the countdown.
    if (m_eSubState == SUBSTATE_SHOWN && helper != nullptr)
    {
        helper->Process(time);
        UpdateTimeRemaining();
    }
}

void CDisconnectScreen::Input(const SGameTime& time)
{
    if (m_eSubState != SUBSTATE_SHOWN || m_pPendingButton != nullptr)
        return;
    InputAll(time);
}

void CDisconnectScreen::ButtonPressed(CBaseButton* button, SButtonCB& /*cb*/)
{
    if (auto* flashing = dynamic_cast<CFlashingButton*>(button))
        m_pPendingButton = flashing;
    if (m_pInput != nullptr)
        m_pInput->ResetInput();
}

void CDisconnectScreen::UpdateTimeRemaining()
{
    CDisconnectHelper* helper = GetHelper();
    if (m_pTimeText == nullptr || helper == nullptr)
        return;
    if (helper->AllPlayersConnected())
    {
        m_pTimeText->SetText(kSyncing);
        return;
    }
    const bool localAway = !helper->IsPlayerConnected(CDisconnectHelper::eLocal);
    const double deadline = localAway ? helper->m_DefeatTime : helper->m_VictoryTime;

    // A deadline never set would read as days: report it once and end the wait.
    if (deadline == CDisconnectHelper::kNever)
    {
        m_pTimeText->SetText(kSyncing);
        if (m_bTimeErrorReported)
            return;
        m_bTimeErrorReported = true;
        REZodedudadData error("dcMaxTimeError");
        error.AddPair("isLocalConnected", helper->IsPlayerConnected(CDisconnectHelper::eLocal) ? "true" : "false")
            .AddPair("isRemoteConected", helper->IsPlayerConnected(CDisconnectHelper::eRemote) ? "true" : "false")
            .AddPair("localDcCount", helper->GetPlayerDisconnectCount(CDisconnectHelper::eLocal))
            .AddPair("remoteDcCount", helper->GetPlayerDisconnectCount(CDisconnectHelper::eRemote));
        REZodedudad::Instance()->SendDataEvent(error, false, AnalyticsEventGroups::Global,
                                               kDisconnectAnalyticsDestinations);
        BR_ASSERT(false, "fTimeRemaining is max for some reason");
        if (localAway)
        {
            if (m_pOkButton != nullptr)
                m_pOkButton->SetVisibleAndEnabled();
            StartClosing();
            QuitAndLose();
        }
        else if (m_pQuitButton != nullptr)
        {
            // The opponent's return cannot be timed: the player may leave.
            helper->m_QuitTime = helper->GetTotalRunningTime();
        }
        return;
    }

    const float remaining = static_cast<float>(deadline - helper->GetTotalRunningTime());
    if (remaining < 0.0f)
        m_pTimeText->SetText(kSyncing);
    else
        m_pTimeText->SetText(StringHelper::Format("Time remaining: %u", static_cast<unsigned>(std::floor(remaining))));
}

void CDisconnectScreen::OnDisconnect(int player)
{
    if (player != CDisconnectHelper::eLocal)
        return;
    const bool neverConnected = IsNeverConnected();
    const bool pastLimit = IsLocalPastLimit();
    const bool lossDecided = neverConnected || pastLimit;

    // 1. The widgets of a decided loss, or of the wait.
    if (m_pOkButton != nullptr)
    {
        if (lossDecided)
            m_pOkButton->SetVisibleAndEnabled();
        else
            m_pOkButton->SetInvisibleAndDisabled();
    }
    if (m_pTimeText != nullptr)
        m_pTimeText->m_bVisible = !lossDecided;
    if (m_pStatusText != nullptr)
        m_pStatusText->m_bVisible = !lossDecided;

    // 2. The message.
    if (m_pMessageText != nullptr)
        m_pMessageText->SetText(neverConnected ? kNeverConnected : (!pastLimit ? kLocalAway : kPastLimit));
    PlaceMessage(lossDecided);

    // 3., 4. The tracker, and a loss when it is decided.
    CConnectionInfoTracker* tracker = m_pGamePointers != nullptr ? m_pGamePointers->m_pConnectionInfoTracker : nullptr;
    if (!lossDecided)
    {
        if (tracker != nullptr)
            tracker->Disconnected("Reconnecting");
        return;
    }
    if (pastLimit)
        SendLimitHit(GetHelper()->m_DisconnectLimit);
    if (m_pQuitButton != nullptr)
        m_pQuitButton->SetInvisibleAndDisabled();
    QuitAndLose();
    if (tracker != nullptr)
        tracker->Disconnected("Lose");
}

void CDisconnectScreen::SendLimitHit(uint32_t limit)
{
    // The limit is hit once, however often the drop is reported.
    if (m_bLimitReported)
        return;
    m_bLimitReported = true;
    REZodedudadData hit("disconnectLimitHit");
    hit.AddPair("limit", limit);
    REZodedudad::Instance()->SendDataEvent(hit, false, AnalyticsEventGroups::Global, kDisconnectAnalyticsDestinations);
}

void CDisconnectScreen::QuitAndLose()
{
    // A loss is declared once, however many roads lead to it.
    if (m_bLost)
        return;
    m_bLost = true;
    if (m_pGamePointers != nullptr && m_pGamePointers->m_pNetworkQueue != nullptr)
        m_pGamePointers->m_pNetworkQueue->Disconnect(CLegacyNetworkQueue::CLEAR_QUEUES);
    CBaseScreen* root = this;
    while (root->GetParent() != nullptr)
        root = root->GetParent();
    if (auto* game = dynamic_cast<CGameScreen*>(root->GetScreenRecursive("GameScreen")))
        game->ResumeGame();
    CEventManager* events = m_pGamePointers != nullptr ? m_pGamePointers->m_pEventManager : m_pEventManager;
    CEventManager::SendEvent(events, std::make_unique<CLostGameEvent>(CLostGameEvent::Disconnected));
}

void CDisconnectScreen::HandleEvent(CGameNetworkEvent<eNET_OpponentDisconnectGone>* /*event*/)
{
    m_bCloseRequested = true;
}

void CDisconnectScreen::HandleEvent(CGameNetworkEvent<eNET_ReconnectedMatch>* event)
{
    const auto* reply = dynamic_cast<const SReconnectedMatch*>(event->m_pPayload);
    if (reply == nullptr)
        return;

    // 1. Refused: the match is lost.
    if (!reply->accepted)
    {
        StartClosing();
        QuitAndLose();
        return;
    }

    // 2. Back in the match; the opponent may or may not be there.
    CDisconnectHelper* helper = GetHelper();
    CConnectionInfoTracker* tracker = m_pGamePointers != nullptr ? m_pGamePointers->m_pConnectionInfoTracker : nullptr;
    if (helper != nullptr)
        helper->OnReconnect(CDisconnectHelper::eLocal);
    if (reply->opponentConnected)
    {
        if (tracker != nullptr)
            tracker->Connected("Wait for Resume");
        if (helper == nullptr || helper->IsPlayerConnected(CDisconnectHelper::eRemote))
            return;
        helper->OnReconnect(CDisconnectHelper::eRemote);
        if (tracker != nullptr)
            tracker->OpponentConnected("Wait for Resume");
    }
    else
    {
        if (tracker != nullptr)
            tracker->Connected("Wait for Reconnect");
        if (helper != nullptr && helper->IsPlayerConnected(CDisconnectHelper::eRemote))
        {
            CBaseScreen* root = this;
            while (root->GetParent() != nullptr)
                root = root->GetParent();
            if (auto* game = dynamic_cast<CGameScreen*>(root->GetScreenRecursive("GameScreen")))
                game->OnDisconnect(CDisconnectHelper::eRemote);
        }
    }
    m_DisconnectedPlayer = CDisconnectHelper::eRemote;
    if (m_pMessageText != nullptr)
        m_pMessageText->SetText(kOpponentAway);
}

namespace
{
const CScreenRegistration kDisconnectScreenRegistration("DisconnectScreen", MakeScreen<CDisconnectScreen>);
} // namespace
