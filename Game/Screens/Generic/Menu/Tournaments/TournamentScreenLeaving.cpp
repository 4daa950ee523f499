// Quitting a tournament from its screen: the confirmation, leaving, forfeiting an open stage and
// the open's badge prize.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>

#include "Framework/NewFramework/Analytics/REZodedudad.h"
#include "Framework/NewFramework/Analytics/REZodedudadData.h"
#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Loc/Loc.h"
#include "Framework/NewFramework/Math/Maths.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"
#include "Game/Factories/PrizeDataList.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/Tournaments/TournamentOpenManager.h"
#include "Game/Screens/Generic/Menu/ConfirmationScreen.h"
#include "Game/Objects/UserInterface/MenuPopupEvents.h"
#include "Game/Screens/Generic/Menu/Tournaments/Open/TournamentOpenScreenData.h"
#include "Game/Screens/Generic/Menu/Tournaments/TournamentScreen.h"
#include "Game/Screens/Generic/Menu/Tournaments/TournamentScreenRequests.h"
#include "Game/Screens/Generic/Menu/Tournaments/TournamentTexts.h"
#include "Game/Screens/Screens.h"
#include "Game/Settings/TournamentSettings.h"

namespace
{
// The prize definitions' type of a badge.
constexpr uint32_t kOpenBadgePrizeType = 4096;
} // namespace

void CTournamentScreen::ShowLeaveConfirmation(bool live)
{
    // 1. The texts by kind and by whether the tournament runs.
    const bool open = !m_Tournament.open.openId.empty();
    const uint32_t offset = live ? 2u : 0u;
    const uint32_t title = (open ? 247u : 243u) + offset;
    SConfirmationScreenData data(this, nullptr, Tournament::ScreenText(m_pLoc, title),
                                 Tournament::ScreenText(m_pLoc, title + 1));
    data.buttonNameSuffix = open ? "_QuitOpen" : "_Quit";
    // 2. Over the main menu.
    CQuibsBaseScreen* confirm =
        GetScreenForParadigm("ConfirmationScreen", CGlobalVariables::Instance()->uiParadigm, m_pGamePointers);
    if (confirm != nullptr)
        MenuScreen()->LoadWithData(confirm, data, -10.0f, 0);
}

bool CTournamentScreen::BookTournamentOutcome(const std::string& kind)
{
    CPlayerProfileV1* profile = m_pGamePointers != nullptr ? m_pGamePointers->m_pPlayerProfile : nullptr;
    if (profile == nullptr)
        return false;
    // Kept among the profile's feature marks, which are saved with it.
    const std::string mark = "TournamentBooked_" + kind + ":" + m_Tournament.id;
    if (profile->KnowsAboutFeature(mark))
        return false;
    profile->AddFeature(mark, true);
    return true;
}

void CTournamentScreen::SaveProfile()
{
    if (m_pGamePointers != nullptr && m_pGamePointers->m_pPlayerProfile != nullptr)
        m_pGamePointers->m_pPlayerProfile->Save(m_pFileIO, nullptr);
}

void CTournamentScreen::QuitOpenStage()
{
    // 1. A loss, started or not; booked once.
    if (BookTournamentOutcome("loss"))
    {
        if (m_pGamePointers != nullptr && m_pGamePointers->m_pPlayerProfile != nullptr)
            m_pGamePointers->m_pPlayerProfile->AddWholeTournamentLosses(
                1, "TournamentLiveUpdate_Loss", static_cast<uint32_t>(m_Tournament.rules.gameMode));
        SaveProfile();
    }
    // 2. Analytics.
    REZodedudadData event("openLeave");
    event.AddPair("open", m_Tournament.open.openId)
        .AddPair("season", m_Tournament.open.seasonId)
        .AddPair("tournament", m_Tournament.id)
        .AddPair("stage", static_cast<int>(m_Tournament.open.stage));
    REZodedudad::Instance()->SendDataEvent(event, true, AnalyticsEventGroups::Global, 2);
    // 3. A built bracket is conceded; the screen stays.
    if (!m_Tournament.bracket.rounds.empty())
    {
        Tournament::ScreenRequests().forfeit(m_pEventManager, Reachability(), m_Tournament);
        return;
    }
    // 4. Before the bracket: the band reached is awarded, then the stage and the open are left.
    const int32_t stages = m_pOpenManager ? static_cast<int32_t>(m_pOpenManager->GetActiveOpen().stages.size()) : 0;
    const int32_t stage = m_Tournament.open.stage;
    const int32_t bandTournament = stage >= 0 && stage < stages ? stages - stage - 1 : -1;
    const int32_t rounds = MATHS::log2i(m_Tournament.rules.maxPlayers);
    GrantOpenPrize(bandTournament, rounds >= 1 ? rounds - 1 : -1);
    LeaveTournament();
}

