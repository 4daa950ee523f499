// The tournament service's hand-off of the player's bracket maps to matchmaking and the lobby.
#include <algorithm>
#include <cstdint>
#include <memory>

#include "Framework/NewFramework/BaseApplication/App.h"
#include "Framework/NewFramework/BaseApplication/ScreenManager.h"
#include "Framework/NewFramework/Debug/BRAssert.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Graphics/Fonts/FontManager.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/BasePositionableObject.h"
#include "Framework/NewFramework/Graphics/Objects/NineSlice.h"
#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Loc/Loc.h"
#include "Framework/NewFramework/Loc/LocText.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/Networking/BRAPI/BRSession.h"
#include "Framework/NewFramework/Networking/BRAPI/Messages/BRMessageUser.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/LegacyNetworkQueue.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"
#include "Framework/NewFramework/Networking/BRAPI/SignedInUser.h"
#include "Game/Events/QueueNotificationEvent.h"
#include "Game/Factories/RoomDataList.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Matchmaking/MatchReadyLobbyInfo.h"
#include "Game/Objects/Matchmaking/MatchmakingBlueprint.h"
#include "Game/Objects/Matchmaking/MatchmakingManager.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/Tournaments/TournamentBracket.h"
#include "Game/Objects/Tournaments/TournamentEvents.h"
#include "Game/Objects/Tournaments/TournamentLogging.h"
#include "Game/Objects/Tournaments/TournamentRequests.h"
#include "Game/Objects/Tournaments/TournamentSeasonData.h"
#include "Game/Objects/Tournaments/TournamentService.h"
#include "Game/Objects/UserInterface/UIHelpers.h"
#include "Game/Objects/Matchmaking/LobbyDataBuilder.h"
#include "Game/Objects/Matchmaking/LobbyRules.h"
#include "Game/Objects/Matchmaking/LobbyScreenData.h"
#include "Game/Objects/UserInterface/ConfirmationScreenData.h"
#include "Game/Objects/UserInterface/MenuPopupEvents.h"

