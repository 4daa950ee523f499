#pragma once

#include <string>

#include "Game/Objects/Profile/PlayerStats.h"
#include "Game/Screens/Generic/Menu/AlertScreen.h"

// The player statistics popup ("PlayerStatsScreen"), in its least form: the player's name over
// the wins, losses, streak and battle score, with one button that closes it. It owns the
// SPlayerStatsScreenData it is opened with: Init copies what it shows and frees the record, so an
// opener hands the record over and never frees it.
class CPlayerStatsScreen : public CAlertScreen
{
public:
    explicit CPlayerStatsScreen(CGameSystemPointers* pointers);

    // Takes the record (any screen data, or null); without a statistics record it shows the
    // local profile's own statistics.
    void Init(IScreenData* data) override;

    // The lines the popup shows for the statistics.
    static std::string DescribeStats(const SPlayerStats& stats, bool showWinsLosses);

    const SPlayerStats& GetStats() const { return m_Stats; }
    bool IsOwnProfile() const { return m_bOwnProfile; }

private:
    SPlayerStats m_Stats{""};
    bool m_bOwnProfile = false;
};
