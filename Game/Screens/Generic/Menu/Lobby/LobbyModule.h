#pragma once

#include <array>
#include <string>

class CBaseButton;
class CBasePositionableObject;
class CCompoundSprite;
class CPlayerCard;
class CPlayerOnlineStatusText;
class CPoppingObject;
class CSignalDisplayObject;
class CValueDisplay;
class CGameSystemPointers;
class CLobbyNetHandler;
class CLobbyRules;
class CLobbyScreen;
class CTextObject;
struct RoomInfo;
struct SGameTime;
class CSprite;
struct SLobbyData;

// The record every lobby step receives from its predecessor. The screen fills the first part; the
// set-up step adds the widgets the later steps share. The widgets belong to the screen's tree.
struct SLobbyModuleData
{
    CGameSystemPointers* pPointers = nullptr;
    CLobbyScreen* pLobbyScreen = nullptr;
    SLobbyData* pLobbyData = nullptr;
    CLobbyRules* pLobbyRules = nullptr;
    RoomInfo* pRoom = nullptr;
    CLobbyNetHandler* pNetHandler = nullptr;
    CBasePositionableObject* pTopPanel = nullptr;
    CBasePositionableObject* pBottomPanel = nullptr;
    CBasePositionableObject* pLeftPanel = nullptr;
    CBasePositionableObject* pRightPanel = nullptr;
    CTextObject* pCountdownText = nullptr;
    CTextObject* pMapNameText = nullptr;
    CTextObject* pMessageText = nullptr;
    CTextObject* pTitleText = nullptr;
    std::array<CTextObject*, 2> pNameTexts{};
    CBasePositionableObject* pSpinner = nullptr;
    CBasePositionableObject* pWaitPanel = nullptr;
    CSignalDisplayObject* pSignal = nullptr;
    CValueDisplay* pEnergyDisplay = nullptr;                  // none in free-energy mode
    CPlayerOnlineStatusText* pOpponentOnlineStatus = nullptr; // only where the rules show it
    CPoppingObject* pMapPopper = nullptr;                     // the map preview pops in here
    CSprite* pMapPreview = nullptr;                           // the shown map's thumbnail, in the popper
    CCompoundSprite* pMapBorder = nullptr;                    // the room's frame round it, on the preview
    std::array<CPlayerCard*, 2> pPlayerCards{};
    std::array<CBaseButton*, 2> pCardButtons{};
    std::array<CValueDisplay*, 2> pCardMedallionDisplays{}; // hidden until a cup counts them
    // A private host's invitation code, shown in place of the opponent's card.
    CBasePositionableObject* pInviteCodePanel = nullptr;
    CTextObject* pInviteCodeText = nullptr;
    // The width the code may take, from its start to the copy button (or the panel's end).
    float inviteCodeRoom = 0.0f;
    CBaseButton* pInviteButton = nullptr;
    CBaseButton* pCopyCodeButton = nullptr;
    // The prize cup shared by the pay-in and pay-out steps.
    CPoppingObject* pPayPopper = nullptr;
    CCompoundSprite* pPayDisplay = nullptr;
};

// One step of the lobby. Exactly one runs inside the lobby screen; it finishes by setting its
// status to 0 and naming the next lobby state, from which the screen builds its successor through
// the resolution table (a state that does not apply falls through to the next).
class CLobbyModule
{
public:
    enum eLobbyState
    {
        LOBBY_STATE_NONE = -1,
        LOBBY_STATE_SETUP = 0,
        LOBBY_STATE_WAIT_FOR_OPPONENT = 1,
        LOBBY_STATE_PAY_OUT = 2,
        LOBBY_STATE_REMATCH = 3,
        LOBBY_STATE_PAY_IN = 4,
        LOBBY_STATE_MAP = 5,
        LOBBY_STATE_LOADOUT = 6,
        LOBBY_STATE_START_GAME = 7,
        LOBBY_STATE_LEAVE = 8,
        LOBBY_STATE_RECONNECT = 9
    };
    enum eModuleID
    {
        MODULE_NONE = -1,
        MODULE_SETUP = 0,
        MODULE_WAIT_FOR_OPPONENT = 1,
        MODULE_PAY_OUT = 2,
        MODULE_REMATCH = 3,
        MODULE_PAY_IN = 4,
        MODULE_MAP_SELECT = 5,
        MODULE_MAP_RANDOMISE = 6,
        MODULE_TOWER_SELECT = 7,
        MODULE_EDIT_DECK = 8,
        MODULE_BACK_OUT = 9,
        MODULE_RECONNECT = 10
    };
    enum eStatus
    {
        STATUS_FINISHED = 0,
        STATUS_ENTERING = 1,
        STATUS_INTERACTIVE = 2,
        STATUS_LEAVING = 3
    };

