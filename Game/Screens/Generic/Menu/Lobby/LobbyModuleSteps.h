#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "Framework/NewFramework/Events/Observer.h"
#include "Game/Events/PowerLoadoutChanged.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyChat.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyModule.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyModuleMap.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyModuleReconnect.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbySlide.h"

class CBattleCardDeckScreen;
class CFlashingButton;
class CValueDisplay;
class CSpriteChangeButton;
class CPoppingObject;
class CSpriteButton;

// The lobby's steps. Each arrives, runs while interactive and finishes by setting its status to 0
// with the next state named; the lobby screen builds the successor.

// Shows the title, both names, the centre plate and the message line, and slides the four panels
// in over half a second; the step ends in the frame the slide ends.
class CLobbyModule_Setup : public CLobbyModule
{
public:
    // The signal frames by the average ping: strong below 250 ms, medium below 1000 ms.
    static constexpr int kSignalPingStrongMs = 250;
    static constexpr int kSignalPingMediumMs = 1000;

    using CLobbyModule::CLobbyModule;
    void Enter() override;
    void Process(const SGameTime& time) override;

    // The lobby's title: the rule set's lobby name, else (also for a custom room's guest until the
    // host's room arrives) the game mode's display name; upper-cased.
    static std::string GetLobbyTitle(const SLobbyModuleData& data);
    // The signal frame for an average ping in seconds: 2 strong, 1 medium, 0 weak.
    static int GetSignalStrength(double pingSeconds);

private:
    void BuildDisplay();

    CLobbySlide m_Slide;
};

// Waits until the opponent's lobby has loaded (and a custom room's guest has the host's room
// data); reports an opponent who never comes, a lost connection and a declined invitation. After
// five seconds a waiting message slides in with a Quit button; past the deadline the opponent
// counts as failed to connect.
class CLobbyModule_WaitForOpponent : public CLobbyModule
{
public:
    static constexpr float kPanelDelaySeconds = 5.0f;
    // Nothing waits for ever: an opponent whose lobby has not loaded by then failed to connect.
    static constexpr float kWaitSeconds = 30.0f;

    using CLobbyModule::CLobbyModule;
    void Enter() override;
    void Exit() override;
    void Process(const SGameTime& time) override;
    void HandleButton(CBaseButton* button) override;
    bool HandleBackButton() override;

    // Whether the waiting message is showing (it slid in, or is sliding).
    bool IsWaitPanelShown() const { return m_bPanelIn; }
    bool HasReportedDisconnect() const { return m_bReported; }

private:
    // The waiting is over; false when the lobby must keep waiting.
    bool IsWaitOver() const;
    // A custom room's guest plays by the host's room: it waits for the host's room data.
    bool NeedsHostData() const;
    // The host's room data has come: the title, the rules and the powers follow it, and the
    // player is shown the rule set.
    void TakeOnHostRules();
    void ReportDisconnect(const char* reason);

    CLobbySlide m_Slide;
    float m_fPanelTimer = kPanelDelaySeconds;
    float m_fWaited = 0.0f;
    bool m_bPanelIn = false;
    bool m_bReported = false;
};

// Shows both entry fees going into the prize cup of a room that charges a fee and pays a prize;
// the charge itself is the lobby screen's. A room without a prize passes straight on.
class CLobbyModule_PayIn : public CLobbyModule
{
public:
    // The cup's pop-in, its animation and its slide away.
    static constexpr float kPopSeconds = 0.2f;
    static constexpr float kCupSeconds = 1.5f;
    static constexpr float kSlideSeconds = 0.2f;

    using CLobbyModule::CLobbyModule;
    void Enter() override;
    void Exit() override;
    void Process(const SGameTime& time) override;

private:
    CLobbySlide m_Slide;
    float m_fPhaseTime = 0.0f;
};

// The cup the pay-in and pay-out steps share, built once into the module data where the map
// preview sits (nothing for a room without a prize).
void EnsurePrizeCup(SLobbyModuleData& data);

