#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Framework/NewFramework/Graphics/Objects/BasePositionableObject.h"
#include "Game/Factories/RoomDataList.h"
#include "Game/Objects/Tournaments/TournamentData.h"
#include "Game/Screens/QuibsBaseScreen.h"

class CLobbyModule;
class CPlayerProfileV1;
struct SLobbyScreenData;
struct SMatchData;
struct SPlayerStats;
class CLobbyNetHandler;
class CLobbyRules;
class ILobbyConnection;
class ILobbyPurse;
struct SLobbyData;
struct SPlayerStatsScreenData;
struct SReportPlayerScreenData;
struct SRuleSetPopupInfo;
struct CSharePopupData;
struct SPowerInfo;
struct SPowerSelectPopupData;
class IScreenData;
namespace Replays
{
class CReplay;
class CSpectateClient;
} // namespace Replays

// The battle lobby, "LobbyScreen": it owns the lobby's data, rules, network handler and its own
// copy of the room for as long as it is open, runs one lobby step at a time, replaces a finished
// step with its successor and, at the end of the chain, starts the match or returns to the menus.
class CLobbyScreen : public CQuibsBaseScreen
{
public:
    explicit CLobbyScreen(CGameSystemPointers* pointers);
    ~CLobbyScreen() override;

    // --- Screen ---
    // Takes over the SLobbyScreenData it is given.
    void Init(IScreenData* data) override;
    void Uninit() override;
    void Process(const SGameTime& time) override;
    void Input(const SGameTime& time) override;
    void Draw() override;
    bool HandleBackButton() override;
    void ButtonPressed(CBaseButton* button, SButtonCB& cb) override;
    void HandleButton(CBaseButton* button);
    // A player who leaves the application forfeits the lobby; a private host keeps it.
    void ApplicationWillResignActive() override;

    // --- Entry charges and payouts (all written to the profile and saved at once) ---
    // Holds the quit cost, books a loss in advance and pays with a ticket or the fee. A fee the
    // player cannot pay is refused with a log, and then nothing is charged.
    bool ChargeEntry();
    // Spends lobby energy; more than GetCurrentEnergy() is refused with an assertion.
    bool SpendEnergy(int amount, const std::string& reason, bool refundable);
    // Gives back the refundable energy spent in this lobby; the sum is emptied as it is paid.
    void RefundEnergy(const std::string& reason);
    // Gives back the held quit cost less what the lobby spent of it; false when none is held.
    bool RefundEntryEnergy(bool save);
    // The lobby ended before the match: the opponent's card shows the pot, or, when the opponent
    // forfeited, the local player gets the pot, the win and the penalties back.
    void AwardPayout(bool opponentForfeited);
    // The profile's energy plus the held quit cost, less what the lobby spent of that.
    int64_t GetCurrentEnergy() const;
    int64_t GetCurrentLosses() const;
    int64_t GetCurrentLosses(int32_t mode);
    // Whether the last forfeit payout counted for the leaderboards and winnings (the lobby's
    // first game, an opponent not played before in a private match, no tournament).
    bool WasLastPayoutRewarded() const { return m_bLastPayoutRewarded; }
    int64_t GetHeldEntryEnergy() const { return m_iHeldEntryEnergy; }
    // The online bank refused the stake of the entry fee: the fee was given back and the lobby
    // ends like one whose fee cannot be paid. Answers true once.
    bool TakeEntryRefusal();
    // Test seam: the purse the lobby stakes its fee in instead of the bank's.
    void SetPurseForTests(ILobbyPurse* purse) { m_pTestPurse = purse; }
    int64_t GetEnergyOverdraw() const { return m_iEnergyOverdraw; }

    // --- Lobby ---
    // Rebuilds the rules from the room, the mode and the private flag.
    CLobbyRules* ReloadLobbyRules();
    // A step that ends takes its popups with it; the rule set and the deck editor stay open.
    void CloseSubScreens();
    // Shows a departure message once per lobby; its OK ends the running step, and presses itself
    // after kQuitMessageSeconds.
    static constexpr float kQuitMessageSeconds = 10.0f;
    void ShowQuitMessage(const std::string& title, const std::string& text, bool serverLine);
    // The lobby's connection message, once per lobby (while leaving no other shows); its OK
    // ("AlertOk_DC") sends the running step to the leave state.
    void DisplayDisconnectedMessage(const std::string& title, const std::string& text);
    // Asks whether the player really leaves; "ConfirmYes_Quit" answers yes.
    void ShowQuitConfirm();
    // The question names what leaving costs once the waiting is over: a paid room's medallions,
    // else the quit cost in energy.
    std::string GetQuitConfirmMessage() const;
    // A message with nothing to decide (an OK without action).
    void ShowNotification(const std::string& title, const std::string& text);
    // The backdrop's scale for the screen: its cell's outer kBackdropEdgePoints on each side lie
    // off screen, so no see-through edge lets the screen below show.
    static constexpr float kBackdropEdgePoints = 1.0f;
    static CVec2 GetBackdropScale(float width, float height, float cellWidth, float cellHeight);
    // The Razevi Farmer offer: "BuyOneUseTowerPopup" for that tower, one use.
    void ShowRazeviFarmerPopup();