void CTournamentScreen::LeaveTournament()
{
    // 1. The main menu's waiting confirmations go.
    if (m_pEventManager != nullptr)
        m_pEventManager->SendEvent(std::make_unique<CDiscardMenuPopupsEvent>("ConfirmationScreen", false));
    // 2. and 3. The leave.
    m_bJoined = false;
    Tournament::ScreenRequests().leave(m_pEventManager, Reachability(), m_Tournament);
    // 4. The open too, or the service forgets the regular tournament.
    if (!m_Tournament.open.openId.empty())
    {
        if (m_pOpenManager)
            Tournament::ScreenRequests().leaveOpen(m_pEventManager, m_pOpenManager->GetOpenState());
    }
    else if (Tournament::CService* service = Service();
             service != nullptr && !m_Tournament.id.empty() && service->HasDataForTournament(m_Tournament.id))
        service->ClearActiveRegularTournament(true);
}

void CTournamentScreen::GrantOpenPrize(int32_t bandTournament, int32_t bandRound)
{
    // 1. No band reached, or one past the open's stages: nothing to award.
    if (bandTournament < 0 || bandRound < 0 || !m_pOpenManager)
        return;
    const auto stages = static_cast<int32_t>(m_pOpenManager->GetActiveOpen().stages.size());
    if (bandTournament >= stages)
    {
        LOG_ERROR("Open prize band %d of %d stages refused", bandTournament, stages);
        return;
    }
    // 2. The band's first badge.
    const SPrizeInfo* badgePrize = nullptr;
    for (const SPrizeInfo* prize :
         m_pOpenManager->GetPrizes(Tournament::Settings::OpenPrizeList(), bandTournament, bandRound))
    {
        if (prize != nullptr && prize->type == kOpenBadgePrizeType)
        {
            badgePrize = prize;
            break;
        }
    }
    if (badgePrize == nullptr)
        return;
    // One badge per tournament, however often the band is reached.
    if (!BookTournamentOutcome("badge"))
        return;
    // 3. The badge and its analytics.
    NBadges::SBadgeWinData badge;
    badge.id = badgePrize->id;
    badge.type = "br_open";
    badge.rank = bandRound + 10 * static_cast<int64_t>(bandTournament);
    badge.count = 1;
    REZodedudadData event("openReward");
    event.AddPair("open", m_Tournament.open.openId)
        .AddPair("season", m_Tournament.open.seasonId)
        .AddPair("badge_id", badge.id)
        .AddPair("badge_type", badge.type)
        .AddPair("badge_rank", static_cast<long long>(badge.rank))
        .AddPair("band_tournament", static_cast<int>(bandTournament))
        .AddPair("band_round", static_cast<int>(bandRound));
    REZodedudad::Instance()->SendDataEvent(event, true, AnalyticsEventGroups::Global, 2);
    // 4. Into the profile.
    if (m_pGamePointers != nullptr && m_pGamePointers->m_pPlayerProfile != nullptr)
        m_pGamePointers->m_pPlayerProfile->AddBadge(badge);
    SaveProfile();
    // 5. The description by the season's theme and the band's tier.
    const std::string key =
        StringHelper::Format("LOC_BADGE_AWARD_DESC_%s_%d", m_pOpenManager->GetActiveSeason().themeName.c_str(),
                             m_pOpenManager->GetPrizeTier(bandTournament, bandRound));
    // 6. The award screen.
    TournamentOpen_BadgeRewardScreenData data;
    data.badge = badge;
    data.description = m_pLoc != nullptr ? m_pLoc->GetText(key) : std::string();
    if (CQuibsBaseScreen* award = GetScreenForParadigm("TournamentOpen_BadgeRewardScreen",
                                                       CGlobalVariables::Instance()->uiParadigm, m_pGamePointers))
        LoadWithData(award, data, -20.0f, 0);
}
