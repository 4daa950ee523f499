// The live bracket page's buttons, the container's forward and back buttons while it shows, the
// hand-over to the lobby, watching a match, and the results the player has not seen yet.
#include <cmath>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Framework/NewFramework/Analytics/REZodedudad.h"
#include "Framework/NewFramework/BaseApplication/ScreenManager.h"
#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/Debug/BRAssert.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Graphics/Fonts/FontManager.h"
#include "Framework/NewFramework/Graphics/Lists/UIList.h"
#include "Framework/NewFramework/Graphics/Lists/UIListItem.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/ColouredQuad.h"
#include "Framework/NewFramework/Graphics/Objects/SpriteChangeButton.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/IO/Input.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/Platform/Core.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Profile/GameProfile.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/Replays/ReplayManager.h"
#include "Game/Objects/Replays/WatchMatchEvent.h"
#include "Game/Objects/Tournaments/TournamentOpenManager.h"
#include "Game/Objects/Tournaments/TournamentService.h"
#include "Game/Objects/UserInterface/FlashingButton.h"
#include "Game/Screens/Generic/Menu/ConfirmationScreen.h"
#include "Game/Objects/Matchmaking/LobbyScreenData.h"
#include "Game/Screens/Generic/Menu/Replays/ReplaySession.h"
#include "Game/Objects/UserInterface/MenuPopupEvents.h"
#include "Game/Screens/Generic/Menu/Tournaments/TournamentRuleInfoPopup.h"
#include "Game/Screens/Generic/Menu/Tournaments/TournamentScreen.h"
#include "Game/Screens/Generic/Menu/Tournaments/TournamentScreen_LiveArea.h"
#include "Game/Screens/Screens.h"
#include "Game/Settings/ReplaySettings.h"
#include "Game/Settings/TournamentSession.h"

namespace
{
using Tournament::EResult;
using tResultPair = std::pair<EResult::Enum, EResult::Enum>;

EResult::Enum SideOf(const tResultPair& pair, int side)
{
    return side == 1 ? pair.second : pair.first;
}

tResultPair OverallOf(const Tournament::SMatchupData& matchup)
{
    return matchup.GetMatchupResults().GetOverallResult();
}

bool IsRealOpponent(const Tournament::SMatchupData& matchup, int side)
{
    return matchup.players[side == 1 ? 0 : 1] != Tournament::kDummyPlayerId;
}

// Match ids reach the page from the channel and from button names; only a real match id may go on
// to the replay search.
bool IsWatchableMatchId(const std::string& id)
{
    return Replays::CReplayManager::IsValidMatchID(StringHelper::ToUpper(id));
}
} // namespace

// ---------------------------------------------------------------------------------------------
// Buttons

void CTournamentScreen_LiveArea::ButtonPressed(CBaseButton* button, SButtonCB& cb)
{
    // 1. Clicks only.
    if (button == nullptr || cb.eMode != BUTTON_MODE_CLICK)
        return;
    // 2. The press goes no further.
    if (m_pInput != nullptr)
        m_pInput->ResetInput();
    m_sPressedButtonName = button->GetName();
    // 3. A flashing button acts once its flash is over.
    if (dynamic_cast<CFlashingButton*>(button) != nullptr)
    {
        m_pDeferredButton = button;
        return;
    }
    HandleButton(button);
}

void CTournamentScreen_LiveArea::HandleButton(CBaseButton* button)
{
    if (!HasRecord() || button == nullptr)
        return;
    const std::string name = button->GetName();
    CPlayerProfileV1* profile = m_pGamePointers != nullptr ? m_pGamePointers->m_pPlayerProfile : nullptr;
    if (name == "ConfirmYes_BackDuringMatchWindow")
        m_pContainer->HandleLeaveScreen();
    else if (name == "AlertOk_Cancelled")
    {
        if (profile != nullptr && m_pTournament->id == profile->ActiveTournamentID)
            m_pContainer->LeaveTournament();
        else if (profile != nullptr && m_pTournament->id == profile->ActiveOpenTournamentID)
            m_pContainer->LeaveTournament();
        m_pContainer->HandleLeaveScreen();
    }
    else if (name.rfind("watch_", 0) == 0)
    {
        const std::string matchId = name.substr(6);
        if (!matchId.empty())
            WatchMatch(matchId);
    }
    else if (name.rfind("replay_", 0) == 0)
        ReplayButton(name.substr(7));
    else if (name == "show_rules")
        ShowRules();
    else if (name == "CopyCodeToClipboard")
        CCore::CopyToClipboard(m_pTournament->id);
}