    // --- Popups the steps ask for (LobbyPopups.cpp); each opens its screen by name ---
    void ShowPlayerStatsPopup(int playerIndex);
    void ShowRuleSetPopup();
    void ShowReportPlayerScreen();
    void ShowClubJoinPopup();
    // Opens the loadout popup on a power category, then the powers introduction until it was
    // confirmed.
    void ShowPowerSelectPopup(unsigned long long category);
    void ShowPowerInfoPopup(const SPowerInfo* info);
    void ShowInvitePopup();
    // Asks matchmaking to invite the person (their account id and the given platform ids) to the
    // lobby's private match, and says so when the person has a name and an account.
    void InviteOpponent(SPlayerStats stats, std::vector<std::string> ids, const SMatchData& match);
    // Only when some share target exists; none does on this platform yet.
    void ShowShareReplayPopup();
    void ShowEveryplayWarning();
    // The bonus-experience offer: the universal bonus, the multiplier behind it and the bonus (with
    // its multiplier) per power category.
    void DisplayXpAdPopup(int64_t universalXp, float multiplier,
                          const std::map<uint64_t, std::pair<int64_t, float>>& categories);
    // An introduction shown until the player has confirmed it once (its OK marks it seen).
    void DisplayFeatureMessage(const std::string& title, const std::string& text, const std::string& featureId);
    void DisplayBannedPowerMessage(const std::string& title, const std::string& text);
    void DisplayNotEnoughEnergyMessage(const std::string& title, const std::string& text);
    // "INCOMPLETE DECK": Ready with a deck of fewer than 15 cards uses the current deck (0-based).
    void DisplayIncompleteDeckMessage(int currentDeck);
    void ShowNotificationPopup(const std::string& title, const std::string& text, const std::string& suffix);
    // What the popups show: the local player's statistics with the losses booked at entry taken
    // off, the room's rules card, the report of the opponent, the replay to share.
    SPlayerStatsScreenData BuildPlayerStatsData(int playerIndex);
    // The loadout popup's record: the player's slots, and the rules' forced and banned powers.
    SPowerSelectPopupData BuildPowerSelectData(unsigned long long category) const;
    SRuleSetPopupInfo BuildRuleSetPopupInfo() const;
    SReportPlayerScreenData BuildReportPlayerData();
    CSharePopupData BuildShareReplayData() const;
    // Whether the sharing popup would offer a target.
    bool IsAnySharingOptionAvailable() const;
    // The last popup asked for by name, and how many were asked for.
    const std::string& GetLastPopupName() const { return m_sLastPopupName; }
    int GetPopupsAsked() const { return m_iPopupsAsked; }
    int GetFarmerPopupsAsked() const { return m_iFarmerPopupsAsked; }
    bool IsLeaving() const { return m_bLeaving; }
    void SetLeaving(bool leaving) { m_bLeaving = leaving; }
    // Test seam: the connection the handler uses instead of the match queue.
    void SetConnectionForTests(ILobbyConnection* connection) { m_pTestConnection = connection; }

    CLobbyModule* GetModule() const { return m_pModule.get(); }
    SLobbyData* GetLobbyData() const { return m_pLobbyData.get(); }
    CLobbyRules* GetLobbyRules() const { return m_pLobbyRules.get(); }
    CLobbyNetHandler* GetNetHandler() const { return m_pNetHandler.get(); }
    // The chain reached its end with the match starting.
    bool HasGameStarted() const { return m_bGameStarted; }
    int GetMessagesShown() const { return m_iMessagesShown; }
    int GetQuitConfirmsShown() const { return m_iQuitConfirmsShown; }
    const std::string& GetLastMessageTitle() const { return m_sLastMessageTitle; }
    const std::string& GetLastNotificationTitle() const { return m_sLastNotificationTitle; }

