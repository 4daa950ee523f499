#pragma once

#include "Framework/NewFramework/Networking/BRAPI/Messages/BRMessageMatchmaking.h"
#include "Framework/NewFramework/Networking/BRAPI/Modules/BRModuleCall.h"

// The match-maker service module: matches in named buckets are created, found, joined, started,
// updated, left and removed; private-match invitations; the player's region; the relay's
// heartbeat. Each operation posts its signed request and calls back on the main thread, in a
// later frame, with the error (null on success) and the reply record. The game's matchmaking
// keeps instances of its own, so that discarding its requests leaves everybody else's alone.
class BRModuleMatchmaker : public BRModule
{
public:
    template <class Response> using Callback = BRModuleCallback<Response>;

    // Finding a match may take the service up to two minutes.
    static constexpr long kFindMatchTimeout = 120;

    int Region(BRMessageMatchmakingRegion& message, Callback<BRResponseMatchmakingRegion> callback);
    int FindMatch(BRMessageMatchmakingFindMatch& message, Callback<BRResponseMatchmakingFindMatch> callback);
    int CreateMatchAnon(BRMessageMatchmakingCreateMatch& message, Callback<BRMatch> callback);
    int JoinMatchAnon(BRMessageMatchmakingJoinMatch& message, Callback<BRMatch> callback);
    int StartMatch(BRMessageMatchmakingStart& message, Callback<BRResponseMatchmakingStart> callback);
    int UpdateMatch(BRMessageMatchmakingUpdate& message, Callback<BRResponseMatchmakingUpdate> callback);
    int LeaveMatchAnon(BRMessageMatchmakingLeaveAnon& message, Callback<BRResponseMatchmakingLeave> callback);
    int RemoveMatch(BRMessageMatchmakingRemoveMatch& message, Callback<BRResponseMatchmakingRemoveMatch> callback);
    int GetMatchByID(BRMessageMatchmakingGet& message, Callback<BRResponseMatchmakingGet> callback);
    int InviteSet(BRMessageMatchmakingInviteSet& message, Callback<BRResponseMatchmakingInviteSet> callback);
    int InviteGet(BRMessageMatchmakingInviteGet& message, Callback<BRResponseMatchmakingInviteGet> callback);
    int InviteRemove(BRMessageMatchmakingInviteRemove& message, Callback<BRResponseMatchmakingInviteRemove> callback);
    int CreateMatch(BRMessageMatchmakingCreateMatch& message, Callback<BRMatch> callback);
    int JoinMatch(BRMessageMatchmakingJoinMatch& message, Callback<BRMatch> callback);
    int LeaveMatch(BRMessageMatchmakingLeave& message, Callback<BRResponseMatchmakingLeave> callback);
    int Migrate(BRMessageMatchmakingMigrate& message, Callback<BRResponseMatchmakingMigrate> callback);
    int Play(BRMessageMatchmakingPlay& message, Callback<BRResponseMatchmakingPlay> callback);
    int Purge(BRMessageMatchmakingPurge& message, Callback<BRResponseMatchmakingPurge> callback);
    int RelayHeartbeat(BRMessageMatchmakingRelayHeartbeat& message,
                       Callback<BRResponseMatchmakingRelayHeartbeat> callback);
};

// The name the rest of the game's code knows it by.
using BRModuleMatchMaker = BRModuleMatchmaker;
