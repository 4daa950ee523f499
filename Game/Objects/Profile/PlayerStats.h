#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "Framework/NewFramework/Events/Event.h"
#include "Framework/NewFramework/Serialization/ArchiveRef.h"
#include "Game/Objects/Profile/Badges/BadgeWinData.h"

// A player's public statistics, published as "PublicProfile.save" and read by other players.
// Members are named after their keys in the file.
struct SPlayerStats
{
    explicit SPlayerStats(std::string id) : BRID(std::move(id)) {}

    std::string FBID, GCID, GPID, STID;
    std::string BRID;
    std::string Name = "Player";
    std::string CountryCode;
    std::string GuildID;
    int Version = 0;
    int MatchmakingVersion = 0;
    unsigned int Avatar = 0;
    unsigned long long Wins = 0, WinsCard = 0, WinsStandard = 0, Losses = 0, LossesCard = 0, LossesStandard = 0;
    unsigned long long TournamentWins = 0, TournamentWinsCard = 0, TournamentWinsStandard = 0, TournamentLosses = 0,
                       TournamentLossesCard = 0, TournamentLossesStandard = 0;
    unsigned long long WholeTournamentWins = 0, WholeTournamentWinsCard = 0, WholeTournamentWinsStandard = 0,
                       WholeTournamentLosses = 0, WholeTournamentLossesCard = 0, WholeTournamentLossesStandard = 0;
    unsigned long long CurrentWinStreak = 0, BestWinStreak = 0;
    unsigned long long Battlescore = 0, MedallionsCurrent = 0, MedallionWinsTotal = 0, MedallionWinsWeekly = 0;
    std::string CurrentLeaderboard;
    std::vector<NBadges::SBadgeWinData> Badges;
    NBadges::SBadgeWinData FeaturedBadge;
    bool UseSocialAvatar = true;