void CTournamentScreen_LiveArea::ReplayButton(const std::string& rest)
{
    // 1. Exactly a round and a match.
    std::vector<int32_t> numbers;
    std::vector<std::string> pieces;
    StringHelper::Explode(rest, "_", pieces);
    for (const std::string& piece : pieces)
    {
        if (piece.empty())
            continue;
        char* end = nullptr;
        const long value = std::strtol(piece.c_str(), &end, 10);
        if (end == piece.c_str() || *end != '\0' || value < 0 || value > 0xffff)
            return;
        numbers.push_back(static_cast<int32_t>(value));
    }
    if (numbers.size() != 2)
        return;
    // 2. The matchup there.
    Tournament::SBracketPosition position;
    position.round = numbers[0];
    position.match = numbers[1];
    const Tournament::SMatchupData* matchup = m_pTournament->bracket.GetMatchupAtPosition(position);
    if (matchup == nullptr)
        return;
    // 3. A map being played, and the last match id.
    bool live = false;
    std::string last;
    for (const Tournament::SMatchupMapData& map : matchup->maps)
    {
        if (map.matchId.empty())
            continue;
        last = map.matchId;
        if (map.result[0] == EResult::TR_TBD || map.result[1] == EResult::TR_TBD)
            live = true;
    }
    // 4. A decided series of several maps lets the player choose; else the match at once.
    if (!live && matchup->maps.size() >= 2)
        ShowWatchPopup(*matchup);
    else if (!last.empty())
        WatchMatch(last);
}

void CTournamentScreen_LiveArea::HandleNext()
{
    if (!HasRecord())
        return;
    // 1. What the player is to this tournament.
    const Tournament::STournamentData& record = *m_pTournament;
    const std::string me = CTournamentScreen::LocalUserId();
    const bool creator = !me.empty() && record.creator == me;
    const bool live = record.IsLivePlayerInTournament(me);
    const bool placed = record.bracket.GetCurrentMatchupPositionForPlayer(me).round >= 0;
    const bool winner = !me.empty() && record.GetTournamentWinner() == me;
    const bool open = !record.open.openId.empty();
    const bool lastOfOpen = record.open.nextTournament.empty();
    // 2. Never in the middle of a match.
    if (record.bracket.HasMatchInProgress(me))
        return;
    // 3. An open's stage goes back to the open's screen.
    if (open && m_pContainer->GetOpenManager() && m_pContainer->GetOpenManager()->IsOpenStateLoaded())
        m_pContainer->SetReturnScreen("TournamentOpenScreen");
    // 4. Leave at once when nothing is at stake, else ask.
    auto leave = [this]
    {
        m_pContainer->LeaveTournament();
        m_pContainer->HandleLeaveScreen();
    };
    if (open)
    {
        if (!placed && (lastOfOpen || !winner))
            leave();
        else
            m_pContainer->ShowLeaveConfirmation(true);
    }
    else if (live)
    {
        if (!placed)
            leave();
        else
            m_pContainer->ShowLeaveConfirmation(true);
    }
    else if (creator)
        m_pContainer->ShowLeaveConfirmation(false);
    else
        m_pContainer->HandleLeaveScreen();
}

bool CTournamentScreen_LiveArea::HandleBack()
{
    if (!HasRecord())
        return false;
    // 1. 2. Over, or the player's own: the container goes back.
    if (m_pTournament->state.completed)
        return false;
    CPlayerProfileV1* profile = m_pGamePointers != nullptr ? m_pGamePointers->m_pPlayerProfile : nullptr;
    if (profile != nullptr && m_pTournament->id == profile->ActiveTournamentID)
        return false;
    // 3. The player's own tournament as the core holds it.
    Tournament::CService* service = Service();
    if (service == nullptr)
        return false;
    const Tournament::STournamentData own = service->GetRegularContext().record;
    const std::string me = CTournamentScreen::LocalUserId();
    const Tournament::SBracketPosition position = own.bracket.GetCurrentMatchupPositionForPlayer(me);
    const Tournament::SMatchupData* matchup = own.bracket.GetMatchupAtPosition(position);
    if (matchup == nullptr || position.map < 0 || static_cast<size_t>(position.map) >= matchup->maps.size())
        return false;
    // 4. Its match window runs: ask first.
    const uint64_t now = Now();
    const uint64_t start = matchup->maps[static_cast<size_t>(position.map)].startAt;
    if (!(start <= now && now < start + m_pTournament->rules.matchWindow))
        return false;
    CBaseScreen* parent = GetParent();
    CQuibsBaseScreen* confirm =
        GetScreenForParadigm("ConfirmationScreen", CGlobalVariables::Instance()->uiParadigm, m_pGamePointers);
    if (parent == nullptr || confirm == nullptr)
    {
        delete confirm;
        return false;
    }
    SConfirmationScreenData data(this, nullptr, Text(241), Text(242));
    data.buttonNameSuffix = "_BackDuringMatchWindow";
    parent->LoadWithData(confirm, data, -10.0f, 0);
    return true;
}

