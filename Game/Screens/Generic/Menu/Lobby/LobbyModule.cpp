#include "Game/Screens/Generic/Menu/Lobby/LobbyModule.h"

#include <iterator>

#include "Framework/NewFramework/BaseApplication/App.h"
#include "Framework/NewFramework/Debug/BRAssert.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Graphics/Objects/BaseButton.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Platform/Core.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"
#include "Game/Audio/GameSFXManager.h"
#include "Game/Objects/UserInterface/PlayerCard.h"
#include "Game/Factories/RoomDataList.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Tournaments/TournamentHelpers.h"
#include "Game/Application/GlobalGameValues.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyData.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyDrawing.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyModuleRematch.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyModuleSteps.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyModuleTowerSelect.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyNetHandler.h"
#include "Game/Objects/Matchmaking/LobbyRules.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyScreen.h"

CLobbyModule::CLobbyModule(eLobbyState state, eLobbyState next, const SLobbyModuleData& data)
    : m_eLobbyState(state), m_eNextLobbyState(next), m_sData(data)
{
}

CLobbyModule::~CLobbyModule() = default;

CLobbyModule::eModuleID CLobbyModule::GetModuleIDForLobbyState(int state, const SLobbyModuleData* data)
{
    const SLobbyData* lobby = data ? data->pLobbyData : nullptr;
    const CLobbyRules* rules = data ? data->pLobbyRules : nullptr;
    const RoomInfo* room = data ? data->pRoom : nullptr;
    const bool cameBack = lobby && lobby->postGame;
    const bool leaving = data && data->pLobbyScreen && data->pLobbyScreen->IsLeaving();
    const uint32_t payout = room ? room->payout : 0;
    const uint32_t entryCost = room ? room->entryCost : 0;

    switch (state)
    {
    case LOBBY_STATE_SETUP:
        return MODULE_SETUP;
    case LOBBY_STATE_WAIT_FOR_OPPONENT:
        return MODULE_WAIT_FOR_OPPONENT;
    case LOBBY_STATE_RECONNECT:
        return MODULE_RECONNECT;
    case LOBBY_STATE_START_GAME:
    case LOBBY_STATE_LEAVE:
        return MODULE_BACK_OUT;
    default:
        break;
    }
    if (state < 0 || state > 9)
        return MODULE_NONE;

    // A state that does not apply falls through to the next one.
    if (state == LOBBY_STATE_PAY_OUT)
    {
        if (leaving)
            return payout != 0 ? MODULE_PAY_OUT : MODULE_BACK_OUT;
        if (cameBack && payout != 0)
            return MODULE_PAY_OUT;
        state = LOBBY_STATE_REMATCH;
    }
    if (state == LOBBY_STATE_REMATCH)
    {
        if (cameBack && rules && rules->AllowRematch)
            return MODULE_REMATCH;
        state = LOBBY_STATE_PAY_IN;
    }
    if (state == LOBBY_STATE_PAY_IN)
    {
        if (entryCost != 0)
            return MODULE_PAY_IN;
        state = LOBBY_STATE_MAP;
    }
    if (state == LOBBY_STATE_MAP)
        return rules && rules->CanChooseMap ? MODULE_MAP_SELECT : MODULE_MAP_RANDOMISE;
    // The loadout: only exactly "Cards" edits a deck.
    return rules && rules->LoadoutType == "Cards" ? MODULE_EDIT_DECK : MODULE_TOWER_SELECT;
}

CLobbyModule* CLobbyModule::ConstructModule(int current, int requested, const SLobbyModuleData* data)
{
    if (requested == LOBBY_STATE_NONE)
        return nullptr;
    const eModuleID id = GetModuleIDForLobbyState(requested, data);
    if (id == MODULE_NONE)
    {
        const std::string message = StringHelper::Format("No lobby module found for lobby state: %d", requested);
        BR_ASSERT(false, message.c_str());
        return nullptr;
    }
    return ConstructModule(id, current, requested, data);
}

