#pragma once

#include <memory>
#include <string>

#include "Game/Objects/Matchmaking/PrivateMatchInvite.h"
#include "Game/Objects/Matchmaking/States/MatchmakingState.h"

struct BRMatch;
namespace MatchmakingBuckets
{
class CExpansionSettings;
class CExpansionSchedule;
} // namespace MatchmakingBuckets

// Joins an existing match record, checks from its metadata that the match fits this client, and
// hands over to the relay connection (a rematch to its sync). Refusals the screens explain post
// their own events: full, gone, another matchmaking version, the wrong kind of match.
class CJoinMatchState : public CMatchmakingState
{
public:
    static constexpr uint32_t kInitialAttempts = 3;
    static constexpr uint32_t kDefaultExpiry = 30000;

    // A public match the search found.
    CJoinMatchState(BRModuleMatchmaker* module, CEventManager* events, const CMatchmakingBlueprint* blueprint,
                    CDisconnectHelper* helper, std::string matchId, std::string region,
                    std::shared_ptr<MatchmakingBuckets::CExpansionSettings> settings,
                    std::shared_ptr<MatchmakingBuckets::CExpansionSchedule> schedule);
    // A private match, joined by its code (an empty invitation) or by an accepted invitation,
    // which goes on with the player to the relay and the match.
    CJoinMatchState(BRModuleMatchmaker* module, CEventManager* events, const CMatchmakingBlueprint* blueprint,
                    CDisconnectHelper* helper, std::string matchId, const CPrivateMatchInvite& invite);
    // A rematch or tournament match the opponent created.
    CJoinMatchState(BRModuleMatchmaker* module, CEventManager* events, const CMatchmakingBlueprint* blueprint,
                    CDisconnectHelper* helper, std::string matchId);

    void Attempt() override;
    void ApplyConfiguration(const nlohmann::json& configuration) override;
    void RequestCallback(const BRError* error, const BRMatch& match);

    const std::string& GetMatchID() const { return m_MatchID; }
    uint32_t GetExpiry() const { return m_Expiry; }
    uint32_t GetLeaveDelay() const { return m_LeaveDelay; }
    const CPrivateMatchInvite& GetInvite() const { return m_Invite; }

private:
    void CheckJoinedMatch(const BRMatch& match);

    std::string m_MatchID;
    uint32_t m_Expiry = kDefaultExpiry;
    uint32_t m_LeaveDelay = kDefaultExpiry;
    std::shared_ptr<MatchmakingBuckets::CExpansionSettings> m_pSettings;
    std::shared_ptr<MatchmakingBuckets::CExpansionSchedule> m_pSchedule;
    CPrivateMatchInvite m_Invite;
    std::string m_Region;
};