void CTournamentScreen_LiveArea::LoadLobbyScreen(const SLobbyScreenData& lobbyData)
{
    // 1. The match stays in the core's hands.
    m_pContainer->m_bLobbyHandover = true;
    // 2. The side the player takes in the coming match: the host is player 0.
    if (m_pGamePointers != nullptr && m_pGamePointers->m_pGameProfile != nullptr)
        m_pGamePointers->m_pGameProfile->m_PlayerIndex = lobbyData.isHost ? 0 : 1;
    // 3. After the game, back to the open's screen when the player came from there.
    Tournament::Session::ReturnToBROpenTournament = m_pContainer->m_bFromOpenScreen;
    // 4. The main menu, wherever it is.
    CScreenManager* screens = m_pGamePointers != nullptr ? m_pGamePointers->m_pScreenManager : nullptr;
    CBaseScreen* menu = screens != nullptr ? screens->GetScreenRecursive("MainMenuScreen") : nullptr;
    if (!BR_ASSERT(menu != nullptr, "Main menu screen has gone a wandering"))
        return;
    // 5. The lobby under it.
    CQuibsBaseScreen* lobby =
        GetScreenForParadigm("LobbyScreen", CGlobalVariables::Instance()->uiParadigm, m_pGamePointers);
    if (lobby == nullptr)
        return;
    // The lobby owns its data from its Init on.
    menu->Load(lobby, new SLobbyScreenData(lobbyData), -1.0f, 0);
    // 6. The menu drops its queued confirmations.
    if (m_pEventManager != nullptr)
        m_pEventManager->SendEvent(std::make_unique<CDiscardMenuPopupsEvent>("ConfirmationScreen", false));
    // 7. The tournament screen goes, and the page with it.
    CBaseScreen* container = GetParent();
    if (container != nullptr && container->GetParent() != nullptr)
        container->GetParent()->Unload(container);
}

// ---------------------------------------------------------------------------------------------
// Watching

void CTournamentScreen_LiveArea::WatchMatch(const std::string& matchId)
{
    if (matchId.empty() || !HasRecord())
        return;
    if (!IsWatchableMatchId(matchId))
    {
        LOG_ERROR("Not watching \"%s\": not a match id", matchId.c_str());
        return;
    }
    // 1. One advertisement count for the watches started here.
    if (Tournament::Session::uMatchesViewed == 0)
    {
        const uint64_t perAd = Replays::Settings::uNumWatchesPerAd;
        if (perAd != 0 && Replays::Session::uMatchesViewed % perAd == 0 && !Replays::Session::s_bLastMatchViewFailed)
        {
            Tournament::Session::uMatchesViewed = 1;
            ++Replays::Session::uMatchesViewed;
        }
    }
    // 2. Where the game comes back to.
    Tournament::Session::ReplayTournamentPublicData = m_pContainer->GetPublicData();
    Tournament::Session::ReturnToLMOTournament = m_pContainer->m_bSpectating;
    Tournament::Session::ReturnToBROpenTournament = m_pContainer->m_bFromOpenScreen;
    // 3. Nowhere else.
    m_pContainer->SetReturnScreen("");
    // 4. The menu opens the match for watching.
    if (m_pEventManager != nullptr)
        m_pEventManager->QueueEvent(std::make_unique<CWatchMatchEvent>(StringHelper::ToUpper(matchId), "Tournaments"));
}

