// The replay browser's second half: from a chosen card or a watch request to the watched game.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "Framework/NewFramework/Analytics/REZodedudad.h"
#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/BaseApplication/ScreenManager.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Graphics/Lists/UIList.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/IO/Input.h"
#include "Framework/NewFramework/Networking/BRAPI/BRError.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/MatchmakingVersion.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"
#include "Game/Advertising/RewardedAdPopup.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/Replays/Replay.h"
#include "Game/Objects/Replays/ReplayManager.h"
#include "Game/Objects/Replays/SpectateClient.h"
#include "Game/Objects/UserInterface/Replays/ReplayCardListItem.h"
#include "Game/Screens/Generic/Game/GameScreen.h"
#include "Game/Screens/Generic/Menu/AlertScreen.h"
#include "Game/Screens/Generic/Menu/Replays/ReplaySelectScreen.h"
#include "Game/Screens/Generic/Menu/Replays/ReplaySession.h"
#include "Game/Screens/Generic/Menu/Replays/SpectateWaitScreen.h"
#include "Game/Screens/Screens.h"

namespace Replays
{
namespace
{
bool ForcedAds(const CGameSystemPointers* pointers)
{
    return pointers != nullptr && pointers->m_pPlayerProfile != nullptr && pointers->m_pPlayerProfile->ShowAds;
}
} // namespace

void CReplaySelectScreen::UIListClick(CUIList* list, int item)
{
    if (m_pDeferredButton != nullptr || m_eSubState != eSubState_Browsing || m_bBusy || list == nullptr)
        return;
    if (auto* card = dynamic_cast<CReplayCardListItem*>(list->GetItem(item)))
    {
        if (card->GetReplay() != nullptr)
            OpenReplayWithAd(card->GetReplay());
    }
}

void CReplaySelectScreen::HandleEvent(CWatchMatchEvent* event, bool& handled)
{
    handled = true;
    if (FindRootScreen(this, m_pScreenManager)->GetScreenRecursive("SpectateWaitScreen") != nullptr)
        return;
    m_Data.sMatchID = event->m_sMatchId;
    m_Data.sWatchSource = event->m_sSource;
    ChangeSubState(eSubState_SearchingMatch);
}

void CReplaySelectScreen::EnterSearchingMatch()
{
    // 1. The loading panel while the match is looked for.
    ShowLoadingPanel(true, Text(174));
    m_pNoReplaysText->m_bVisible = false;
    // 2. One record by its id; the watch request's source is the hint.
    CReplayManager* replays = m_pGamePointers ? m_pGamePointers->m_pReplayManager : nullptr;
    if (replays == nullptr)
    {
        ReplaySearchResult(nullptr);
        return;
    }
    replays->SearchReplayByMatchID(
        m_Data.sMatchID, [this](tSharedReplay replay) { ReplaySearchResult(std::move(replay)); }, m_Data.sWatchSource);
}

void CReplaySelectScreen::ReplaySearchResult(tSharedReplay replay)
{
    if (m_eSubState != eSubState_SearchingMatch)
        return;
    if (replay == nullptr)
    {
        LOG_ERROR("Returned invalid replay?");
        LoadAlert(this, Text(192), Text(194), -10.0f);
        ShowLoadingPanel(false);
        ChangeSubState(eSubState_Browsing);
        return;
    }
    if (replay->matchMetadata.matchmakingVersion != LegacyNet::GetMatchmakingVersionString())
    {
        LOG_ERROR("Wrong matchmaking version");
        LoadAlert(this, Text(192), Text(194), -10.0f);
        ChangeSubState(eSubState_Browsing);
        m_bRefreshRequested = true;
        Close();
        return;
    }
    OpenReplayWithAd(replay);
}

void CReplaySelectScreen::OpenReplayWithAd(const tSharedReplay& replay)
{
    // 1.-4. A fresh open; an ad every few watches.
    m_pTournamentData.reset();
    const bool live = replay->state == "running";
    const bool showAd = IsWatchAdDue(ForcedAds(m_pGamePointers));
    Session::s_bLastMatchViewFailed = false;
    m_sMatchID = replay->matchID;

    // 5.-7. The open goes on when the ad ends, will not show, or sends no end in time.
    if (!showAd)
    {
        OpenMatch(replay, live, false);
        return;
    }
    m_AdWait.Start([this, replay, live] { OpenMatch(replay, live, true); });
    CRewardedAdPopup::ShowAdPopup(m_pGamePointers, "interstitial", "none", live ? "LMO_Spectate" : "LMO_Replay");
    if (m_pInput != nullptr)
        m_pInput->ResetInput();
    if (m_pModalLayer)
        m_pModalLayer->m_bVisible = true;
}

void CReplaySelectScreen::AdEnded(bool /*completed*/, eAdWatchType /*type*/)
{
    AdHasFinished();
}

void CReplaySelectScreen::HandleEvent(CAdWillNotShow* /*event*/, bool& /*handled*/)
{
    AdHasFinished();
}

void CReplaySelectScreen::AdHasFinished()
{
    if (!m_AdWait.IsWaiting())
        return;
    if (m_pInput != nullptr)
        m_pInput->ResetInput();
    if (m_pModalLayer)
        m_pModalLayer->m_bVisible = false;
    m_AdWait.AdFinished();
}

void CReplaySelectScreen::OpenMatch(const tSharedReplay& replay, bool live, bool showAd)
{
    if (m_pModalLayer)
        m_pModalLayer->m_bVisible = false;
    // 1.-2. Counted, and told.
    ++Session::uMatchesViewed;
    SendSearchAnalytics("LMOViewMatch",
                        {{"matchID", replay->matchID}, {"type", live ? "live" : "replay"}, {"ad", showAd ? "1" : "0"}});
    // 3. A tournament's match opens with its tournament. The tournament search answers no look-up
    // yet, so the record's tournament id stands for it.
    if (!replay->matchMetadata.tournamentID.empty())
    {
        m_pPendingReplay = replay;
        m_bBusy = true;
        ShowLoadingPanel(true);
        m_pNoReplaysText->m_bVisible = false;
        TournamentSearchResult(std::make_shared<Tournament::STournamentPublicData>(replay->matchMetadata.tournamentID));
        return;
    }
    // 4. Otherwise at once.
    OpenReplay(replay);
}

void CReplaySelectScreen::TournamentSearchResult(const std::shared_ptr<Tournament::STournamentPublicData>& data)
{
    m_bBusy = false;
    ShowLoadingPanel(false);
    m_pNoReplaysText->m_bVisible = false;
    if (data != nullptr && !data->id.empty())
    {
        m_pTournamentData = data;
        OpenReplay(m_pPendingReplay);
        return;
    }
    LOG_ERROR("Invalid result returned.");
    ShowNotificationPopup(Text(192), Text(193), "");
}

void CReplaySelectScreen::OpenReplay(const tSharedReplay& replay)
{
    if (replay == nullptr)
        return;
    if (replay->state == "running")
    {
        CSpectateWaitScreenData data(replay->matchID, replay->matchMetadata, m_pTournamentData);
        data.gameMetadata = replay->metadata;
        if (CQuibsBaseScreen* wait =
                GetScreenForParadigm("SpectateWaitScreen", CGlobalVariables::Instance()->uiParadigm, m_pGamePointers))
            LoadWithData(wait, data, -1.0f, 0);
        ShowLoadingPanel(false);
        m_pNoReplaysText->m_bVisible = false;
        return;
    }
    CReplayManager* replays = m_pGamePointers ? m_pGamePointers->m_pReplayManager : nullptr;
    if (replays == nullptr)
    {
        DownloadedReplay({}, nullptr, replay);
        return;
    }
    m_bBusy = true;
    replays->RequestReplayData(replay->matchID, [this, replay](std::vector<uint8_t> bytes, const BRError* error)
                               { DownloadedReplay(bytes, error, replay); });
}

void CReplaySelectScreen::DownloadedReplay(const std::vector<uint8_t>& bytes, const BRError* error,
                                           const tSharedReplay& replay)
{
    // 1. Idle again.
    m_bBusy = false;
    ShowLoadingPanel(false);
    m_pNoReplaysText->m_bVisible = false;

    // 2. The recording: into the game.
    if (replay != nullptr && !bytes.empty())
    {
        replay->bytes.assign(bytes.begin(), bytes.end());
        EnterPendingReplay(replay, m_pTournamentData);
        return;
    }

    // 3. Nothing to watch: said, and told.
    ShowNotificationPopup(Text(192), Text(193), "");
    const bool ad = IsWatchAdDue(ForcedAds(m_pGamePointers));
    Session::s_bLastMatchViewFailed = false;
    const std::string described =
        error != nullptr
            ? StringHelper::Format("Code: %d\nType: %s\nReason: %s\nFix: %s", error->m_iCode,
                                   error->m_sTypeText.c_str(), error->m_sReason.c_str(), error->m_sFix.c_str())
            : std::string("NULL");
    SendSearchAnalytics("LMOReplayFailed", {{"matchID", m_sMatchID},
                                            {"ad", ad ? "1" : "0"},
                                            {"reason", replay == nullptr ? "Empty Replay Object" : "No Data"},
                                            {"error", described}});

    // 4. A view that showed nothing is taken back, unless the ad it is due keeps it.
    if (!ad)
    {
        if (Session::uMatchesViewed > 0)
            --Session::uMatchesViewed;
        Session::s_bLastMatchViewFailed = true;
    }

    // A watch request that led nowhere gives the player the list back.
    if (m_eSubState == eSubState_SearchingMatch)
    {
        ChangeSubState(eSubState_Browsing);
        m_bRefreshRequested = true;
        Close();
    }
}

void CReplaySelectScreen::EnterPendingReplay(const tSharedReplay& replay,
                                             const std::shared_ptr<Tournament::STournamentPublicData>& tournament)
{
    // 1. A client per player, playing a recording.
    auto clients = std::make_shared<std::array<CSpectateClient, 2>>();
    (*clients)[1].SetPlayerID(1);
    for (CSpectateClient& client : *clients)
        client.SetSpectateMode(CSpectateClient::eSpectateMode_Replay);
    // 2. The recording read into them; a recording that does not read was reported there.
    if (!CSpectateClient::DigestReplay(clients, replay))
        return;
    // 3. The watched game replaces the menus.
    // The HUD shows the record's length, rules and icon.
    ::SMatchMetadata metadata = replay->metadata;
    metadata.durationMS = replay->matchMetadata.duration;
    metadata.rules = replay->matchMetadata.rules;
    metadata.rulesIcon = replay->matchMetadata.rulesIcon;
    CGameScreen::EnterSpectateGame(replay->matchID, clients, metadata, tournament, m_pGamePointers);
}

void CReplaySelectScreen::ShowNotificationPopup(const std::string& title, const std::string& message,
                                                const std::string& suffix)
{
    LoadAlert(this, title, message, -11.0f, nullptr, suffix);
}
} // namespace Replays
