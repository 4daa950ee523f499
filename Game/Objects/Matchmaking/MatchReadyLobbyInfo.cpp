#include "Game/Objects/Matchmaking/MatchReadyLobbyInfo.h"

#include "Game/Objects/Matchmaking/RelayMatchEvents.h"

SMatchReadyInfo MatchReadyInfoFromEvent(const MatchmakingEvents::CMatchReadyEvent& event)
{
    SMatchReadyInfo info;
    info.matchData.matchId = event.m_Match.m_MatchID;
    info.matchData.relayAddress = event.m_Match.m_RelayAddress;
    info.matchData.relayPort = static_cast<int32_t>(event.m_Match.m_RelayPort);
    info.matchCode = event.m_Match.m_MatchName;
    info.isHost = event.m_Match.m_bHost;
    info.isPrivate = event.m_bPrivate;
    info.map = event.m_Map;
    const MatchmakingEvents::CMatchReadyEvent::SOpponent& opponent = event.m_Opponent;
    info.opponentID = opponent.accountID;
    info.opponentName = opponent.name;
    info.opponentDecal = opponent.quibDecal;
    info.opponentProfileSkin = opponent.profileSkin;
    info.opponentProjectileSkin = opponent.projectileSkin;
    info.opponentTowerSkins = opponent.towerSkins;
    info.opponentClanID = opponent.clanID;
    info.opponentAnalyticsID = opponent.analyticsUserID;
    info.wins = opponent.wins;
    info.winsCard = opponent.cardWins;
    info.winsStandard = opponent.standardWins;
    info.losses = opponent.losses;
    info.lossesCard = opponent.cardLosses;
    info.lossesStandard = opponent.standardLosses;
    info.battleScore = opponent.battleScore;
    info.medallions = opponent.medallions;
    return info;
}
