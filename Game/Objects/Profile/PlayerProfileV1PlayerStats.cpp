#include "Framework/NewFramework/Networking/BRAPI/BRSession.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/MatchmakingVersion.h"
#include "Framework/NewFramework/Social/PrivateGameInterface.h"
#include "Game/Application/GameSystemPointers.h"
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

    if (withSocialIds && m_pGamePointers && m_pGamePointers->m_pPrivateGameManager)
    {
        // The map's order is the kinds' ascending order.
        for (const auto& [kind, service] : *m_pGamePointers->m_pPrivateGameManager)
        {
            if (service == nullptr || !service->IsLoggedIn())
                continue;
            std::string* field = nullptr;
            switch (service->GetInterfaceType())
            {
            case PRIVATE_GAME_GAME_CENTER:
                field = &stats.GCID;
                break;
            case PRIVATE_GAME_FACEBOOK:
                field = &stats.FBID;
                break;
            case PRIVATE_GAME_GOOGLE_PLAY:
                field = &stats.GPID;
                break;
            case PRIVATE_GAME_STEAM:
                field = &stats.STID;
                break;
            default:
                break;
            }
            if (field != nullptr)
                *field = service->GetInterfaceTag() + service->GetLocalPlayerId();
        }
    }
    return stats;
}
