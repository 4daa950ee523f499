#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "Game/Objects/Profile/PlayerStats.h"
#include "Game/Screens/Generic/Menu/AlertScreen.h"

namespace NGuild
{
class CFetchGuildInfoWrapper;
}
namespace Replays
{
class CReplayManager;
}

// The player statistics popup ("PlayerStatsScreen"), in its least form: the player's name over
// the wins, losses, streak and battle score, with one button that closes it. It owns the
// SPlayerStatsScreenData it is opened with: Init copies what it shows and frees the record, so an
// opener hands the record over and never frees it.
// While the replay front end is enabled it also searches the player's replays and offers a
// button for each of the newest; a press asks to watch that match and closes the popup.
// The player's clan is fetched when the popup opens and its name added under the statistics once
// the service has answered; a player in no clan, or a fetch that fails, shows no clan line.
class CPlayerStatsScreen : public CAlertScreen
{
public:
    static constexpr size_t kMaxReplayButtons = 3;

    explicit CPlayerStatsScreen(CGameSystemPointers* pointers);
    ~CPlayerStatsScreen() override;

    // Takes the record (any screen data, or null); without a statistics record it shows the
    // local profile's own statistics.
    void Init(IScreenData* data) override;
    void Process(const SGameTime& time) override;
    void ButtonPressed(CBaseButton* button, SButtonCB& cb) override;

    // The lines the popup shows for the statistics.
    static std::string DescribeStats(const SPlayerStats& stats, bool showWinsLosses);
    // The same with the player's clan under them; no clan line for an empty name.
    static std::string DescribeStats(const SPlayerStats& stats, bool showWinsLosses, const std::string& guildName);

    const SPlayerStats& GetStats() const { return m_Stats; }
    bool IsOwnProfile() const { return m_bOwnProfile; }
    bool ShowsWinsLosses() const { return m_bShowWinsLosses; }

    // The popup's own replay manager: null while the front end is off or the player has no id.
    // Its search goes out on the first frame, so a caller may set its seams after Init.
    Replays::CReplayManager* GetReplayManager() const { return m_pReplays.get(); }
    // The matches the replay buttons open, in the order the search gave them.
    const std::vector<std::string>& GetReplayMatchIDs() const { return m_ReplayMatchIDs; }
    const std::vector<CBaseButton*>& GetReplayButtons() const { return m_ReplayButtons; }

private:
    void SearchReplays();
    void AddReplayButton(const std::string& matchID);
    // Polls the clan fetch and shows the clan's name once it has one.
    void UpdateGuildFetch();

    SPlayerStats m_Stats{""};
    bool m_bOwnProfile = false;
    bool m_bShowWinsLosses = true;
    std::unique_ptr<NGuild::CFetchGuildInfoWrapper> m_pGuildFetch; // until it has answered
    std::unique_ptr<Replays::CReplayManager> m_pReplays;
    bool m_bSearchSent = false;
    std::vector<std::string> m_ReplayMatchIDs;
    std::vector<CBaseButton*> m_ReplayButtons; // children of the root
    CBaseButton* m_pPendingReplay = nullptr;
};