    CLobbyModule(eLobbyState state, eLobbyState next, const SLobbyModuleData& data);
    virtual ~CLobbyModule();
    CLobbyModule(const CLobbyModule&) = delete;
    CLobbyModule& operator=(const CLobbyModule&) = delete;

    // --- Construction ---
    // The step that runs a requested state; MODULE_NONE for a state outside 0 to 9.
    static eModuleID GetModuleIDForLobbyState(int state, const SLobbyModuleData* data);
    // Null for state -1; asserts and answers null when no step runs the state.
    static CLobbyModule* ConstructModule(int current, int requested, const SLobbyModuleData* data);
    static CLobbyModule* ConstructModule(eModuleID id, int current, int requested, const SLobbyModuleData* data);
    // The step this one hands over to.
    virtual CLobbyModule* ConstructNextModule();

    // --- Per step ---
    virtual void Enter() {}
    virtual void Exit() {}
    virtual void Process(const SGameTime& /*time*/) {}
    virtual void Input(const SGameTime& /*time*/) {}
    virtual void HandleButton(CBaseButton* /*button*/) {}
    virtual bool HandleBackButton() { return false; }

    // --- Departures ---
    // The opponent was here and is gone from a connected game, or quit.
    bool OpponentDidLeave() const;
    bool IAmPrivateHostAndOpponentDidLeave() const;
    void Quit();
    // Ends the lobby for a departure of either player; exits the step when asked.
    void PlayerDisconnected(bool exitModule);
    // Watches both connections while interactive: reconnect, or leave with a message.
    void HandleNetworkLeaveConditions();
    // Once the opponent's lobby is known to have loaded (at once without a live opponent): the
    // opponent's card shows who came, and the entry is charged, never after a match. A refused
    // charge ends the lobby.
    void CheckOpponentLobbyLoaded();
    // A private host's invitation code, shown (with its buttons live) or hidden; while it shows,
    // the guest's card is hidden and its touch area off.
    void ShowInviteCodeDisplay(bool show);
    // Whether a private host still waits for a guest to join, so that the code is shown.
    bool ShouldShowInviteCode() const;
    // The code a private host hands out: the match's code, else its id.
    std::string GetInviteCode() const;
    // While the code shows, "Invite" opens the invitation popup and "CopyCodeToClipboard" copies
    // the code; false for any other button.
    bool HandleInviteButton(const std::string& name);
    // A player's card ("Card_0", "Card_1") opens that player's statistics; false for any other
    // button.
    bool HandleCardButton(const std::string& name);

    int GetStatus() const { return m_iStatus; }
    eLobbyState GetLobbyState() const { return m_eLobbyState; }
    eLobbyState GetNextLobbyState() const { return m_eNextLobbyState; }
    const SLobbyModuleData& GetData() const { return m_sData; }

protected:
    // Whether the game runs with a relay connection at all (not offline, not a local lobby).
    bool HasNetworkConnection() const;

    int m_iStatus = STATUS_FINISHED;
    eLobbyState m_eLobbyState;
    eLobbyState m_eNextLobbyState;
    SLobbyModuleData m_sData;
};
