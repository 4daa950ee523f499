#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "Framework/NewFramework/Events/Observer.h"
#include "Game/Objects/Matchmaking/MatchmakingEvents.h"
#include "Game/Objects/Matchmaking/States/MatchmakingStateIDs.h"

class BRModuleMatchmaker;
class CDisconnectHelper;
class CEventManager;
class CLegacyNetworkQueue;
struct BRError;
struct CMatchmakingBlueprint;
struct SGameTime;

// The kinds into which the states sort service errors.
enum eErrorType
{
    eNoError = 0,
    eConnectionFailure = 1, // a failed transfer with a code 1 … 99: the states test the internet
    eServiceUnavailable = 2,
    eServiceError = 3,
    eMatchFull = 4,
    eMatchDoesNotExist = 5,
    eOtherError = 6,
};

// The base of every state of the two matchmaking machines: a name (also its configuration key),
// a budget of attempts made at a fixed interval, the successor it names, the shared reading of the
// matchmaking configuration and of service errors. A state never switches itself: it names its
// successor and the manager switches in its next frame. Main thread only.
class CMatchmakingState : public CObserver<MatchmakingEvents::CFinishedMatchEvent>
{
public:
    static constexpr float kDefaultAttemptInterval = 6.0f;

    CMatchmakingState(std::string name, BRModuleMatchmaker* module, CEventManager* events,
                      const CMatchmakingBlueprint* blueprint, CDisconnectHelper* helper);
    ~CMatchmakingState() override;
    CMatchmakingState(const CMatchmakingState&) = delete;
    CMatchmakingState& operator=(const CMatchmakingState&) = delete;

    // --- Per frame ---
    // Attempts at the interval while attempts remain; out of attempts, reports the error once.
    virtual void Process(const SGameTime& time);
    // One request to the service.
    virtual void Attempt() = 0;

    // --- Configuration ---
    // Reads the state's own object of the matchmaking configuration; an entry that is not an
    // object is logged and ignored.
    virtual void ApplyConfiguration(const nlohmann::json& configuration);
    virtual void ApplyConfigurationOverride(const nlohmann::json& configuration);
    virtual std::string Debug_GetInfo() const { return std::string(); }

    // --- Wiring ---
    virtual void SubscribeObservers();
    virtual void UnsubscribeObservers();
    virtual void SetEventManager(CEventManager* events);
    virtual void SetDisconnectHelper(CDisconnectHelper* helper) { m_pDisconnectHelper = helper; }
    virtual void SetLegacyNetworkQueue(CLegacyNetworkQueue* /*queue*/) {}

    // Every state leaves for idle when a match is given up; states that must leave in order
    // override it.
    void HandleEvent(MatchmakingEvents::CFinishedMatchEvent* event, bool& handled) override;

    // --- Successor ---
    // Marks the successor (null for idle and the internet test, which the manager makes); the
    // state owns the object until the manager takes it. A later call replaces an earlier one.
    void SetNextState(MatchmakingState::eState next, std::unique_ptr<CMatchmakingState> state);
    // Whether a successor is marked; hands it over (to the manager) only then.
    bool GetNextState(MatchmakingState::eState& next, std::unique_ptr<CMatchmakingState>& state);
    bool HasNextState() const { return m_bNextStateRequested; }

    // --- Attempts ---
    // Both the budget and what remains; kept within 1 … 255.
    void SetInitialAttempts(uint32_t attempts);
    void SetUnlimitedAttempts(bool unlimited) { m_bUnlimitedAttempts = unlimited; }
    bool HasUnlimitedAttempts() const { return m_bUnlimitedAttempts; }
    bool HasRemainingAttempts() const { return m_RemainingAttempts > 0 || m_bUnlimitedAttempts; }
    uint32_t GetRemainingAttempts() const { return m_RemainingAttempts; }
    uint32_t GetInitialAttempts() const { return m_InitialAttempts; }
    // The next Process reports the error, unless the state is stopped.
    void ForceOutOfAttempts();
    void SetAttemptInterval(float seconds) { m_AttemptInterval = seconds; }
    float GetAttemptInterval() const { return m_AttemptInterval; }
    // Makes the next Process attempt.
    void TriggerNextAttempt() { m_TimeSinceLastAttempt = m_AttemptInterval; }

    // --- Queries ---
    const std::string& GetName() const { return m_Name; }
    const CMatchmakingBlueprint* GetBlueprint() const { return m_pBlueprint; }
    bool IsStopped() const { return m_bStopped; }
    void Stop() { m_bStopped = true; }

    // Sorts a service error; logs it unless quiet.
    static eErrorType ProcessBRError(const BRError* error, bool quiet);

protected:
    // Cancels the module's requests in flight, so their answers never arrive.
    void DiscardRequests();
    // A request callback that does nothing once this state is gone.
    template <class Response, class Handler> std::function<void(const BRError*, Response)> Guarded(Handler handler)
    {
        std::weak_ptr<bool> alive = m_pAlive;
        return [alive, handler](const BRError* error, Response response)
        {
            if (!alive.expired())
                handler(error, std::move(response));
        };
    }

    CEventManager* m_pEventManager = nullptr;
    const CMatchmakingBlueprint* m_pBlueprint = nullptr;
    CDisconnectHelper* m_pDisconnectHelper = nullptr;
    BRModuleMatchmaker* m_pModule = nullptr;
    bool m_bStopped = false;
    std::string m_Name;
    bool m_bNextStateRequested = false;
    MatchmakingState::eState m_NextStateID = MatchmakingState::eNone;
    std::unique_ptr<CMatchmakingState> m_pNextState; // until the manager takes it
    double m_TimeSinceLastAttempt = kDefaultAttemptInterval;
    uint32_t m_InitialAttempts = 0;
    uint32_t m_RemainingAttempts = 0;
    bool m_bUnlimitedAttempts = false;
    float m_AttemptInterval = kDefaultAttemptInterval;

private:
    std::shared_ptr<bool> m_pAlive = std::make_shared<bool>(true);
};

// The name of a state id as the manager's messages spell it ("eFindMatch").
const char* GetMatchmakingStateName(MatchmakingState::eState state);