    // What a new player's game brings beyond the lobby: the clients that replay the recorded
    // opponent and the recorded match with its metadata.
    struct NewPlayerGameExtras
    {
        std::shared_ptr<std::array<Replays::CSpectateClient, 2>> spectateClients;
        std::shared_ptr<Replays::CReplay> replay;
    };
    // Whether the lobby's room is the room list's new-player room.
    bool IsNewPlayerRoom() const;

private:
    // The end of the chain: the match would start, or the lobby returns to the menus. Extras are
    // given only for the new player's game.
    void EnterGame(const NewPlayerGameExtras* extras = nullptr);
    // Loads the new player's recorded opponent into the lobby's data and enters the match.
    void EnterNewPlayerGame();
    void ReturnToMenu();
    // Tells matchmaking that this lobby's match is over; once per lobby.
    void SendFinishedMatch();
    // Tells the game which screen the player is on now (its online state).
    void AnnounceScreen(const std::string& screen);
    void EnterModule(CLobbyModule* module);
    // Opens the alert with the suffix on its button name, its OK pressing itself after the given
    // seconds (never when 0 or less); false when it could not be opened.
    bool OpenAlert(const std::string& title, const std::string& text, const std::string& suffix, bool serverLine,
                   float autoPressSeconds = -1.0f);
    CPlayerProfileV1* Profile() const;
    void SaveProfile(bool raiseUpload);
    void SendEnergyUpdated();
    void SendWinsLossesUpdated();
    bool IsFirstGameOfLobby() const;
    void AwardForfeitPowerXP(CPlayerProfileV1& profile);
    // The purse of a paid room played against a live opponent while signed in; null otherwise.
    ILobbyPurse* Purse();
    void StakeEntry();
    // Reports the outcome to the purse (after the stake's answer, when it is still on its way);
    // `localCredit` is what this client already added for it, so the bank's answer can correct it.
    void SettlePurse(const std::string& outcome, int64_t localCredit);
    void ApplyPurseSettlement(bool settled, int64_t paid, int64_t localCredit);

    // Opens the popup by name at the depth with the record, which the lobby keeps while it is open.
    void OpenFarmerPopup();
    // With popupOwnsData the popup takes the record and frees it; otherwise the lobby keeps it.
    bool OpenPopup(const std::string& name, std::unique_ptr<IScreenData> data, float depth, bool popupOwnsData = false);

    CBasePositionableObject m_Root;
    std::string m_sLastPopupName;
    int m_iPopupsAsked = 0;
    std::unique_ptr<IScreenData> m_pOpenPopupData;
    CBaseButton* m_pPendingButton = nullptr;
    std::unique_ptr<CLobbyModule> m_pModule;
    std::unique_ptr<SLobbyData> m_pLobbyData;
    std::unique_ptr<CLobbyRules> m_pLobbyRules;
    std::unique_ptr<ILobbyConnection> m_pConnection;
    std::unique_ptr<CLobbyNetHandler> m_pNetHandler;
    RoomInfo m_Room; // the lobby's own copy: a custom room's guest takes the host's rules into it
    bool m_bLeaving = false;
    ILobbyConnection* m_pTestConnection = nullptr;
    int m_iMessagesShown = 0;
    int m_iQuitConfirmsShown = 0;
    int m_iFarmerPopupsAsked = 0;
    std::string m_sLastMessageTitle;
    std::string m_sLastNotificationTitle;
    int64_t m_iHeldEntryEnergy = 0;       // the quit cost taken at entry, still shown as the player's
    int64_t m_iEnergyOverdraw = 0;        // charged in the lobby beyond what the profile held
    int64_t m_iRefundableEnergySpent = 0; // refundable spends, emptied as they are refunded
    int64_t m_iOtherEnergySpent = 0;
    int64_t m_iTemporaryLosses = 0; // 1 once a loss was booked at entry
    std::map<int32_t, int64_t> m_mapTemporaryLosses;
    bool m_bLastPayoutRewarded = false;
    enum class ePurseState
    {
        None,
        Staking,
        Staked,
        Refused,
    };
    ILobbyPurse* m_pTestPurse = nullptr;
    std::unique_ptr<ILobbyPurse> m_pPurse;
    ePurseState m_ePurseState = ePurseState::None;
    int32_t m_iPurseGame = 0;
    std::string m_sPendingOutcome; // reported once the stake is answered
    int64_t m_iPendingCredit = 0;
    bool m_bEntryRefusalPending = false;
    // Expires with the screen, so a bank reply after it closed is dropped.
    std::shared_ptr<int> m_pAlive = std::make_shared<int>(0);
    bool m_bGameStarted = false;
    bool m_bFinishedMatchSent = false;
};