void CTournamentScreen_LiveArea::ShowWatchPopup(const Tournament::SMatchupData& matchup)
{
    if (!HasRecord() || matchup.maps.empty())
        return;
    // 1. Fonts and frames.
    std::shared_ptr<CFont> f30 =
        m_pFontManager != nullptr ? m_pFontManager->GetFont("vudadure_30_yellow_grey_stroke") : nullptr;
    std::shared_ptr<CFont> f24b =
        m_pFontManager != nullptr ? m_pFontManager->GetFont("vudadure_24_black_stroke") : nullptr;
    auto cell = [this](const char* frame)
    { return m_pTextureManager != nullptr ? m_pTextureManager->GetSpriteInfoPtr("shared_sheet", frame) : nullptr; };
    // 2. The title.
    auto content = std::make_unique<CBasePositionableObject>();
    auto* title = content->AddChild(std::make_unique<CTextObject>(CVec2(0.0f, 18.0f), f30, "CHOOSE A GAME"));
    title->SetScale(0.6f, 0.6f);
    title->RefreshVertices();
    // 3. One row per map.
    const float rows = static_cast<float>(matchup.maps.size());
    auto* list =
        content->AddChild(std::make_unique<CUIList>(m_pGamePointers, CVec2(0.0f, 35.0f), CVec2(90.0f, 20.0f * rows)));
    list->SetAlignmentXY(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_TOP);
    list->m_vCellSize = CVec2(90.0f, 20.0f);
    list->m_iMaxColumns = 1;
    for (size_t i = 0; i < matchup.maps.size(); ++i)
    {
        const Tournament::SMatchupMapData& map = matchup.maps[i];
        auto* item = new CUIListItem(CVec2(90.0f, 20.0f));
        auto* background = item->AddChild(std::make_unique<CColouredQuad>(CVec2(0.0f, 0.0f), CVec2(90.0f, 20.0f)));
        background->SetColour(i % 2 == 0 ? CRGBA(40, 65, 132, 255) : CRGBA(65, 108, 176, 255), COLOURED_CORNER_ALL);
        auto* label = item->AddChild(std::make_unique<CTextObject>(
            CVec2(-27.0f, -2.0f), f30, StringHelper::Format("GAME %d", static_cast<int>(i + 1))));
        label->SetScale(0.5f, 0.5f);
        label->RefreshVertices();
        auto* button = item->AddChild(std::make_unique<CSpriteChangeButton>(
            m_pInput, StringHelper::Format("watch_%s", map.matchId.c_str()), CVec2(19.0f, 0.0f),
            cell("leaderboard_button"), cell("leaderboard_button_pressed"), cell("leaderboard_button_greyed"), "TAP",
            true));
        button->SetScale(0.45f, 0.45f);
        auto* caption = button->AddChild(std::make_unique<CTextObject>(CVec2(0.0f, 0.0f), f24b, "WATCH"));
        caption->SetScale(1.1f, 1.1f);
        caption->RefreshVertices();
        // Only a game played to a result, gone in game, with a match to show.
        const bool played = map.result[0] == EResult::TR_WIN || map.result[0] == EResult::TR_LOSS ||
                            map.result[1] == EResult::TR_WIN || map.result[1] == EResult::TR_LOSS;
        button->SetDisabled(!(played && map.hasStarted && IsWatchableMatchId(map.matchId)));
        list->AddItem(item);
    }
    list->UpdateLayout();
    // 5. The content's size and place.
    content->SetWH(CVec2(list->GetW() + 40.0f, list->GetH() + 50.0f));
    content->SetY(-content->GetH() * 0.5f);
    // 6. The popup; its watch presses come back here.
    CQuibsBaseScreen* screen =
        GetScreenForParadigm("TournamentRuleInfoPopup", CGlobalVariables::Instance()->uiParadigm, m_pGamePointers);
    auto* popup = dynamic_cast<TournamentRuleInfoPopup*>(screen);
    if (popup == nullptr)
    {
        delete screen;
        return;
    }
    TournamentRuleInfoPopupData data;
    data.size = content->GetWH();
    data.content = content.release();
    m_pContainer->LoadWithData(popup, data, -20.0f, 0);
    popup->GetDelegateWatcher().SetDelegate(this);
}

// ---------------------------------------------------------------------------------------------
// Results the player has not seen

