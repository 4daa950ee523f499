#include "Game/Screens/Generic/Menu/PlayerStats/PlayerStatsScreen.h"

#include <memory>

#include "Framework/NewFramework/Utilities/StringHelper.h"
#include "Game/GameSystemPointers.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyPopupData.h"

CPlayerStatsScreen::CPlayerStatsScreen(CGameSystemPointers* pointers) : CAlertScreen(pointers, "PlayerStatsScreen") {}

std::string CPlayerStatsScreen::DescribeStats(const SPlayerStats& stats, bool showWinsLosses)
{
    std::string text;
    if (showWinsLosses)
        text = StringHelper::Format("Wins: %llu\nLosses: %llu\n", stats.Wins, stats.Losses);
    return text + StringHelper::Format("Best streak: %llu\nBattle score: %llu", stats.BestWinStreak, stats.Battlescore);
}

void CPlayerStatsScreen::Init(IScreenData* data)
{
    // The record is ours from here on, whatever it is.
    std::unique_ptr<IScreenData> record(data);
    const CPlayerProfileV1* profile = m_pGamePointers ? m_pGamePointers->m_pPlayerProfile : nullptr;
    if (const auto* stats = dynamic_cast<const SPlayerStatsScreenData*>(record.get()))
    {
        m_Stats = stats->stats;
        m_bOwnProfile = stats->isLocal;
    }
    else
    {
        m_bOwnProfile = true;
        if (profile)
            m_Stats = profile->GetPlayerStats(false);
    }
    record.reset();

    SAlertScreenData alert(nullptr, m_Stats.Name.empty() ? "PLAYER" : m_Stats.Name, DescribeStats(m_Stats, true));
    CAlertScreen::Init(&alert);
}
