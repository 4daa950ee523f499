#pragma once

#include <vector>

#include "Framework/NewFramework/AchievementsAndScores/AchievementScoreInterface.h"

// Receives the notifications of the platform's achievements and scores service (the Steam
// interface). Every operation does nothing unless a receiver replaces it.
class CAchievementScoreDelegate
{
public:
    virtual ~CAchievementScoreDelegate() = default;

    // A user is signed in to the platform.
    virtual void PlayerAuthenticated() {}
    // No user could be signed in; the code is the platform's (-1 when it gives none).
    virtual void PlayerAuthenticationFailed(int /*code*/) {}
    virtual void ScoreChallengeFriendsLoaded() {}
    virtual void AchievementChallengeFriendsLoaded() {}
    virtual void ChallengeFriendsFailedToLoad() {}
    virtual void ReceivedScoreChallenge() {}
    virtual void ReceivedAchievementChallenge() {}
    virtual void CompletedScoreChallenge() {}
    virtual void CompletedAchievementChallenge() {}
    virtual void ReceivedRemotePlayerChallengeCompletion() {}
    virtual void FinishedDownloadingChallenges() {}
    // A leaderboard download ended; empty when it failed.
    virtual void FinishedDownloadingScores(std::vector<SScoreInfo> /*scores*/) {}
};