void CTournamentScreen_LiveArea::CheckForChanges()
{
    if (!HasRecord())
        return;
    const Tournament::STournamentData& current = *m_pTournament;
    // 1. The tournament as the player last saw it.
    Tournament::CService* service = Service();
    const Tournament::STournamentData historic =
        service != nullptr ? service->GetTournamentHistoricData(current) : current;
    if (historic.id != current.id)
    {
        const std::string message =
            StringHelper::Format("New tournamewnt data / historic data ID mismatch, new / old : %s / %s",
                                 current.id.c_str(), historic.id.c_str());
        BR_ASSERT(false, message.c_str());
        return;
    }
    // 2. Spectators get no alerts and no bookkeeping.
    if (m_pContainer->m_bSpectating)
        return;
    // 3. The player's places then and now.
    const std::string me = CTournamentScreen::LocalUserId();
    const std::vector<Tournament::SBracketPosition> oldPositions = historic.bracket.GetMatchupPositionsForPlayer(me);
    const std::vector<Tournament::SBracketPosition> newPositions = current.bracket.GetMatchupPositionsForPlayer(me);
    if (newPositions.size() < oldPositions.size())
    {
        const std::string message = StringHelper::Format(
            "BRID (%s) appeared in %d positions historically and now appears in %d, uh oh.  TID: %s", me.c_str(),
            static_cast<int>(oldPositions.size()), static_cast<int>(newPositions.size()), current.id.c_str());
        BR_ASSERT(false, message.c_str());
    }
    // 4. One alert per matchup at most.
    std::set<std::pair<int32_t, int32_t>> alerted;
    const tResultPair undecided{EResult::TR_TBD, EResult::TR_TBD};
    auto alertOnce =
        [&](const tResultPair& before, const Tournament::SMatchupData& now, const Tournament::SBracketPosition& at)
    {
        const std::pair<int32_t, int32_t> key{at.round, at.match};
        if (alerted.count(key) != 0)
            return false;
        if (!MessageUserAboutResultChange(before, OverallOf(now), at, IsRealOpponent(now, at.side)))
            return false;
        alerted.insert(key);
        return true;
    };
    const size_t added = newPositions.size() > oldPositions.size() ? newPositions.size() - oldPositions.size() : 0;
    if (!newPositions.empty() && !oldPositions.empty() && added > 0)
    {
        for (size_t i = 0; i < added; ++i)
        {
            if (const Tournament::SMatchupData* now = current.bracket.GetMatchupAtPosition(newPositions[i]))
                alertOnce(undecided, *now, newPositions[i]);
        }
        for (size_t i = 0; alerted.empty() && i < oldPositions.size() && i + added < newPositions.size(); ++i)
        {
            const Tournament::SMatchupData* before = historic.bracket.GetMatchupAtPosition(oldPositions[i]);
            const Tournament::SMatchupData* now = current.bracket.GetMatchupAtPosition(newPositions[i + added]);
            if (before != nullptr && now != nullptr)
                alertOnce(OverallOf(*before), *now, newPositions[i + added]);
        }
    }
    else if (oldPositions.empty() && !newPositions.empty())
    {
        for (const Tournament::SBracketPosition& at : newPositions)
        {
            if (const Tournament::SMatchupData* now = current.bracket.GetMatchupAtPosition(at))
                alertOnce(undecided, *now, at);
        }
    }
    else if (!newPositions.empty() && newPositions.size() == oldPositions.size())
    {
        const Tournament::SBracketPosition& a = oldPositions.front();
        const Tournament::SBracketPosition& b = newPositions.front();
        if (BR_ASSERT(a.round == b.round && a.match == b.match && a.map == b.map && a.side == b.side,
                      "Same number of positions, but different positions"))
        {
            const Tournament::SMatchupData* before = historic.bracket.GetMatchupAtPosition(a);
            const Tournament::SMatchupData* now = current.bracket.GetMatchupAtPosition(b);
            if (before != nullptr && now != nullptr)
                alertOnce(OverallOf(*before), *now, b);
        }
    }
    // 5. The whole tournament lost or won since.
    auto knockedOut = [&me](const Tournament::STournamentData& record)
    {
        for (const Tournament::SBracketPosition& at : record.bracket.GetMatchupPositionsForPlayer(me))
        {
            const Tournament::SMatchupData* matchup = record.bracket.GetMatchupAtPosition(at);
            const EResult::Enum mine = matchup != nullptr ? SideOf(OverallOf(*matchup), at.side) : EResult::TR_TBD;
            if (mine == EResult::TR_LOSS || mine == EResult::TR_FORFEIT)
                return true;
        }
        return false;
    };
    auto isWinner = [&me](const Tournament::STournamentData& record)
    { return !record.bracket.rounds.empty() && !me.empty() && record.GetTournamentWinner() == me; };
    CPlayerProfileV1* profile = m_pGamePointers != nullptr ? m_pGamePointers->m_pPlayerProfile : nullptr;
    const uint32_t mode = static_cast<uint32_t>(current.rules.gameMode);
    const bool isOpen = !current.open.openId.empty();
    const std::shared_ptr<TournamentSeason::CTournamentOpenManager>& manager = m_pContainer->GetOpenManager();
    const int32_t stages = manager ? static_cast<int32_t>(manager->GetActiveOpen().stages.size()) : 0;
    const int32_t stage = manager ? manager->GetTournamentPosition(current.id).first : -1;
    int32_t bandTournament = -1;
    int32_t bandRound = -1;
    auto sendOpenEvent = [&](const char* name)
    {
        REZodedudadData event(name);
        event.AddPair("open", current.open.openId)
            .AddPair("season", current.open.seasonId)
            .AddPair("tournament", current.id)
            .AddPair("stage", static_cast<int>(current.open.stage))
            .AddPair(
                "total_losses",
                StringHelper::Format("%llu", static_cast<unsigned long long>(
                                                 profile != nullptr ? profile->GetWholeTournamentLosses(mode) : 0)));
        REZodedudad::Instance()->SendDataEvent(event, true, AnalyticsEventGroups::Global, 2);
    };
    // 3. A first knock-out: one whole-tournament loss, booked once.
    if (!knockedOut(historic) && knockedOut(current) && m_pContainer->BookTournamentOutcome("loss"))
    {
        if (profile != nullptr)
            profile->AddWholeTournamentLosses(1, "TournamentLiveUpdate_Loss", mode);
        if (isOpen)
        {
            sendOpenEvent("openOverallLoss");
            const int32_t rounds = static_cast<int32_t>(current.bracket.rounds.size());
            const int32_t latest = newPositions.empty() ? 0 : newPositions.front().round;
            if (stage >= 0 && latest >= 0 && latest < rounds)
            {
                bandTournament = latest > 0 ? stages - stage - 1 : stages - stage;
                bandRound = latest > 0 ? rounds - latest : 0;
            }
        }
    }
    // 5. A first win of the whole tournament, booked once.
    if (!isWinner(historic) && isWinner(current) && m_pContainer->BookTournamentOutcome("win"))
    {
        if (profile != nullptr)
            profile->AddWholeTournamentWins(1, "TournamentLiveUpdate_Win", mode);
        if (isOpen)
        {
            sendOpenEvent("openOverallWin");
            if (stage >= 0 && stage == stages - 1)
            {
                bandTournament = 0;
                bandRound = 0;
            }
        }
    }
    // 6. The open's prize; nothing for (-1, -1) or a band past the open's stages.
    m_pContainer->GrantOpenPrize(bandTournament, bandRound);
}