namespace Tournament
{
namespace
{
// The largest HUD picture number a season may name.
constexpr uint32_t kMaxHudImageIndex = 999;

uint64_t MatchServerNow()
{
    return static_cast<uint64_t>(std::max<int64_t>(0, BRManager::GetTimeMS()));
}

bool IsIdleLike(MatchmakingState::eState state)
{
    return state == MatchmakingState::eIdle || state == MatchmakingState::eCheckForInvites ||
           state == MatchmakingState::eJoinMatch;
}

// The player's result on the map: the map's result for the player's side.
EResult::Enum ResultFor(const SMatchupMapData& map, int32_t side)
{
    return side == 1 ? map.result[1] : map.result[0];
}
} // namespace

std::string GetNotificationIdForMatch(const std::string& tournamentId, const SBracketPosition& position)
{
    return StringHelper::Format("%s:%d:%d:%d", tournamentId.c_str(), position.round, position.match, position.map);
}

std::string AnnouncementText(const CLoc* loc, uint32_t number)
{
    std::string text = LocText(loc, number);
    if (!text.empty())
        return text;
    switch (number)
    {
    case 233:
        return "MATCH READY";
    case 234:
        return "Your tournament match against %s is ready. Play it now?";
    case 235:
        return "MATCH PENDING";
    case 236:
        return "Your next tournament match is waiting for your opponent.";
    default:
        return std::string();
    }
}

std::string FormatWithName(const std::string& text, const std::string& name)
{
    // Exactly one conversion, a "%s"; "%%" stays a percent sign.
    if (text.empty())
        return name;
    std::string result;
    bool placed = false;
    for (size_t at = 0; at < text.size(); ++at)
    {
        if (text[at] != '%')
        {
            result.push_back(text[at]);
            continue;
        }
        if (at + 1 < text.size() && text[at + 1] == '%')
        {
            result.push_back('%');
            ++at;
            continue;
        }
        if (!placed && at + 1 < text.size() && text[at + 1] == 's')
        {
            result += name;
            placed = true;
            ++at;
            continue;
        }
        // Any other conversion: the text is not the one expected.
        return text + " " + name;
    }
    return placed ? result : result + " " + name;
}

ITournamentScreenInfo* CService::TournamentScreen() const
{
    return dynamic_cast<ITournamentScreenInfo*>(FindScreen("TournamentScreen"));
}

bool CService::HasPendingOrActiveMatch() const
{
    return HasPendingOrActiveMatch(m_Open) || HasPendingOrActiveMatch(m_Regular);
}

bool CService::HasPendingOrActiveMatch(const STournamentContext& ctx) const
{
    const STournamentData& record = ctx.record;
    const SBracketPosition position = record.bracket.GetCurrentMatchupPositionForPlayer(SignedInUserID());
    const SMatchupData* matchup = record.bracket.GetMatchupAtPosition(position);
    if (matchup == nullptr || record.state.completed || matchup->players[0].empty() || matchup->players[1].empty() ||
        position.map < 0 || static_cast<size_t>(position.map) >= matchup->maps.size())
        return false;
    const SMatchupMapData& map = matchup->maps[static_cast<size_t>(position.map)];
    const uint64_t now = MatchServerNow();
    const uint64_t start = map.startAt;
    const uint64_t delay = record.rules.matchDelay;
    const uint64_t late = SaturatingAdd(SaturatingAdd(start, record.rules.matchWindow), record.rules.matchGrace);
    const bool notYetInGame = map.state != EMatchupState::TMS_InGame || (start >= delay ? start - delay : 0) <= now;
    const bool notLongResolved = map.state != EMatchupState::TMS_Resolved || late >= now;
    return notYetInGame && notLongResolved;
}

void CService::ProcessMatchmaking(const SGameTime& /*time*/, STournamentContext& ctx)
{
    SPendingMatch& pending = ctx.pending;
    const STournamentData& record = ctx.record;
    const std::string user = SignedInUserID();
    // 1. Position and map.
    const SBracketPosition position = record.bracket.GetCurrentMatchupPositionForPlayer(user);
    const std::string id = GetNotificationIdForMatch(record.id, position);
    m_notifiedMatches.try_emplace(id, false);
    const SMatchupData* matchup = record.bracket.GetMatchupAtPosition(position);
    const SMatchupMapData* map =
        matchup != nullptr && position.map >= 0 && static_cast<size_t>(position.map) < matchup->maps.size()
            ? &matchup->maps[static_cast<size_t>(position.map)]
            : nullptr;
    // 2. Keeping the pending match in step with the bracket.
    const auto reset = [&](bool keepPresent)
    {
        const bool present = pending.presentMarked;
        pending = SPendingMatch();
        pending.position = position;
        pending.presentMarked = keepPresent && present;
        m_notifiedMatches[id] = false;
    };
    if (pending.position.round != position.round || pending.position.match != position.match ||
        pending.position.map != position.map || pending.position.side != position.side)
        reset(false);
    if (map != nullptr && map->resetCount > pending.mapResetCount)
    {
        reset(false);
        pending.mapResetCount = map->resetCount;
    }
    if (map != nullptr && !map->matchId.empty() && !pending.matchID.empty() && map->matchId != pending.matchID)
    {
        // A joiner in the replaced match leaves it first: matchmaking would ignore the new join
        // while still busy with the old one.
        if (position.side == 1 && pending.handOffStep >= HANDOFF_REQUESTED && Events() != nullptr)
        {
            TournamentLogging::Log({record, user, position}, "Sending 'finished match' event");
            Events()->SendEvent(std::make_unique<MatchmakingEvents::CFinishedMatchEvent>());
        }
        reset(true);
    }
    // 4. The map to act on.
    CEventManager* events = Events();
    const bool active = map != nullptr && HasPendingOrActiveMatch(ctx);
    if (active)
    {
        if (position.side == 0)
            pending.matchID = map->matchId;
    }
    else
    {
        if (pending.handOffStep >= HANDOFF_TOLD && events != nullptr)
            events->SendEvent(std::make_unique<CDiscardMenuPopupsEvent>("ConfirmationScreen", false));
        pending.matchID.clear();
        pending.handOffStep = HANDOFF_NONE;
    }
    // 5. The tournament screen.
    ITournamentScreenInfo* screen = TournamentScreen();
    m_debug.position = pending.position;
    m_debug.presentMarked = pending.presentMarked;
    m_debug.presentSent = pending.presentSent;
    m_debug.mapResetCount = pending.mapResetCount;
    m_debug.matchID = pending.matchID;
    m_debug.handOffStep = pending.handOffStep;
    m_debug.screenShown = screen != nullptr;
    m_debug.screenWatchOnly = screen != nullptr && screen->IsWatchOnly();
    m_debug.inGrace = false;
    // 6.
    if (!active || events == nullptr)
        return;
    const TournamentLogging::SContext log{record, user, position};
    // 7. Match id changes and the ready check.
    if (position.side == 1 && !pending.matchID.empty() && pending.matchID != map->matchId)
    {
        if (pending.handOffStep >= HANDOFF_REQUESTED)
        {
            TournamentLogging::Log(log, "Sending 'finished match' event");
            events->SendEvent(std::make_unique<MatchmakingEvents::CFinishedMatchEvent>());
        }
    }
    else if (pending.handOffStep == HANDOFF_REQUESTED)
        events->SendEvent(std::make_unique<MatchmakingEvents::CCheckMatchReadyEvent>());

    // 8. Timing.
    const uint64_t now = MatchServerNow();
    const uint64_t start = map->startAt;
    const uint64_t early = start >= record.rules.matchDelay ? start - record.rules.matchDelay : 0;
    const uint64_t windowEnd = SaturatingAdd(start, record.rules.matchWindow);
    const uint64_t graceEnd = SaturatingAdd(windowEnd, record.rules.matchGrace);
    const bool mapOver = map->endAt != 0 || map->state > EMatchupState::TMS_InGame;
    CMatchmakingManager* matchmaking = m_pGamePointers != nullptr ? m_pGamePointers->m_pMatchmakingManager : nullptr;
    bool startOrJoin = false;
    if (now < early)
        return;
    if (now < start)
    {
        if (!mapOver && pending.handOffStep != HANDOFF_TOLD_EARLY && pending.handOffStep != HANDOFF_TOLD)
        {
            TournamentLogging::Log(log, "Pending game, T/MID: '%s'", id.c_str());
            pending.handOffStep = HANDOFF_TOLD_EARLY;
            TryNotifyPlayerNextMatch(ctx, position, id, true);
        }
    }
    else if (now <= windowEnd)
    {
        if (mapOver || pending.handOffStep > HANDOFF_LOBBY_OPEN || matchmaking == nullptr)
            return;
        const MatchmakingState::eState state = matchmaking->GetCurrentState();
        if (state == MatchmakingState::eInGame)
        {
            if (pending.handOffStep < HANDOFF_REQUESTED)
            {
                TournamentLogging::Log(log, "Pending game, T/MID: '%s'", id.c_str());
                pending.handOffStep = HANDOFF_TOLD;
                TryNotifyPlayerNextMatch(ctx, position, id, false);
            }
            else if (pending.handOffStep == HANDOFF_REQUESTED)
            {
                TournamentLogging::Log(log, "MATCHED, ID: '%s'", pending.matchID.c_str());
                pending.handOffStep = HANDOFF_IN_GAME;
            }
        }
        else if (IsIdleLike(state))
        {
            if (screen != nullptr && !screen->IsWatchOnly())
                startOrJoin = true;
            else if (pending.handOffStep <= HANDOFF_TOLD_EARLY)
            {
                TournamentLogging::Log(log, "Pending game, T/MID: '%s'", id.c_str());
                pending.handOffStep = HANDOFF_TOLD;
                TryNotifyPlayerNextMatch(ctx, position, id, false);
            }
        }
        else if (ResultFor(*map, position.side) != EResult::TR_TBD)
        {
            TournamentLogging::Log(log, "Marking match as complete");
            pending.handOffStep = HANDOFF_DONE;
        }
    }
    else if (now <= graceEnd)
    {
        m_debug.inGrace = true;
        if (pending.handOffStep <= HANDOFF_REQUESTED && pending.presentMarked && !pending.presentSent &&
            m_presentRetryTimer.Elapsed() >= 0.0)
        {
            TournamentLogging::Log(log, "\tNotifying present for match");
            const bool ok = NotifyPresentForMatch(events, static_cast<eREACH_Availability>(Reachability()), record);
            TournamentLogging::Log(log, "\nNotifyPresentForMatch returned %s", ok ? "true" : "false");
            pending.presentSent = ok;
        }
    }
    if (!startOrJoin)
        return;

    // 9. Starting or joining.
    if (!pending.presentMarked)
    {
        TournamentLogging::Log(log, "Marking player as present for match %s",
                               pending.matchID.empty() ? map->matchId.c_str() : pending.matchID.c_str());
        pending.presentMarked = true;
    }
    if (map->state == EMatchupState::TMS_InGame || ResultFor(*map, position.side) != EResult::TR_TBD)
        return;
    CApp* app = m_pGamePointers->m_pApp;
    const int32_t networkType = app != nullptr ? static_cast<int32_t>(app->GetNetworkType()) : 0;
    if (position.side == 1)
    {
        if (pending.matchID == map->matchId || map->matchId.empty())
            return;
        CObserver<MatchmakingEvents::CMatchReadyEvent>::Subscribe(events);
        TournamentLogging::Log(log, "JOINING MATCH, ID: '%s'", map->matchId.c_str());
        m_pMatchContext = &ctx;
        m_MatchBlueprint = BuildMatchBlueprint(record, position, false, networkType, m_pGamePointers->m_pPlayerProfile,
                                               m_pGamePointers);
        matchmaking->JoinTournamentMatch(map->matchId, m_MatchBlueprint);
        pending.handOffStep = HANDOFF_REQUESTED;
        pending.matchID = map->matchId;
        return;
    }
    if (pending.handOffStep > HANDOFF_REQUESTED)
        return;
    CObserver<MatchmakingEvents::CMatchReadyEvent>::Subscribe(events);
    TournamentLogging::Log(log, "STARTING MATCH, ID: '%s'", pending.matchID.c_str());
    m_pMatchContext = &ctx;
    m_MatchBlueprint =
        BuildMatchBlueprint(record, position, true, networkType, m_pGamePointers->m_pPlayerProfile, m_pGamePointers);
    matchmaking->CreateTournamentMatch(m_MatchBlueprint);
    pending.handOffStep = HANDOFF_REQUESTED;
}

void CService::TryNotifyPlayerNextMatch(STournamentContext& ctx, const SBracketPosition& position,
                                        const std::string& notificationId, bool early)
{
    const TournamentLogging::SContext log{ctx.record, SignedInUserID(), position};
    // 1. and 2. Once per map.
    bool& notified = m_notifiedMatches[notificationId];
    if (notified)
    {
        TournamentLogging::Log(log, "\tHave been notified of T/MID '%s' before, doing nothing.",
                               notificationId.c_str());
        return;
    }
    TournamentLogging::Log(log, "\tHave NOT been notified of T/MID '%s' before, doing something.",
                           notificationId.c_str());
    notified = true;
    // 3. A banner unless a tournament screen already shows this tournament.
    CBaseScreen* tournamentScreen = FindScreen("TournamentScreen");
    CBaseScreen* openScreen = FindScreen("TournamentOpenScreen");
    const auto* shown = dynamic_cast<ITournamentScreenInfo*>(tournamentScreen);
    const auto* shownOpen = dynamic_cast<ITournamentOpenScreenInfo*>(openScreen);
    const bool banner = (tournamentScreen == nullptr && openScreen == nullptr) ||
                        (shown != nullptr && shown->GetShownTournamentId() != ctx.record.id) ||
                        (shownOpen != nullptr && shownOpen->GetActiveOpenId() != ctx.record.open.openId);
    const SMatchupData* matchup = ctx.record.bracket.GetMatchupAtPosition(ctx.pending.position);
    if (banner && matchup != nullptr && (position.side == 0 || position.side == 1))
    {
        TournamentLogging::Log(log, "\tSending notification for T/MID '%s'.", notificationId.c_str());
        NotifyPlayerOfMatch(matchup->players[static_cast<size_t>(1 - position.side)]);
    }
    // 4. The main menu hears of it in any case.
    auto event = std::make_unique<PendingMatchupEvent>();
    event->tournament = ctx.record;
    event->position = position;
    event->early = early;
    event->waiting = early;
    event->slot = position.side == 0 ? 1 : 0;
    if (matchup != nullptr)
        event->matchupPlayerIDs = matchup->players;
    event->opponentName = "Player";
    if (matchup != nullptr && (position.side == 0 || position.side == 1))
    {
        const auto found = m_playerStats.find(matchup->players[static_cast<size_t>(1 - position.side)]);
        if (found != m_playerStats.end())
            event->opponentName = found->second.Name;
    }
    if (CEventManager* events = Events())
        events->SendEvent(std::move(event));
}

void CService::NotifyPlayerOfMatch(const std::string& opponentId)
{
    CEventManager* events = Events();
    if (events == nullptr)
        return;
    const auto found = m_playerStats.find(opponentId);
    const std::string name = found != m_playerStats.end() ? found->second.Name : "Player";
    CLoc* loc = m_pGamePointers->m_pLoc;
    const std::string text = FormatWithName(AnnouncementText(loc, 234u), name);
    // 1. The banner: 290 x 60 points, the notes panel with a light blue recess 10 points smaller.
    const CVec2 size(290.0f, 60.0f);
    auto* root = new CBasePositionableObject();
    root->SetWH(size);
    CTextureManager* textures = m_pGamePointers->m_pTextureManager;
    CNineSlice* panel = UIHelpers::CreateBG(CVec2(), size, textures, "shared_sheet", "notes_");
    root->AddChild(panel);
    CNineSlice* recess =
        UIHelpers::CreateInset(CVec2(), size - CVec2(10.0f, 10.0f), textures, "shared_sheet", "recess_light_blue");
    panel->AddChild(recess);
    // 2. The tournament icon at the left.
    SSpriteInfo* iconFrame =
        textures != nullptr ? textures->GetSpriteInfoPtr("lobby_screen", "tournament_icon") : nullptr;
    auto* icon = root->AddChild(std::make_unique<CSprite>(CVec2(-132.5f, 7.0f), iconFrame, false));
    icon->SetScale(0.5f, 0.5f);
    const float iconWidth = icon->GetW(); // at its scale
    // 3. The text beside it, wrapped to the room left; past three lines both panels grow.
    CFontManager* fonts = m_pGamePointers->m_pFontManager;
    std::shared_ptr<CFont> font = fonts != nullptr ? fonts->GetFont("vudadure_20_black_stroke") : nullptr;
    if (font)
    {
        auto* label =
            root->AddChild(std::make_unique<CTextObject>(CVec2(iconWidth - 145.0f + 17.5f, 0.0f), font, text));
        label->SetAlignmentXY(SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_CENTRE);
        label->SetWrap(size.x - (iconWidth + 27.5f), true);
        label->RefreshVertices();
        const int lines = label->GetNumLines();
        if (lines > 3)
        {
            const float grow = label->GetH() / 3.0f * static_cast<float>(lines - 3);
            root->SetH(size.y + grow);
            panel->SetH(size.y + grow);
            recess->SetH(size.y - 10.0f + grow);
            icon->SetY(icon->GetY() + grow * 0.5f);
        }
    }
    // The holder slides down to the top edge: the banner hangs below it, not across it.
    root->SetY(root->GetH() * 0.5f);
    events->SendEvent(std::make_unique<CQueueNotificationEvent>(10.0f, root));
}

// --- Match events ---

void CService::HandleEvent(MatchmakingEvents::CMatchReadyEvent* event)
{
    // 1.
    if (m_pMatchContext == nullptr)
    {
        BR_ASSERT(false, "Got Match Ready without a current matchmaking tournament");
        return;
    }
    if (event == nullptr || event->m_TournamentID != m_pMatchContext->record.id)
    {
        BR_ASSERT(false, "Got Match Ready for with mismatched ids");
        return;
    }
    // 2. and 3. The lobby of the ready match.
    CObserver<MatchmakingEvents::CMatchReadyEvent>::Unsubscribe(Events());
    const int32_t mode = m_MatchBlueprint.gameMode;
    // The lobby looks its room up by index; the check value names no room there.
    const uint32_t room = static_cast<uint32_t>(m_MatchBlueprint.roomIndex);
    const SLobbyRulesResult rules = CLobbyDataBuilder::BuildLobbyRules(m_pGamePointers, mode, room,
                                                                       event->m_Match.m_bHost, m_pMatchContext->record);
    m_pMatchContext->lobbyData.reset(
        CLobbyDataBuilder::BuildLobbyData(m_pGamePointers, MatchReadyInfoFromEvent(*event), rules.rules.get(),
                                          m_pMatchContext->record, SPlayerStats(""), mode, room, "TournamentScreen"));
    // 4. The popup that announces it, with the opponent's name only ever as an argument.
    std::string name = event->m_Opponent.name.empty() ? "Player" : event->m_Opponent.name;
    const auto found = m_playerStats.find(event->m_Opponent.accountID);
    if (found != m_playerStats.end())
        name = found->second.Name;
    CLoc* loc = m_pGamePointers->m_pLoc;
    auto* data = new SConfirmationScreenData(nullptr, nullptr, AnnouncementText(loc, 233u),
                                             FormatWithName(AnnouncementText(loc, 234u), name));
    data->buttonNameSuffix = "_ActiveTournamentMatch";
    CTextureManager* textures = m_pGamePointers->m_pTextureManager;
    if (SSpriteInfo* icon =
            textures != nullptr ? textures->GetSpriteInfoPtr("main_menu", "private_battle_icon") : nullptr)
        data->headerSprite = new CSprite(CVec2(), icon, false);
    Events()->SendEvent(std::make_unique<COpenMenuPopupEvent>("ConfirmationScreen", -10, data, true, false));
}

void CService::HandleEvent(MatchmakingEvents::CFinishedMatchEvent* /*event*/)
{
    m_pMatchContext->pending.matchID.clear();
    m_pMatchContext->pending.handOffStep = HANDOFF_NONE;
}

void CService::AbandonMatch()
{
    if (m_pMatchContext->pending.handOffStep >= HANDOFF_REQUESTED)
    {
        if (CEventManager* events = Events())
            events->SendEvent(std::make_unique<MatchmakingEvents::CFinishedMatchEvent>());
        if (m_pGamePointers != nullptr && m_pGamePointers->m_pNetworkQueue != nullptr)
            m_pGamePointers->m_pNetworkQueue->Disconnect(CLegacyNetworkQueue::CLEAR_QUEUES);
    }
    m_pMatchContext->pending.matchID.clear();
    m_pMatchContext->pending.handOffStep = HANDOFF_NONE;
}

void CService::HandleEvent(MatchmakingEvents::CMatchDoesNotExist* /*event*/)
{
    AbandonMatch();
}

void CService::HandleEvent(MatchmakingEvents::CInvalidMatchEvent* /*event*/)
{
    AbandonMatch();
}

void CService::HandleEvent(MatchmakingEvents::CMatchFullEvent* /*event*/)
{
    BR_ASSERT(false, "[Tournaments] CMatchFullEvent");
    AbandonMatch();
}

void CService::HandleEvent(PresentForMapResultEvent* event)
{
    if (event == nullptr || event->success)
        return;
    STournamentContext* ctx = nullptr;
    if (event->tournament.id == m_Regular.record.id)
        ctx = &m_Regular;
    else if (event->tournament.id == m_Open.record.id)
        ctx = &m_Open;
    if (ctx == nullptr)
        return;
    ctx->pending.presentSent = false;
    m_presentRetryTimer.SetDeadline(1.0);
}

// --- The room and the blueprint ---

void CService::SetupTournamentRoom(const STournamentData& record, CGameSystemPointers* pointers)
{
    const char* name = "Assault_Tournament";
    switch (record.rules.gameMode)
    {
    case GM_Assault:
        name = "Assault_Tournament";
        break;
    case GM_Defense:
        name = "Defense_Tournament";
        break;
    case GM_CardBattle:
        name = "CardBattle_Tournament";
        break;
    default:
        BR_ASSERT(false, "Invalid game mode selected");
        break;
    }
    CRoomDataList* rooms = pointers != nullptr ? pointers->m_pRoomDataList : nullptr;
    RoomInfo* room = rooms != nullptr ? rooms->GetRoomByName(name) : nullptr;
    RoomInfo* current = rooms != nullptr ? rooms->GetRoomByName("Current_Tournament") : nullptr;
    if (room == nullptr || current == nullptr)
        return;
    current->OverwriteWith(*room);
    if (!record.rules.ruleSet.empty())
        current->ruleSet = record.rules.ruleSet;
    if (!record.open.seasonId.empty() && pointers->m_pTournamentSeasonData != nullptr)
    {
        const TournamentSeason::COpenData open = pointers->m_pTournamentSeasonData->GetOpenData(record.open.openId);
        const TournamentSeason::CSeasonData season = pointers->m_pTournamentSeasonData->GetSeasonData(open.seasonId);
        // The index names the HUD's sprites; one past what a picture number can be is refused.
        if (season.IsValid() && season.hudImageIndex > kMaxHudImageIndex)
            LOG_ERROR("Season %s names the HUD image %u, beyond %u: the room keeps its own",
                      record.open.seasonId.c_str(), season.hudImageIndex, kMaxHudImageIndex);
        else if (season.IsValid())
            current->imageIndex = static_cast<int32_t>(season.hudImageIndex);
        else
            LOG_ERROR("Setting up room for tournament with invalid season? season id: %s",
                      record.open.seasonId.c_str());
    }
}

CMatchmakingBlueprint BuildMatchBlueprint(const STournamentData& record, SBracketPosition position, bool flag,
                                          int32_t networkType, CPlayerProfileV1* profile, CGameSystemPointers* pointers)
{
    // 1. and 2. The room the match is played in.
    CService::SetupTournamentRoom(record, pointers);
    CMatchmakingBlueprint blueprint;
    CRoomDataList* rooms = pointers != nullptr ? pointers->m_pRoomDataList : nullptr;
    if (const RoomInfo* room = rooms != nullptr ? rooms->GetRoomByName("Current_Tournament") : nullptr)
    {
        blueprint.roomCRC = rooms->GetCRCForRoom(room->index, pointers);
        blueprint.roomIndex = room->index;
        blueprint.roomName = room->name;
        blueprint.roomIcon = room->icon;
    }
    // 3. The rest; the player's fields as every road into matchmaking fills them.
    blueprint.gameMode = static_cast<int32_t>(record.rules.gameMode);
    blueprint.privateMatch = false;
    blueprint.creator = flag;
    blueprint.rematch = false;
    blueprint.networkType = networkType;
    FillBlueprintPlayer(blueprint, profile);
    blueprint.tournament = record;
    blueprint.bracketPosition = position;
    if (position.round >= 0 && static_cast<size_t>(position.round) < record.rules.maps.size())
        blueprint.chosenMap = record.rules.maps[static_cast<size_t>(position.round)];
    return blueprint;
}
} // namespace Tournament
