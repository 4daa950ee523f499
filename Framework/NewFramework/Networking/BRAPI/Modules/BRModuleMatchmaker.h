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

    // The operations are virtual so that matchmaking can be driven by a stand-in service.
    // Forgets the callbacks of every request in flight; how many.
    virtual int DiscardActiveRequests() { return BRModule::DiscardActiveRequests(); }

    virtual int Region(BRMessageMatchmakingRegion& message, Callback<BRResponseMatchmakingRegion> callback);
    virtual int FindMatch(BRMessageMatchmakingFindMatch& message, Callback<BRResponseMatchmakingFindMatch> callback);
    virtual int CreateMatchAnon(BRMessageMatchmakingCreateMatch& message, Callback<BRMatch> callback);
    virtual int JoinMatchAnon(BRMessageMatchmakingJoinMatch& message, Callback<BRMatch> callback);
    virtual int StartMatch(BRMessageMatchmakingStart& message, Callback<BRResponseMatchmakingStart> callback);
    virtual int UpdateMatch(BRMessageMatchmakingUpdate& message, Callback<BRResponseMatchmakingUpdate> callback);
    virtual int LeaveMatchAnon(BRMessageMatchmakingLeaveAnon& message, Callback<BRResponseMatchmakingLeave> callback);
    virtual int RemoveMatch(BRMessageMatchmakingRemoveMatch& message,
                            Callback<BRResponseMatchmakingRemoveMatch> callback);
    virtual int GetMatchByID(BRMessageMatchmakingGet& message, Callback<BRResponseMatchmakingGet> callback);
    virtual int InviteSet(BRMessageMatchmakingInviteSet& message, Callback<BRResponseMatchmakingInviteSet> callback);
    virtual int InviteGet(BRMessageMatchmakingInviteGet& message, Callback<BRResponseMatchmakingInviteGet> callback);
    virtual int InviteRemove(BRMessageMatchmakingInviteRemove& message,
                             Callback<BRResponseMatchmakingInviteRemove> callback);
    virtual int CreateMatch(BRMessageMatchmakingCreateMatch& message, Callback<BRMatch> callback);
    virtual int JoinMatch(BRMessageMatchmakingJoinMatch& message, Callback<BRMatch> callback);
    virtual int LeaveMatch(BRMessageMatchmakingLeave& message, Callback<BRResponseMatchmakingLeave> callback);
    virtual int Migrate(BRMessageMatchmakingMigrate& message, Callback<BRResponseMatchmakingMigrate> callback);
    virtual int Play(BRMessageMatchmakingPlay& message, Callback<BRResponseMatchmakingPlay> callback);
    virtual int Purge(BRMessageMatchmakingPurge& message, Callback<BRResponseMatchmakingPurge> callback);
    virtual int RelayHeartbeat(BRMessageMatchmakingRelayHeartbeat& message,
                               Callback<BRResponseMatchmakingRelayHeartbeat> callback);
};

// The name the rest of the game's code knows it by.
using BRModuleMatchMaker = BRModuleMatchmaker;