CLobbyModule* CLobbyModule::ConstructModule(eModuleID id, int current, int requested, const SLobbyModuleData* data)
{
    if (!data)
        return nullptr;
    // Each step is logged with its match, so a player's road through the lobby can be followed.
    static const char* const kStepNames[] = {"setup",     "wait for opponent", "pay-out",       "rematch",
                                             "pay-in",    "map select",        "map randomise", "tower select",
                                             "edit deck", "back out",          "reconnect"};
    if (id >= 0 && id < static_cast<int>(std::size(kStepNames)))
        LOG_WARNING("Lobby: the %s step of match %s", kStepNames[id],
                    data->pLobbyData ? data->pLobbyData->matchData.matchId.c_str() : "");
    const auto state = static_cast<eLobbyState>(requested);
    const bool cameBack = data->pLobbyData && data->pLobbyData->postGame;
    const bool sandbox = data->pRoom && data->pRoom->gameMode == 5;
    switch (id)
    {
    case MODULE_SETUP:
        return new CLobbyModule_Setup(state, LOBBY_STATE_WAIT_FOR_OPPONENT, *data);
    case MODULE_WAIT_FOR_OPPONENT:
        return new CLobbyModule_WaitForOpponent(state, LOBBY_STATE_PAY_OUT, *data);
    case MODULE_PAY_OUT:
        return new CLobbyModule_PayOut(state, cameBack ? LOBBY_STATE_REMATCH : LOBBY_STATE_LEAVE, *data);
    case MODULE_REMATCH:
        return new CLobbyModule_Rematch(state, LOBBY_STATE_WAIT_FOR_OPPONENT, *data);
    case MODULE_PAY_IN:
        return new CLobbyModule_PayIn(state, LOBBY_STATE_MAP, *data);
    case MODULE_MAP_SELECT:
        return new CLobbyModule_MapSelect(state, sandbox ? LOBBY_STATE_START_GAME : LOBBY_STATE_LOADOUT, *data);
    case MODULE_MAP_RANDOMISE:
        return new CLobbyModule_MapRandomise(state, LOBBY_STATE_LOADOUT, *data);
    case MODULE_TOWER_SELECT:
        return new CLobbyModule_TowerSelect(state, LOBBY_STATE_START_GAME, *data);
    case MODULE_EDIT_DECK:
        return new CLobbyModule_EditDeck(state, LOBBY_STATE_START_GAME, *data);
    case MODULE_BACK_OUT:
        return new CLobbyModule_BackOut(state, LOBBY_STATE_NONE, *data);
    case MODULE_RECONNECT:
        return new CLobbyModule_Reconnect(state, static_cast<eLobbyState>(current), *data);
    default:
        return nullptr;
    }
}

CLobbyModule* CLobbyModule::ConstructNextModule()
{
    return ConstructModule(m_eLobbyState, m_eNextLobbyState, &m_sData);
}

bool CLobbyModule::HasNetworkConnection() const
{
    return !g_bSkipGameConnection && m_sData.pLobbyRules && m_sData.pLobbyRules->HasLiveOpponent;
}

bool CLobbyModule::OpponentDidLeave() const
{
    const SLobbyData& lobby = *m_sData.pLobbyData;
    return (lobby.hadOpponent && !lobby.opponentPresent && HasNetworkConnection()) || lobby.opponentSurrendered;
}

bool CLobbyModule::IAmPrivateHostAndOpponentDidLeave() const
{
    const SLobbyData& lobby = *m_sData.pLobbyData;
    return lobby.isPrivate && lobby.LocalPlayerIndex() == 0 && OpponentDidLeave() && !lobby.localPlayerQuit;
}

void CLobbyModule::Quit()
{
    m_sData.pLobbyData->localPlayerQuit = true;
    PlayerDisconnected(true);
}