// The base of the two loadout steps: a countdown that ticks its last five seconds and readies the
// player when it runs out; the step ends when both players are ready. The powers picked in the
// loadout popup become the local player's, and the opponent is told.
class CLobbyModule_Loadout : public CLobbyModule, public CObserver<PowerLoadoutChanged>
{
public:
    using CLobbyModule::CLobbyModule;
    // The Quit button's holder goes with the step.
    ~CLobbyModule_Loadout() override;
    // The step arrives: its corner buttons slide in for half a second, then it takes input.
    void Enter() override;
    // Only while interactive: the step's popups close, its corner buttons slide off for half a
    // second and then it finishes; without a countdown the countdown's place says "VS", else the
    // spinner stands there again.
    void Exit() override;
    void Process(const SGameTime& time) override;
    // The chat's open fan takes the input first; the steps give theirs only while it is closed.
    void Input(const SGameTime& time) override;
    // An open chat fan closes; else the host who chose the map and is not ready goes back to the
    // map step; anyone else is asked before leaving, the entry being paid by now.
    bool HandleBackButton() override;
    // "Ready" readies the local player; "Quit" and "Back" act as the back key, the question's yes
    // leaves; a player's card opens that player's statistics.
    void HandleButton(CBaseButton* button) override;
    // The popup's new loadout: each slot is stored, sent and shown; changed slots go into the
    // profile's power trees, which is then saved.
    using CObserver<PowerLoadoutChanged>::HandleEvent;
    void HandleEvent(PowerLoadoutChanged* event) override;
    // One of the local player's power slots: stored in the lobby data, sent to the opponent, shown.
    void SetLoadoutPower(int slot, uint64_t power, bool store, bool send);
    // Shows a slot's power; nothing here.
    virtual void SetLoadoutPowerDisplay(int /*slot*/, uint64_t /*power*/) {}
    CFlashingButton* GetQuitButton() const { return m_pQuitButton; }
    const CLobbyChat* GetChat() const { return m_pChat.get(); }
    // Whether the chat's fan is open, so that nothing else takes input.
    bool IsChatOpen() const;
    // The private host's way back to the map choice; absent for everyone else.
    CFlashingButton* GetBackButton() const { return m_pBackButton; }

    // A player's readiness, the local one's (the ready button, the countdown's end) or the
    // opponent's as it arrived: stored, shown on the player's card, the local one's sent; an
    // opponent who is not live stays ready. Both ready, the step ends.
    virtual void SetReady(int player, bool ready);
    // The countdown ran out (or was cut short): the player is made ready, with its sound.
    virtual void ForceReady();
    // Whether the ready button may be pressed: the opponent of a live match is there.
    virtual bool CanReadyUp() const;
    // The ready button as the local player's readiness stands: a ready player's cannot be pressed
    // again, nor one that may not ready up yet, which is greyed out.
    void RefreshReadyButton();
    // The step's ready button; none here.
    virtual CFlashingButton* GetReadyButton() const { return nullptr; }
    float GetTimeLeft() const { return m_fTimeLeft; }
    // The running slide's value, 0 on screen to 1 gone: the entry's from 1 down, the exit's from 0
    // up; 0 when none runs.
    float GetCurrentTransitionVal() const
    {
        if (m_EntrySlide.IsActive())
            return m_EntrySlide.GetValue();
        return m_ExitSlide.IsActive() ? m_ExitSlide.GetValue() : 0.0f;
    }
    // The whole seconds at which a tick played, in order.
    const std::vector<int>& GetTicks() const { return m_Ticks; }

