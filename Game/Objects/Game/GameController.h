#pragma once

class CEventManager;
class CGame;
struct SGameTime;

// The base of what drives a side of a match: the local player's input, the opponent's network
// events, a recorded opponent or a watched player. The in-game screen initialises it with the
// side, lets it subscribe to the events that drive it, and calls it every frame and every fixed
// step; the base does nothing in any of these.
class CGameController
{
public:
    CGameController() = default;
    virtual ~CGameController() = default;
    CGameController(const CGameController&) = delete;
    CGameController& operator=(const CGameController&) = delete;

    // Once per frame.
    virtual void Process(const SGameTime& time);
    // Once per fixed step, after the side's own step.
    virtual void FixedProcess(const SGameTime& time);
    // Keeps the side; an override calls this so that the side is stored.
    virtual void Initialise(CGame* game);
    // A derived controller subscribes here to the events it acts on.
    virtual void RegisterGlobalObservers(CEventManager* manager);

    CGame* GetGame() const { return m_pGame; }

protected:
    CGame* m_pGame = nullptr;   // the driven side
    float m_IncomeTimer = 0.0f; // fixed-step time since the side's last income payment
};