bool CTournamentScreen_LiveArea::MessageUserAboutResultChange(tResultPair oldResult, tResultPair newResult,
                                                              const Tournament::SBracketPosition& position,
                                                              bool opponentIsPlayer)
{
    // 1. Spectators hear nothing.
    if (m_pContainer->m_bSpectating)
        return true;
    // 2. Decided before: said already.
    const int s = position.side == 1 ? 1 : 0;
    const int o = 1 - s;
    if (SideOf(oldResult, s) != EResult::TR_TBD)
        return false;
    // 3. 4. 5. The texts by what happened.
    uint32_t title = 0;
    if (SideOf(newResult, s) == EResult::TR_FORFEIT)
        title = 261;
    else if (SideOf(newResult, s) == EResult::TR_BYE && SideOf(newResult, o) == EResult::TR_FORFEIT)
    {
        const int32_t maxPlayers = m_pTournament->rules.maxPlayers;
        const int32_t finalRound =
            maxPlayers >= 2 ? static_cast<int32_t>(std::log2(static_cast<double>(maxPlayers))) - 1 : -1;
        if (position.round == finalRound && m_pTournament->open.IsValid())
        {
            const auto stage = static_cast<uint32_t>(m_pTournament->open.stage);
            title = stage < 3 ? 287 + 2 * stage : 257;
        }
        else if (position.round == finalRound)
            title = 255;
        else
            title = opponentIsPlayer ? 257 : 259;
    }
    else
        return false;
    // Each matchup's alert once, even when the same change is read again.
    if (!m_pContainer->BookTournamentOutcome(StringHelper::Format("alert_%d_%d", position.round, position.match)))
        return true;
    // 6. The alert, then the profile saved with its mark.
    OpenAlert(title, title + 1, nullptr, "");
    if (CPlayerProfileV1* profile = m_pGamePointers != nullptr ? m_pGamePointers->m_pPlayerProfile : nullptr)
        profile->Save(m_pFileIO, nullptr);
    return true;
}