    // The loadout may be chosen again, the lobby's refundable spending comes back, nobody is ready.
    virtual void ResetAndRefund();
    // A map skip, the local player's own (paid, sent, reported) or the opponent's: back to the map.
    void SkipMapRequested(bool local);
    // Maps the local player may still skip to: the fewer of the maps not yet shown and the skips
    // the rules leave; 0 or below when none.
    int GetSkipsRemaining() const;
    CSpriteChangeButton* GetSkipButton() const { return m_pSkipButton; }
    CValueDisplay* GetSkipValue() const { return m_pSkipValue; }

protected:
    // Places what a step slides out beside the base's corner buttons, for the exit slide's value.
    virtual void PlaceSlidingParts(float /*value*/) {}

private:
    // Quit and Back the slide's value of a screen width to the left, a Ready in the right corner as
    // far to the right.
    void PlaceCornerGroups(float value);
    // The entry slide's frame: the corner buttons come in; at its end the step takes input, the
    // players' speech shows, and without game traffic the opponent is ready.
    void ProcessEntrySlide(float deltaTime);
    // The exit slide's frame: the corner buttons and the step's own sliding parts go.
    void ProcessExitSlide(float deltaTime);

    // Whether the rules let a slot holding one power take another: a forced power stays, a banned
    // one cannot come in.
    bool IsPowerChoiceAllowed(uint64_t held, uint64_t wanted) const;
    // The "Skip Map?" bar over the map's thumbnail, once, when the rules offer skips.
    void BuildSkipButton();
    void HideSkipButton();
    // The host who chooses the map may go back to it until ready: Back in place of Quit.
    void BuildBackButton();
    // The host of a live match who chose the map and is not yet ready.
    bool IsHostWhoMayGoBack() const;
    // The players' speech and the phrases, once; what was said before the step is dropped.
    void BuildChat();
    // Back to the map: the host went back, or the opponent announced a skip or the host's Back.
    void ReturnToMap();
    // Runs the countdown one frame; false when it ran out and the step left.
    bool ProcessCountdown(float deltaTime);
    // A tick as one of the last five whole seconds is passed.
    void TickDown(float before, float after);

    float m_fTimeLeft = 0.0f;
    CLobbySlide m_EntrySlide;
    CLobbySlide m_ExitSlide;
    std::vector<int> m_Ticks;
    std::array<bool, 2> m_ReadyHandled{};         // SetReady has run for the player in this step
    std::unique_ptr<CLobbyChat> m_pChat;          // under the top panel
    CFlashingButton* m_pQuitButton = nullptr;     // in its holder on the left panel
    CFlashingButton* m_pBackButton = nullptr;     // in its holder on the left panel
    CSpriteChangeButton* m_pSkipButton = nullptr; // on the top panel; absent without skips
    CValueDisplay* m_pSkipValue = nullptr;        // on the skip button
    int m_iSelectableMaps = 0;
};

// The loadout step of a card battle: the deck editor rests as the deck strip under the countdown,
// opens on "EditDeck", and closes when the step ends. Ready and Quit sit in the bottom corners;
// "EditPowers" opens the loadout popup, or, when the rules deal the same powers to both, the
// three powers show locked.
class CLobbyModule_EditDeck : public CLobbyModule_Loadout
{
public:
    // The deck and powers buttons sit this far either side of the centre when both show, clear of
    // the rule set's name between them.
    static constexpr float kPanelSpread = 110.0f;
    // The locked powers' slots, this far apart, and this far over the deck buttons' row.
    static constexpr float kLockedSlotSpacing = 45.0f;
    static constexpr float kLockedPowersRise = 37.0f;

    using CLobbyModule_Loadout::CLobbyModule_Loadout;
    ~CLobbyModule_EditDeck() override;
    void Enter() override;
    void Exit() override;
    void Process(const SGameTime& time) override;
    // The lobby's buttons ("EditDeck" among them), then the resting deck strip; the open editor
    // takes its own input.
    void Input(const SGameTime& time) override;
    void HandleButton(CBaseButton* button) override;
    bool HandleBackButton() override;
    void SetReady(int player, bool ready) override;

