#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Framework/NewFramework/Events/Observer.h"
#include "Framework/NewFramework/Networking/BRAPI/LoginCompleted.h"
#include "Game/Events/ScreenResizedEvent.h"
#include "Game/Objects/Matchmaking/MatchmakingEvents.h"
#include "Game/Objects/Matchmaking/RelayMatchEvents.h"
#include "Game/Screens/Generic/Menu/MenuScreenData.h"
#include "Game/Screens/RootedScreen.h"

class CFlashingButton;
class CLobbyRules;
class CTextObject;
struct CMatchmakingBlueprint;
struct SLobbyScreenData;
struct SMatchMakingScreenData;

// The screen between the choice of a room and the battle lobby, "ZelkMatchmakingScreen". It works
// out the kind of match its data asks for, starts the matchmaking manager, shows a status line
// that follows the manager's state, turns the manager's failures into popups, and opens the lobby
// once a match is ready. Training and sandbox matches never touch the manager: their lobby opens
// as soon as the panel has slid in and out again.
class CZelkMatchmakingScreen : public CRootedScreen,
                               public CObserver<MatchmakingEvents::CMatchmakingErrorEvent>,
                               public CObserver<MatchmakingEvents::CMatchmakingVersionMismatchEvent>,
                               public CObserver<MatchmakingEvents::CInvalidMatchEvent>,
                               public CObserver<MatchmakingEvents::CMatchFullEvent>,
                               public CObserver<MatchmakingEvents::CMatchDoesNotExist>,
                               public CObserver<MatchmakingEvents::CPrivateMatchCreatedEvent>,
                               public CObserver<MatchmakingEvents::CMatchReadyEvent>,
                               public CObserver<LoginCompleted>,
                               public CObserver<ScreenResizedEvent>,
                               public CScreenDataReceiver<SMatchMakingScreenData>
{
public:
    enum eScreenState
    {
        eEntering = 0,
        eSearching = 1,
        eLeaving = 2,
        eButtonPending = 3,
        ePopupOpen = 4
    };
    enum eMatchType
    {
        eTrainingMatch = 0,
        eQuickMatch = 1,
        ePrivateMatch = 2,
        eTournamentMatch = 3,
        eSandboxMatch = 4
    };
    enum eErrorAlertReason
    {
        ePreparationError = 0,
        eNoInternet = 1,
        eConnectionIssue = 2,
        eNoMatchFound = 3,
        eUnableToMatch = 4,
        eMatchCodeNotFound = 6,
        eOpponentDisconnected = 8,
        eSettingsMismatch = 9,
        eMatchFull = 10,
        eLocalVersionOlder = 11,
        eLocalVersionNewer = 12
    };
    // The manager's failures the screen explains.
    enum eFailure
    {
        FAILURE_ERROR,
        FAILURE_INVALID_MATCH,
        FAILURE_MATCH_FULL,
        FAILURE_MATCH_DOES_NOT_EXIST,
        FAILURE_SETTINGS_MISMATCH,
        FAILURE_VERSION_MISMATCH
    };
    // A popup's look and texts.
    struct SErrorPopup
    {
        bool confirmation = false; // YES/NO rather than OK
        std::string title;
        std::string message;
        int locTitle = 0; // a localised text id in place of the title and message; 0 for none
        int locMessage = 0;
    };
    // A search this long or longer is not reported when the screen closes.
    static constexpr int64_t kMatchmakingReportLimitMS = 600000;

    // --- Rules, free of the scene ---
    static eMatchType DeriveMatchType(const SMatchMakingScreenData& data);
    // Negative when the local version is older, 0 when equal, positive when newer; dotted
    // versions compare number by number ("1.10" is newer than "1.9"), a missing part counts as 0.
    static int CompareVersions(const std::string& local, const std::string& remote);
    static eErrorAlertReason GetErrorForFailure(eFailure failure, eMatchType type, const std::string& localVersion,
                                                const std::string& remoteVersion);
    static SErrorPopup GetErrorPopup(eErrorAlertReason reason, eMatchType type);
    // The status line for a manager state; empty for a state that leaves it as it is.
    static std::string GetStatusText(int managerState);
    // Whether closing the screen reports "matchmakingEnded".
    static bool ShouldReportMatchmakingEnded(eMatchType type, int64_t startMS, int64_t nowMS);
    // Whether the search asks matchmaking this frame if the match is ready: quick and tournament
    // matches, and a private match the player joins, while the handshake runs.
    static bool ShouldCheckMatchReady(int managerState, eMatchType type, bool joinPrivateMatch);
    static constexpr const char* kSignInMessage =
        "To invite friends to private matches, you'll need to sign in to Brannock.\n\nIt only takes a moment and "
        "also backs up your data and unlocks weekly leaderboards!";

    // --- Screen ---
    explicit CZelkMatchmakingScreen(CGameSystemPointers* pointers);
    ~CZelkMatchmakingScreen() override;

    // Copies what it needs of the SMatchMakingScreenData; the opener keeps the record.
    void Init(IScreenData* data) override;
    void Uninit() override;
    void Process(const SGameTime& time) override;
    void Input(const SGameTime& time) override;
    bool HandleBackButton() override;
    void ButtonPressed(CBaseButton* button, SButtonCB& cb) override;
    void HandleButton(const std::string& name);

    void HandleEvent(MatchmakingEvents::CMatchmakingErrorEvent* event, bool& handled) override;
    void HandleEvent(MatchmakingEvents::CMatchmakingVersionMismatchEvent* event, bool& handled) override;
    void HandleEvent(MatchmakingEvents::CInvalidMatchEvent* event, bool& handled) override;
    void HandleEvent(MatchmakingEvents::CMatchFullEvent* event, bool& handled) override;
    void HandleEvent(MatchmakingEvents::CMatchDoesNotExist* event, bool& handled) override;
    void HandleEvent(MatchmakingEvents::CPrivateMatchCreatedEvent* event, bool& handled) override;
    void HandleEvent(MatchmakingEvents::CMatchReadyEvent* event, bool& handled) override;
    // A finished sign-in closes the prompt and the search goes on.
    void HandleEvent(LoginCompleted* event, bool& handled) override;
    void HandleEvent(ScreenResizedEvent* event, bool& handled) override;

    // --- Queries ---
    int GetState() const { return m_eState; }
    eMatchType GetMatchType() const { return m_eMatchType; }
    const std::string& GetStatusLine() const;
    int GetLastError() const { return m_iLastError; }
    int GetSearchesStarted() const { return m_iSearchesStarted; }
    bool HasLobbyData() const { return m_pLobbyScreenData != nullptr; }
    const std::string& GetReturnScreen() const { return m_sReturnScreen; }

protected:
    // Opens the registry's screen of the name under the parent (tests see what would open).
    virtual CBaseScreen* OpenScreen(CBaseScreen* parent, const std::string& name, IScreenData* data, float depth);
    virtual bool IsOnline() const;
    // The wall clock of the services, in ms.
    virtual int64_t NowMS() const;
    // Sends the analytics event that closes a quick match's search.
    virtual void ReportMatchmakingEnded(int64_t spentMS);
    // The lobby of a match with no live opponent (training, sandbox, a new player's room).
    virtual SLobbyScreenData* BuildOfflineLobbyData();
    // Whether the online session is open with a signed-in player.
    virtual bool IsSignedIn() const;
    // Starts the online session's sign-in.
    virtual void OpenSession();

private:
    void BuildScene();
    void ProcessTransitions();
    void ProcessMatchmaking();
    void LookForQuickMatch();
    void RequestPrivateMatch();
    void JoinMatch(const std::string& matchID);
    CMatchmakingBlueprint MakeBlueprint(bool privateMatch, bool host, bool join);
    std::string SelectMap();
    void ShowErrorAlert(eErrorAlertReason reason);
    // A private match invites a friend through the player's account: a signed-out player is asked
    // to sign in first.
    void CheckShouldSignIn();
    void OnFailure(eFailure failure, const std::string& localVersion = "", const std::string& remoteVersion = "");
    void GoBackToMenu();
    void TransitionOut();
    void LoadLobbyScreen();
    void OpenReturnScreen();
    CBaseScreen* Root();

    int m_eState = eEntering;
    eMatchType m_eMatchType = eQuickMatch;
    int32_t m_iGameMode = 0;
    uint32_t m_uRoomIndex = 0;
    std::string m_sReturnScreen = "MainMenuScreen";
    bool m_bNewPlayerGame = false;
    bool m_bPrivateMatch = false;
    bool m_bJoinPrivateMatch = false;
    bool m_bWaitForInvite = false;
    bool m_bEnteredWithAd = false;
    bool m_bEnteredWithTicket = false;
    std::string m_sJoinMatchID;
    Tournament::STournamentData m_tournamentData;
    std::unique_ptr<CLobbyRules> m_pRules;
    std::unique_ptr<SLobbyScreenData> m_pLobbyScreenData;
    int m_iTransition = -1;
    int64_t m_iStartTimeMS = 0; // 64-bit: a long-lived screen must not wrap
    bool m_bStarted = false;
    bool m_bSeenOtherState = false;
    bool m_bSuccess = false;
    bool m_bQuit = false;
    CFlashingButton* m_pPendingButton = nullptr;
    CBasePositionableObject* m_pPanel = nullptr;
    CBasePositionableObject* m_pBackHolder = nullptr;
    CFlashingButton* m_pBackButton = nullptr;
    CTextObject* m_pStatusText = nullptr;
    std::string m_sStatus = "CONNECTING";
    int m_iLastError = -1;
    int m_iSearchesStarted = 0;
    bool m_bLeft = false; // the lobby or the return screen was opened
};
