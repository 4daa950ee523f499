#pragma once

#include <cstdint>
#include <string>

#include "Framework/NewFramework/BaseApplication/ScreenData.h"
#include "Framework/NewFramework/Events/Observer.h"
#include "Game/Events/NetworkEvents.h"
#include "Game/Screens/PopupScreenBase.h"

class CCompoundSprite;
class CDisconnectHelper;
class CFlashingButton;
class CTextObject;

// Which player of the live match dropped: 0 the local one, 1 the opponent.
struct SDisconnectScreenData : public IScreenData
{
    explicit SDisconnectScreenData(int32_t player_) : player(player_) {}
    int32_t player = 0;
};

// The popup shown while a player of a live match is away: it says what happened, counts down the
// time left, shows how the reconnection goes, runs the reconnect policy while it is open and ends
// the match as a loss when the policy says so or the player quits. Its texts are fixed English.
// Opened by the in-game screen; without screen data it reads the away player from the helper.
class CDisconnectScreen : public CPopupScreenBase,
                          public CObserver<CGameNetworkEvent<eNET_OpponentDisconnectGone>>,
                          public CObserver<CGameNetworkEvent<eNET_ReconnectedMatch>>,
                          public CScreenDataReceiver<SDisconnectScreenData>
{
public:
    static constexpr const char* kTitle = "DISCONNECTED!";
    static constexpr const char* kNeverConnected = "Sorry, you were disconnected before the game started.";
    static constexpr const char* kPastLimit =
        "Sorry, you have been disconnected too many times.\nPlease check your internet connection";
    static constexpr const char* kLocalAway = "Your connection has been lost, attempting to reconnect...";
    static constexpr const char* kOpponentAway =
        "Your opponent has disconnected, waiting for their response. Please do not leave the match at this time "
        "as you will receive a loss.";
    static constexpr const char* kSyncing = "sync...";

    explicit CDisconnectScreen(CGameSystemPointers* pointers);
    ~CDisconnectScreen() override;

    // --- Screen ---
    // The popup, then the opening decision: a loss decided already, or the wait begins.
    void Init(IScreenData* data) override;
    void ApplicationDidBecomeActive() override;
    void Process(const SGameTime& time) override;
    void Input(const SGameTime& time) override;
    void ButtonPressed(CBaseButton* button, SButtonCB& cb) override;

    // --- Commands ---
    // Builds the contents again from the helper's state.
    void RefreshUI();
    void UpdateTimeRemaining();
    // A further drop while the popup is open (the opponent's is the in-game screen's to count).
    void OnDisconnect(int player);
    // Ends the match as a loss for the local player.
    void QuitAndLose();
    // Closes on the next frame.
    void Close() { m_bCloseRequested = true; }

    // --- Events ---
    void HandleEvent(CGameNetworkEvent<eNET_OpponentDisconnectGone>* event) override;
    void HandleEvent(CGameNetworkEvent<eNET_ReconnectedMatch>* event) override;

    // --- Queries ---
    CFlashingButton* GetQuitButton() const { return m_pQuitButton; }
    CFlashingButton* GetOkButton() const { return m_pOkButton; }
    CTextObject* GetTimeText() const { return m_pTimeText; }
    CTextObject* GetMessageText() const { return m_pMessageText; }
    CTextObject* GetStatusText() const { return m_pStatusText; }
    int GetDisconnectedPlayer() const { return m_DisconnectedPlayer; }
    bool HasLost() const { return m_bLost; }
    bool IsCloseRequested() const { return m_bCloseRequested; }
    // The status line for a queue status; empty for "Connected", nothing for unknown ones.
    static const char* StatusTextFor(int status);

private:
    CDisconnectHelper* GetHelper() const;
    bool IsNeverConnected() const;
    bool IsLocalPastLimit() const;
    void DeleteWidgets();
    void SendLimitHit(uint32_t limit);
    void PlaceMessage(bool lossDecided);
    void StartClosing();

    CCompoundSprite* m_pFrame = nullptr; // under the root
    CFlashingButton* m_pPendingButton = nullptr;
    CFlashingButton* m_pQuitButton = nullptr;
    CFlashingButton* m_pOkButton = nullptr;
    CTextObject* m_pTimeText = nullptr;
    CTextObject* m_pMessageText = nullptr;
    CTextObject* m_pStatusText = nullptr;
    CTextObject* m_pTitleText = nullptr;
    bool m_bCloseRequested = false;
    bool m_bTimeErrorReported = false;
    int m_DisconnectedPlayer = 0;
    bool m_bLost = false; // the match was ended as a loss here, once
    bool m_bLimitReported = false;
};