    CBattleCardDeckScreen* GetDeckScreen() const { return m_pDeckScreen; }
    CSpriteButton* GetEditButton() const { return m_pEditButton; }
    CSpriteButton* GetPowersButton() const { return m_pPowersButton; }
    CFlashingButton* GetReadyButton() const override { return m_pReadyButton; }
    CPoppingObject* GetDeckPanel() const { return m_pDeckPanel; }
    CPoppingObject* GetPowersPanel() const { return m_pPowersPanel; }
    const std::vector<CPoppingObject*>& GetLockedPowerSlots() const { return m_LockedSlots; }
    // Whether the incomplete-deck alert has been shown by this step.
    bool WasWarnedOfAnIncompleteDeck() const { return m_bIncompleteDeckWarned; }

private:
    // "Ready" goes through while the deck shown is the current (last complete) one, after one
    // warning, or when the rules allow no editing.
    bool ReadyGoesThrough() const;
    // A panel at the deck buttons' place holding one button of the sheet, or null.
    CPoppingObject* BuildButtonPanel(const char* name, const char* cell, CSpriteButton** button);
    void BuildLockedPowers();
    // The panels of a player who is not ready show; a ready player's go.
    void PopPanels(bool in);
    // The first of the local player's powers opens the loadout popup at its kind.
    void EditPowers();

    CBattleCardDeckScreen* m_pDeckScreen = nullptr; // a child of the lobby screen
    CPoppingObject* m_pDeckPanel = nullptr;         // in the bottom panel; owned here
    CPoppingObject* m_pPowersPanel = nullptr;       // in the bottom panel; owned here
    std::vector<CPoppingObject*> m_LockedSlots;     // in the bottom panel; owned here
    CSpriteButton* m_pEditButton = nullptr;         // in the deck panel
    CSpriteButton* m_pPowersButton = nullptr;       // in the powers panel
    CFlashingButton* m_pReadyButton = nullptr;      // in its holder on the right panel
    bool m_bIncompleteDeckWarned = false;
};

// Slides the four panels away; then the screen starts the match (state 7) or returns to the menus.
// It waits for a pending network disconnect to complete before it finishes.
class CLobbyModule_BackOut : public CLobbyModule
{
public:
    using CLobbyModule::CLobbyModule;
    void Enter() override { Exit(); }
    void Exit() override;
    void Process(const SGameTime& time) override;

private:
    CLobbySlide m_Slide;
};

// The prize of an arena room going to the winner: the cup pours the medallions towards the
// winner's side while the winner's count runs up. After a lobby that ended by a departure it tells
// who won and offers Quit; after a match it moves on by itself once the cup is done.
class CLobbyModule_PayOut : public CLobbyModule
{
public:
    static constexpr float kPopSeconds = 0.2f;
    static constexpr float kCupSeconds = 1.5f;
    static constexpr float kQuitSlideSeconds = 0.5f;

    using CLobbyModule::CLobbyModule;
    ~CLobbyModule_PayOut() override;
    void Enter() override;
    void Exit() override;
    void Process(const SGameTime& time) override;
    void Input(const SGameTime& time) override;
    void HandleButton(CBaseButton* button) override;
    bool HandleBackButton() override;

    // The message for the winner's side with the prize in it.
    static std::string GetPrizeMessage(bool localWon, uint32_t payout);
    // The count the winner's display starts from: the new count less the prize, never below 0.
    static long long GetCountUpStart(long long winnerMedallions, uint32_t payout);
    CFlashingButton* GetQuitButton() const;
    // The layout the cup played: the left-hand win for winner 0, else the right-hand one.
    const std::string& GetCupLayout() const { return m_sCupLayout; }

private:
    bool OffersQuit() const;
    void BuildQuitButton();

    CBasePositionableObject* m_pQuitContainer = nullptr; // on the left panel, which owns it
    CFlashingButton* m_pQuitButton = nullptr;
    CLobbySlide m_Slide;
    float m_fPhaseTime = 0.0f;
    std::string m_sCupLayout;
};
