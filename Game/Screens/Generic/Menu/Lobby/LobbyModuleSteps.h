#pragma once

#include <string>
#include <vector>

#include "Game/Screens/Generic/Menu/Lobby/LobbyModule.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyModuleMap.h"

// The lobby's steps. Each arrives, runs while interactive and finishes by setting its status to 0
// with the next state named; the lobby screen builds the successor.

// Shows the title, both names and the message line, and brings the panels in.
class CLobbyModule_Setup : public CLobbyModule
{
public:
    using CLobbyModule::CLobbyModule;
    void Enter() override;
    void Process(const SGameTime& time) override;
};

// Waits until the opponent's lobby has loaded, with a deadline the player can see.
class CLobbyModule_WaitForOpponent : public CLobbyModule
{
public:
    static constexpr float kWaitSeconds = 30.0f;

    using CLobbyModule::CLobbyModule;
    void Enter() override;
    void Exit() override;
    void Process(const SGameTime& time) override;
    bool HandleBackButton() override;

private:
    float m_fWaited = 0.0f;
};

// The entry fee's step; the charge itself is the lobby screen's.
class CLobbyModule_PayIn : public CLobbyModule
{
public:
    using CLobbyModule::CLobbyModule;
    void Enter() override { m_iStatus = STATUS_FINISHED; }
};

// The base of the two loadout steps: a countdown that ticks its last five seconds and readies the
// player when it runs out; the step ends when both players are ready.
class CLobbyModule_Loadout : public CLobbyModule
{
public:
    using CLobbyModule::CLobbyModule;
    void Enter() override;
    void Exit() override { m_iStatus = STATUS_FINISHED; }
    void Process(const SGameTime& time) override;
    bool HandleBackButton() override;

    // The local player is ready (the ready button, or the countdown's end).
    void SetReady();
    float GetTimeLeft() const { return m_fTimeLeft; }
    // The whole seconds at which a tick played, in order.
    const std::vector<int>& GetTicks() const { return m_Ticks; }

private:
    float m_fTimeLeft = 0.0f;
    int m_iLastTick = 0;
    std::vector<int> m_Ticks;
};

class CLobbyModule_TowerSelect : public CLobbyModule_Loadout
{
public:
    using CLobbyModule_Loadout::CLobbyModule_Loadout;
};

class CLobbyModule_EditDeck : public CLobbyModule_Loadout
{
public:
    using CLobbyModule_Loadout::CLobbyModule_Loadout;
};

// Takes the lobby away; then the screen starts the match or returns to the menus.
class CLobbyModule_BackOut : public CLobbyModule
{
public:
    using CLobbyModule::CLobbyModule;
    void Enter() override { m_iStatus = STATUS_FINISHED; }
};

// The winnings of a lobby that ended.
class CLobbyModule_PayOut : public CLobbyModule
{
public:
    using CLobbyModule::CLobbyModule;
    void Enter() override { m_iStatus = STATUS_FINISHED; }
};

// After a match: both players answer the rematch question; both yes starts a new match with the
// same rules, any no leaves.
class CLobbyModule_Rematch : public CLobbyModule
{
public:
    using CLobbyModule::CLobbyModule;
    void Enter() override;
    void Process(const SGameTime& time) override;
    bool HandleBackButton() override;

    // The local answer; a second answer changes nothing.
    void Answer(bool accept);
    // A rewarded prize doubled by the multiplier the offer gives.
    static uint32_t GetBoostedPrize(uint32_t medallions, uint32_t multiplier);
};

// Waits for both players to be back, then resumes the step that was interrupted.
class CLobbyModule_Reconnect : public CLobbyModule
{
public:
    static constexpr float kWaitSeconds = 30.0f;

    using CLobbyModule::CLobbyModule;
    void Enter() override { m_iStatus = STATUS_INTERACTIVE; }
    void Exit() override { m_iStatus = STATUS_FINISHED; }
    void Process(const SGameTime& time) override;

private:
    float m_fWaited = 0.0f;
};
