#pragma once

namespace MatchmakingState
{
// The matchmaking states by number; the foreground and background machines each run one.
enum eState
{
    eNone = 0,
    eIdle = 1,
    eTestInternetAccess = 2,
    eCheckForInvites = 3,
    eInvitePlayer = 4,
    eTimedWait = 5,
    eLookUpRegion = 6,
    eFindMatch = 7,
    eJoinMatch = 8,
    eCreateMatch = 9,
    eConnectToRelay = 10,
    eInitialHandshake = 11,
    eInGame = 12,
    eCleanupMatch = 13,
    eLeaveMatch = 14,
    eRemovePlayerFromMatch = 15,
    eSpectateWaiting = 16,
    eRematchSync = 17,
    eUpdateTournament = 18,
};
} // namespace MatchmakingState