void CLobbyModule::PlayerDisconnected(bool exitModule)
{
    SLobbyData& lobby = *m_sData.pLobbyData;

    // 1. A private host keeps the lobby open for a new guest.
    if (IAmPrivateHostAndOpponentDidLeave() && !lobby.postGame)
    {
        if (exitModule)
        {
            lobby.players[lobby.opponentIndex] = SPlayerPacket();
            lobby.opponentPresent = false;
            lobby.hadOpponent = false;
            lobby.opponentSurrendered = false;
            if (m_sData.pLobbyScreen)
                m_sData.pLobbyScreen->SetLeaving(false);
        }
        return;
    }

    // 2. The winner.
    const bool left = OpponentDidLeave();
    lobby.winnerIndex = left ? lobby.LocalPlayerIndex() : lobby.opponentIndex;

    // 3. Leave, through the pay-out when the entry was charged.
    m_eNextLobbyState = LOBBY_STATE_LEAVE;
    if (lobby.entryCharged)
    {
        if (m_sData.pLobbyScreen)
            m_sData.pLobbyScreen->AwardPayout(left);
        lobby.entryCharged = false;
        m_eNextLobbyState = LOBBY_STATE_PAY_OUT;
    }

    // 4. A tournament's map hears that it ended, and who won it.
    if (lobby.tournament.IsValid())
    {
        CGameSystemPointers* pointers = m_sData.pPointers;
        CEventManager* events = pointers ? pointers->m_pEventManager : nullptr;
        const eREACH_Availability reach =
            pointers && pointers->m_pApp ? pointers->m_pApp->GetGoogleReachable() : REACH_NOT_REACHABLE;
        if (lobby.LocalPlayerIndex() == 0)
            Tournament::NotifyMapState(events, reach, lobby.tournament, lobby.matchData.matchId,
                                       Tournament::kMapStateFinished);
        Tournament::NotifyMapResult(events, reach, lobby.tournament, lobby.matchData.matchId,
                                    lobby.winnerIndex == lobby.LocalPlayerIndex() ? Tournament::kMapResultWon
                                                                                  : Tournament::kMapResultLost);
    }

    // 5. The opponent hears the game is over.
    if (m_sData.pNetHandler)
        m_sData.pNetHandler->PerformDisconnect(CLobbyNetHandler::DISCONNECT_AFTER_FINISHED, left);

    // 6. The step ends.
    if (exitModule)
        Exit();
}

void CLobbyModule::CheckOpponentLobbyLoaded()
{
    SLobbyData& lobby = *m_sData.pLobbyData;

    // 1. Loaded, or no one to wait for.
    const bool loaded = lobby.opponentLobbyLoaded || !HasNetworkConnection();
    if (!loaded && m_sData.pLobbyRules && m_sData.pLobbyRules->HasLiveOpponent)
        return;

    // 2. The opponent's card shows who came: a private host's guest was not known when it was built.
    if (CPlayerCard* card = m_sData.pPlayerCards[lobby.opponentIndex])
    {
        const SPlayerPacket& opponent = lobby.players[lobby.opponentIndex];
        const uint32_t gameMode = m_sData.pRoom ? static_cast<uint32_t>(m_sData.pRoom->gameMode) : 0u;
        if (card->m_bVisible)
            card->UpdatePlayerStats(opponent.stats, gameMode);
        else
        {
            static const std::shared_ptr<CAssetBag> kNoAssets;
            card->Refresh(m_sData.pLobbyScreen ? m_sData.pLobbyScreen->GetAssetBag() : kNoAssets, opponent.stats,
                          opponent.profileSkin, opponent.stats.GuildID, gameMode);
            card->m_bVisible = true;
        }
        card->ShowAwaitingPlayerJoin(false);
    }

    // 3. The entry, once, never after a match. A fee that cannot be paid ends the lobby before
    // anything was taken.
    if (lobby.postGame || lobby.entryCharged || !m_sData.pLobbyScreen)
        return;
    if (m_sData.pLobbyScreen->ChargeEntry())
        return;
    CLobbyScreen* screen = m_sData.pLobbyScreen;
    if (screen->IsLeaving())
        return;
    PlayerDisconnected(false);
    lobby.winnerIndex = -1; // no match was played: nobody won
    screen->ShowQuitMessage("NOT ENOUGH MEDALLIONS!", "You cannot pay the entry to this room", false);
}

bool CLobbyModule::ShouldShowInviteCode() const
{
    const SLobbyData& lobby = *m_sData.pLobbyData;
    return lobby.isPrivate && m_sData.pLobbyRules && m_sData.pLobbyRules->HasLiveOpponent && !lobby.opponentPresent &&
           !g_bSkipGameConnection;
}

std::string CLobbyModule::GetInviteCode() const
{
    const SLobbyData& lobby = *m_sData.pLobbyData;
    return lobby.matchCode.empty() ? lobby.matchData.matchId : lobby.matchCode;
}

