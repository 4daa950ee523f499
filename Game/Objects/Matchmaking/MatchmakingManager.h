#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "Game/Objects/Matchmaking/MatchmakingBlueprint.h"
#include "Game/Objects/Matchmaking/States/MatchmakingStateIDs.h"
#include "Game/Settings/SettingsBlock.h"

class BRModuleMatchmaker;
class CDisconnectHelper;
class CEventManager;
class CLegacyNetworkQueue;
class CCheckForInvitesState;
class CMatchData;
class CMatchmakingState;
class CPrivateMatchInvite;
class CPlayerProfileV1;
struct SGameTime;

// The front end of matchmaking. The screens' calls become matchmaking states, run by two machines
// side by side, once a frame: the foreground one carries the match itself (finding, creating or
// joining it, the relay, the match and its clean-up); the background one the work that goes on
// beside it. A state names its successor; the manager switches in its next frame, deletes the old
// state and configures the new one from the matchmaking configuration and then the chosen room's
// override. Main thread only.
class CMatchmakingManager
{
public:
    // Without a match-maker module the manager makes one of its own.
    CMatchmakingManager();
    CMatchmakingManager(BRModuleMatchmaker* module, CEventManager* events, CDisconnectHelper* helper,
                        CPlayerProfileV1* profile, CLegacyNetworkQueue* queue);
    virtual ~CMatchmakingManager();
    CMatchmakingManager(const CMatchmakingManager&) = delete;
    CMatchmakingManager& operator=(const CMatchmakingManager&) = delete;

    // --- Wiring (the foreground state is told too) ---
    void SetEventManager(CEventManager* events);
    void SetLegacyNetworkQueue(CLegacyNetworkQueue* queue);
    void SetDisconnectHelper(CDisconnectHelper* helper);
    void SetPlayerProfile(CPlayerProfileV1* profile) { m_pProfile = profile; }

    // --- Configuration ---
    // Keeps the "matchmaking" block of the server settings and applies it, then the room's
    // override, to the foreground state.
    void ApplyConfiguration(const nlohmann::json& configuration);
    // Keeps the chosen room's override and applies the configuration, then it.
    void ApplyConfigurationOverride(const nlohmann::json& configuration);
    const CSettingsBlock& GetConfiguration() const { return m_configuration; }

    // --- Per frame ---
    virtual void Process(const SGameTime& time);

    // --- Queries ---
    MatchmakingState::eState GetCurrentState() const { return m_eCurrentState; }
    MatchmakingState::eState GetBackgroundState() const { return m_eBackgroundState; }
    // Testing the connection or cleaning up: new matchmaking is ignored meanwhile.
    bool IsBusy() const;
    CMatchmakingState* GetForegroundStateObject() const { return m_pState.get(); }
    CMatchmakingState* GetBackgroundStateObject() const { return m_pBackgroundState.get(); }
    const CMatchmakingBlueprint& GetBlueprint() const { return m_Blueprint; }
    const std::string& GetCachedRegion() const { return m_CachedRegion; }
    const std::string& Debug_GetRegion() const { return m_DebugRegion; }

    // --- Starting matchmaking (ignored while busy, except the rematches) ---
    void LookForQuickMatch(const CMatchmakingBlueprint& blueprint);
    void CreatePrivateMatch(const CMatchmakingBlueprint& blueprint);
    void JoinPrivateMatch(const std::string& matchId, const CMatchmakingBlueprint& blueprint);
    void CreateTournamentMatch(const CMatchmakingBlueprint& blueprint);
    void JoinTournamentMatch(const std::string& matchId, const CMatchmakingBlueprint& blueprint);
    // Only from idle, so the decision is taken once: "Unable to rematch outside of eIdle state".
    void RematchCreate();
    void RematchJoin(const std::string& matchId);
    // Watches a match on its relay.
    void Spectate(const std::string& matchId, const std::string& relayAddress, unsigned relayPort,
                  const std::string& relayProtocol);

    // --- Private-match invitations ---
    // Stores an invitation to the given players in the background.
    void InviteToPrivateMatch(const CMatchmakingBlueprint& blueprint, const std::set<std::string>& playerIds,
                              const CMatchData& match);
    // Polls for invitations in the background machine or the foreground one (which then leaves
    // the background idle); nothing when that machine polls already.
    void CheckForPrivateInvites(std::function<void(std::string)> onInvite, const CMatchmakingBlueprint& blueprint,
                                bool background);
    void StopCheckingForInvites();
    void TriggerNextInviteCheck();
    // False when no machine polls; an invitation accepted from the background poll is joined in
    // the foreground.
    bool AcceptPrivateInvite(const CPrivateMatchInvite& invite, const CMatchmakingBlueprint& blueprint);
    void DeclinePrivateInvite(const CPrivateMatchInvite& invite);

    // The network went away: the foreground tests the connection, whatever it ran.
    virtual void NotifyLostInternetAccess();

    // --- Counters of a watched match; the answers are ignored ---
    void LikeMatch(const std::string& matchId);
    void UnlikeMatch(const std::string& matchId);
    void ViewMatch(const std::string& matchId);

    CEventManager* m_pEventManager = nullptr;
    CLegacyNetworkQueue* m_pNetworkQueue = nullptr;
    CDisconnectHelper* m_pDisconnectHelper = nullptr;

protected:
    // Installs the next foreground state (made here for idle and the internet test when null).
    void ChangeState(MatchmakingState::eState next, std::unique_ptr<CMatchmakingState> state);
    void ChangeBackgroundState(MatchmakingState::eState next, std::unique_ptr<CMatchmakingState> state);
    void SendCounterUpdate(const std::string& matchId, const std::string& key, const std::string& operation);
    // The invitation poll of either machine, the background one first.
    CCheckForInvitesState* GetInvitePoll() const;

    MatchmakingState::eState m_eCurrentState = MatchmakingState::eIdle;
    CSettingsBlock m_configuration;

private:
    std::unique_ptr<nlohmann::json> m_pConfiguration;         // an object, empty at start
    std::unique_ptr<nlohmann::json> m_pConfigurationOverride; // an object, empty at start
    std::unique_ptr<BRModuleMatchmaker> m_pOwnModule;         // when none was given
    BRModuleMatchmaker* m_pModule = nullptr;
    std::unique_ptr<BRModuleMatchmaker> m_pBackgroundModule;
    CPlayerProfileV1* m_pProfile = nullptr;
    CMatchmakingBlueprint m_Blueprint;
    MatchmakingState::eState m_eBackgroundState = MatchmakingState::eIdle;
    std::unique_ptr<CMatchmakingState> m_pState;
    std::unique_ptr<CMatchmakingState> m_pBackgroundState;
    std::string m_CachedRegion;
    uint32_t m_RegionOverrideIndex = 0;
    std::string m_DebugRegion = "No Region Yet";
    bool m_bRegionOverrideActive = false;
    bool m_bRelayOverrideActive = false;
    bool m_bProtocolOverrideActive = false;
    bool m_bProtocolOverrideTCP = false;
};