    // The record object: the keys in declaration order, "GuildID" last.
    template <typename A> void Serialize(A& archive, float /*version*/) const
    {
        archive << iArchiveRef("FBID", FBID) << iArchiveRef("GCID", GCID) << iArchiveRef("GPID", GPID)
                << iArchiveRef("STID", STID) << iArchiveRef("BRID", BRID) << iArchiveRef("Name", Name)
                << iArchiveRef("CountryCode", CountryCode) << iArchiveRef("Version", Version)
                << iArchiveRef("MatchmakingVersion", MatchmakingVersion) << iArchiveRef("Avatar", Avatar)
                << iArchiveRef("Wins", Wins) << iArchiveRef("WinsCard", WinsCard)
                << iArchiveRef("WinsStandard", WinsStandard) << iArchiveRef("Losses", Losses)
                << iArchiveRef("LossesCard", LossesCard) << iArchiveRef("LossesStandard", LossesStandard)
                << iArchiveRef("TournamentWins", TournamentWins)
                << iArchiveRef("TournamentWinsCard", TournamentWinsCard)
                << iArchiveRef("TournamentWinsStandard", TournamentWinsStandard)
                << iArchiveRef("TournamentLosses", TournamentLosses)
                << iArchiveRef("TournamentLossesCard", TournamentLossesCard)
                << iArchiveRef("TournamentLossesStandard", TournamentLossesStandard)
                << iArchiveRef("WholeTournamentWins", WholeTournamentWins)
                << iArchiveRef("WholeTournamentWinsCard", WholeTournamentWinsCard)
                << iArchiveRef("WholeTournamentWinsStandard", WholeTournamentWinsStandard)
                << iArchiveRef("WholeTournamentLosses", WholeTournamentLosses)
                << iArchiveRef("WholeTournamentLossesCard", WholeTournamentLossesCard)
                << iArchiveRef("WholeTournamentLossesStandard", WholeTournamentLossesStandard)
                << iArchiveRef("CurrentWinStreak", CurrentWinStreak) << iArchiveRef("BestWinStreak", BestWinStreak)
                << iArchiveRef("Battlescore", Battlescore) << iArchiveRef("MedallionsCurrent", MedallionsCurrent)
                << iArchiveRef("MedallionWinsTotal", MedallionWinsTotal)
                << iArchiveRef("MedallionWinsWeekly", MedallionWinsWeekly)
                << iArchiveRef("CurrentLeaderboard", CurrentLeaderboard) << iArchiveRef("Badges", Badges)
                << iArchiveRef("FeaturedBadge", FeaturedBadge) << iArchiveRef("UseSocialAvatar", UseSocialAvatar)
                << iArchiveRef("GuildID", GuildID);
    }
    // Members by name; a missing or null one keeps its default, a mistyped one fails the read.
    template <typename A> void Deserialize(const A& archive, float /*version*/)
    {
        archive >> oArchiveRef("FBID", FBID) >> oArchiveRef("GCID", GCID) >> oArchiveRef("GPID", GPID) >>
            oArchiveRef("STID", STID) >> oArchiveRef("BRID", BRID) >> oArchiveRef("Name", Name) >>
            oArchiveRef("CountryCode", CountryCode) >> oArchiveRef("Version", Version) >>
            oArchiveRef("MatchmakingVersion", MatchmakingVersion) >> oArchiveRef("Avatar", Avatar) >>
            oArchiveRef("Wins", Wins) >> oArchiveRef("WinsCard", WinsCard) >>
            oArchiveRef("WinsStandard", WinsStandard) >> oArchiveRef("Losses", Losses) >>
            oArchiveRef("LossesCard", LossesCard) >> oArchiveRef("LossesStandard", LossesStandard) >>
            oArchiveRef("TournamentWins", TournamentWins) >> oArchiveRef("TournamentWinsCard", TournamentWinsCard) >>
            oArchiveRef("TournamentWinsStandard", TournamentWinsStandard) >>
            oArchiveRef("TournamentLosses", TournamentLosses) >>
            oArchiveRef("TournamentLossesCard", TournamentLossesCard) >>
            oArchiveRef("TournamentLossesStandard", TournamentLossesStandard) >>
            oArchiveRef("WholeTournamentWins", WholeTournamentWins) >>
            oArchiveRef("WholeTournamentWinsCard", WholeTournamentWinsCard) >>
            oArchiveRef("WholeTournamentWinsStandard", WholeTournamentWinsStandard) >>
            oArchiveRef("WholeTournamentLosses", WholeTournamentLosses) >>
            oArchiveRef("WholeTournamentLossesCard", WholeTournamentLossesCard) >>
            oArchiveRef("WholeTournamentLossesStandard", WholeTournamentLossesStandard) >>
            oArchiveRef("CurrentWinStreak", CurrentWinStreak) >> oArchiveRef("BestWinStreak", BestWinStreak) >>
            oArchiveRef("Battlescore", Battlescore) >> oArchiveRef("MedallionsCurrent", MedallionsCurrent) >>
            oArchiveRef("MedallionWinsTotal", MedallionWinsTotal) >>
            oArchiveRef("MedallionWinsWeekly", MedallionWinsWeekly) >>
            oArchiveRef("CurrentLeaderboard", CurrentLeaderboard) >> oArchiveRef("Badges", Badges) >>
            oArchiveRef("FeaturedBadge", FeaturedBadge) >> oArchiveRef("UseSocialAvatar", UseSocialAvatar) >>
            oArchiveRef("GuildID", GuildID);
    }
};

// The answer to a download of another player's statistics.
class CPlayerStatsReceivedEvent : public IEvent
{
public:
    CPlayerStatsReceivedEvent(bool success, std::string message, SPlayerStats stats, std::string source)
        : m_bSuccess(success), m_sMessage(std::move(message)), m_Stats(std::move(stats)), m_sSource(std::move(source))
    {
    }

    bool m_bSuccess;
    std::string m_sMessage;
    SPlayerStats m_Stats;
    std::string m_sSource;
};
