#include "Framework/NewFramework/Networking/BRAPI/BRSession.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/MatchmakingVersion.h"
#include "Game/GameSystemPointers.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/Profile/PlayerStats.h"

SPlayerStats CPlayerProfileV1::GetPlayerStats(bool withSocialIds) const
{
    // The account id only while the session is open.
    const BRSession* session = BRSession::GetActiveSession();
    SPlayerStats stats(session != nullptr && session->GetState() == BRSessionStateOpen
                           ? session->GetUserDetails().brapiID
                           : std::string());
    stats.Name = GetName();
    stats.CountryCode = LeaderboardCountryCode;
    stats.Version = RunningVersion();
    stats.MatchmakingVersion =
        static_cast<int>(LegacyNet::MatchmakingVersionMajor() * 100 + LegacyNet::MatchmakingVersionMinor());
    stats.Avatar = Avatar;

    stats.Wins = Wins, stats.WinsCard = WinsCard, stats.WinsStandard = WinsStandard;
    stats.Losses = Losses, stats.LossesCard = LossesCard, stats.LossesStandard = LossesStandard;
    stats.TournamentWins = TournamentWins, stats.TournamentWinsCard = TournamentWinsCard;
    stats.TournamentWinsStandard = TournamentWinsStandard;
    stats.TournamentLosses = TournamentLosses, stats.TournamentLossesCard = TournamentLossesCard;
    stats.TournamentLossesStandard = TournamentLossesStandard;
    stats.WholeTournamentWins = WholeTournamentWins, stats.WholeTournamentWinsCard = WholeTournamentWinsCard;
    stats.WholeTournamentWinsStandard = WholeTournamentWinsStandard;
    stats.WholeTournamentLosses = WholeTournamentLosses, stats.WholeTournamentLossesCard = WholeTournamentLossesCard;
    stats.WholeTournamentLossesStandard = WholeTournamentLossesStandard;
    stats.CurrentWinStreak = CurrentWinStreak, stats.BestWinStreak = BestWinStreak;

    stats.Battlescore = BattleScore;
    stats.MedallionsCurrent = Medallions;
    stats.MedallionWinsTotal = MedallionWinsTotal;
    stats.MedallionWinsWeekly = MedallionWinsWeekly;
    stats.CurrentLeaderboard = CurrentLeaderboard.GetBoardID();
    stats.Badges = BadgesList;
    stats.FeaturedBadge = BadgeFeatured;
    stats.GuildID = GetActiveGuildID();
    // Always published as true; the player's own choice is not consulted.
    stats.UseSocialAvatar = true;

    // The social ids stay empty: the services do not tell their players' ids yet.
    (void)withSocialIds;
    return stats;
}