bool CLobbyModule::HandleInviteButton(const std::string& name)
{
    if (name != "Invite" && name != "CopyCodeToClipboard")
        return false;
    // The buttons only act while the code is offered: a guest who came needs no invitation.
    if (!ShouldShowInviteCode() || m_sData.pLobbyScreen == nullptr)
        return true;
    if (name == "Invite")
        m_sData.pLobbyScreen->ShowInvitePopup();
    else if (CCore::IsClipboardSupported())
        CCore::CopyToClipboard(GetInviteCode());
    return true;
}

bool CLobbyModule::HandleCardButton(const std::string& name)
{
    if (name != "Card_0" && name != "Card_1")
        return false;
    C_GameSFXManager::PlayFromEnum(SFX_TAP);
    if (m_sData.pLobbyScreen != nullptr)
        m_sData.pLobbyScreen->ShowPlayerStatsPopup(name == "Card_0" ? 0 : 1);
    return true;
}

void CLobbyModule::ShowInviteCodeDisplay(bool show)
{
    const SLobbyData& lobby = *m_sData.pLobbyData;

    // 1. The code, and the panel only while it is wanted.
    if (m_sData.pInviteCodePanel && m_sData.pInviteCodeText)
    {
        const std::string code = GetInviteCode();
        if (m_sData.pInviteCodeText->GetText() != code)
            LobbyDrawing::SetInviteCode(*m_sData.pInviteCodeText, code, m_sData.inviteCodeRoom);
        m_sData.pInviteCodePanel->m_bVisible = show;
    }

    // 2. Its buttons.
    for (CBaseButton* button : {m_sData.pInviteButton, m_sData.pCopyCodeButton})
    {
        if (button && button->IsDisabled() == show)
            button->SetDisabled(!show);
    }

    // 3. The guest's card gives way to the code; without a live opponent its touch area is off.
    CPlayerCard* card = m_sData.pPlayerCards[lobby.opponentIndex];
    CBaseButton* area = m_sData.pCardButtons[lobby.opponentIndex];
    if (m_sData.pLobbyRules && m_sData.pLobbyRules->HasLiveOpponent)
    {
        if (card && show)
            card->m_bVisible = false;
        if (area && area->IsDisabled() != show)
            area->SetDisabled(show);
    }
    else if (area && !area->IsDisabled())
        area->SetDisabled(true);
}

void CLobbyModule::HandleNetworkLeaveConditions()
{
    const SLobbyData& lobby = *m_sData.pLobbyData;
    if (m_iStatus != STATUS_INTERACTIVE || lobby.postGame || !m_sData.pLobbyRules ||
        !m_sData.pLobbyRules->HasLiveOpponent)
        return;
    CLobbyScreen* screen = m_sData.pLobbyScreen;
    const bool lost = lobby.hadOpponent && !lobby.opponentPresent && HasNetworkConnection();

    // 0. The bank refused the entry fee: the lobby ends as for a fee the player cannot pay.
    if (screen && screen->TakeEntryRefusal() && !screen->IsLeaving())
    {
        PlayerDisconnected(false);
        m_sData.pLobbyData->winnerIndex = -1;
        screen->ShowQuitMessage("NOT ENOUGH MEDALLIONS!", "You cannot pay the entry to this room", false);
        return;
    }

    // 1. The opponent quit.
    if (lobby.opponentSurrendered)
    {
        if (screen && !screen->IsLeaving())
        {
            PlayerDisconnected(false);
            screen->ShowQuitMessage("OPPONENT QUIT!", "Your opponent has quit", false);
        }
        return;
    }

    // 2. Reconnecting already.
    if (m_eLobbyState == LOBBY_STATE_RECONNECT)
        return;

    // 3.-4. The opponent dropped: wait for it, or leave when it is gone for good.
    if (lost)
    {
        if (lobby.opponentDisconnected)
        {
            m_eNextLobbyState = LOBBY_STATE_RECONNECT;
            Exit();
        }
        else if (screen && !screen->IsLeaving())
        {
            PlayerDisconnected(false);
            screen->ShowQuitMessage("OPPONENT DISCONNECTED!", "Your opponent has disconnected", true);
        }
        return;
    }

    // 5. The local connection is down.
    if (HasNetworkConnection() && !lobby.connectionExpected)
    {
        m_eNextLobbyState = LOBBY_STATE_RECONNECT;
        Exit();
    }
}
