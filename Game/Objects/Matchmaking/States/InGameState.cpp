#include "Game/Objects/Matchmaking/States/InGameState.h"

#include <limits>

#include <memory>
#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Networking/BRAPI/Modules/BRModuleMatchmaker.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/EnableReplayMessage.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/LegacyNetworkQueue.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/SetCleanupTimerMessage.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"
#include "Game/Application/GlobalGameValues.h"
#include "Game/Objects/Matchmaking/MatchmakingBlueprint.h"
#include "Game/Objects/Matchmaking/States/CleanupMatchState.h"
#include "Game/Objects/Matchmaking/States/LeaveMatchState.h"
#include "Game/Objects/Matchmaking/States/RemovePlayerFromMatchState.h"

namespace
{
// A list as the record's "add:" operations, one per entry in order.
nlohmann::json InGameAddListOf(const std::vector<std::string>& entries)
{
    nlohmann::json list = nlohmann::json::array();
    for (const std::string& entry : entries)
        list.push_back("add:" + entry);
    return list;
}
} // namespace

CInGameState::CInGameState(BRModuleMatchmaker* module, CEventManager* events, const CMatchmakingBlueprint* blueprint,
                           CDisconnectHelper* helper, const CMatchData& match, CLegacyNetworkQueue* queue,
                           std::string opponentGlobalID, const CPrivateMatchInvite& invite)
    : CMatchmakingState("in_game", module, events, blueprint, helper), m_Match(match), m_pNetworkQueue(queue),
      m_OpponentGlobalID(std::move(opponentGlobalID))
{
    SetUnlimitedAttempts(true);
    SetAttemptInterval(std::numeric_limits<float>::max());

    // 1. An invited player clears the invitation under every id it was sent to.
    if (m_pModule && blueprint && blueprint->privateMatch && !blueprint->creator)
    {
        for (const std::string& providerID : invite.providerIDs)
        {
            BRMessageMatchmakingInviteRemove remove;
            remove.matchID = m_Match.m_MatchID;
            remove.providerId = providerID;
            remove.type = "private";
            m_pModule->InviteRemove(remove, [](const BRError*, BRResponseMatchmakingInviteRemove) {});
        }
    }

    // 2. Listening.
    SubscribeObservers();

    // 3. The match has started.
    if (m_pModule)
    {
        BRMessageMatchmakingStart start;
        start.matchID = m_Match.m_MatchID;
        m_pModule->StartMatch(start, [](const BRError*, BRResponseMatchmakingStart) {});
    }
}

CInGameState::~CInGameState()
{
    UnsubscribeObservers();
}

void CInGameState::SubscribeObservers()
{
    CMatchmakingState::SubscribeObservers();
    CObserver<MatchmakingEvents::CSetMatchDurationEvent>::Subscribe(m_pEventManager);
    CObserver<MatchmakingEvents::CUpdateMatchEvent>::Subscribe(m_pEventManager);
    CObserver<MatchmakingEvents::CLobbyOpponentDisconnected>::Subscribe(m_pEventManager);
}

void CInGameState::UnsubscribeObservers()
{
    CMatchmakingState::UnsubscribeObservers();
    CObserver<MatchmakingEvents::CSetMatchDurationEvent>::Unsubscribe(
        CObserver<MatchmakingEvents::CSetMatchDurationEvent>::GetSubscribedManager());
    CObserver<MatchmakingEvents::CUpdateMatchEvent>::Unsubscribe(
        CObserver<MatchmakingEvents::CUpdateMatchEvent>::GetSubscribedManager());
    CObserver<MatchmakingEvents::CLobbyOpponentDisconnected>::Unsubscribe(
        CObserver<MatchmakingEvents::CLobbyOpponentDisconnected>::GetSubscribedManager());
}

void CInGameState::ApplyConfiguration(const nlohmann::json& configuration)
{
    CMatchmakingState::ApplyConfiguration(configuration);
    if (configuration.is_object())
    {
        auto replays = configuration.find("generate_replays");
        if (replays != configuration.end() && replays->is_boolean())
            m_bGenerateReplays = replays->get<bool>();
        const bool privateMatch = m_pBlueprint && m_pBlueprint->privateMatch;
        auto block = configuration.find(privateMatch ? "private_matches" : "public_matches");
        if (block != configuration.end() && block->is_object())
        {
            auto timer = block->find("cleanup_timer");
            if (timer != block->end() && timer->is_number())
                m_CleanupTimer = timer->get<float>();
        }
    }

    // The replay decision: only the host asks the relay to record, and only a client whose data
    // passed its check may have its match shown.
    const bool dataChecked = GetDataHashPartial() == 0;
    if (m_Match.m_bHost)
    {
        if (m_bGenerateReplays && dataChecked && m_pNetworkQueue)
            m_pNetworkQueue->Send(LegacyNet::CEnableReplayMessage());
        else
            HideMatchReplay();
    }
    else if (!dataChecked)
    {
        HideMatchReplay();
    }
}

void CInGameState::Process(const SGameTime& time)
{
    CMatchmakingState::Process(time);
    if (m_bCleanupTimerSent || !m_pNetworkQueue || !m_pNetworkQueue->GetHasConnected())
        return;
    m_pNetworkQueue->Send(LegacyNet::CSetCleanupTimerMessage(m_CleanupTimer));
    m_bCleanupTimerSent = true;
}

void CInGameState::HideMatchReplay()
{
    if (!m_pModule)
        return;
    BRMessageMatchmakingUpdate update;
    update.matchID = m_Match.m_MatchID;
    update.modify["metadata.visible"] = "set:false";
    m_pModule->UpdateMatch(update, [](const BRError*, BRResponseMatchmakingUpdate) {});
}

void CInGameState::HandleEvent(MatchmakingEvents::CSetMatchDurationEvent* event)
{
    if (!m_pModule)
        return;
    BRMessageMatchmakingUpdate update;
    update.matchID = m_Match.m_MatchID;
    update.modify["metadata.duration"] =
        StringHelper::Format("set:%llu", static_cast<unsigned long long>(event->m_Milliseconds));
    m_pModule->UpdateMatch(update, [](const BRError*, BRResponseMatchmakingUpdate) {});
}

void CInGameState::HandleEvent(MatchmakingEvents::CUpdateMatchEvent* event)
{
    if (!m_pModule)
        return;
    BRMessageMatchmakingUpdate update;
    update.matchID = m_Match.m_MatchID;

    // 1. The match's own fields are the host's to write.
    if (m_Match.m_bHost)
    {
        std::string rules;
        for (const std::string& rule : event->m_Rules)
            rules += rule + ";";
        update.modify["metadata.map"] = "set:" + event->m_sMap;
        update.modify["metadata.rules"] = "set:" + rules;
        update.modify["metadata.rules_icon"] = "set:" + event->m_sRulesIcon;
        update.modify["metadata.room_icon"] = "set:" + event->m_sRoomIcon;
    }

    // 2. The player's own object.
    const std::string player = std::string("metadata.players.") + (m_Match.m_bHost ? "host" : "guest");
    update.modify[player + ".name"] = "setraw:" + event->m_sPlayerName;
    update.modify[player + ".prestige"] = StringHelper::Format("set:%lli", static_cast<long long>(event->m_iPrestige));

    // 3. Its lists, each only when it has entries.
    if (!event->m_Loadout.empty())
        update.modify[player + ".loadout"] = InGameAddListOf(event->m_Loadout);
    if (!event->m_Powers.empty())
        update.modify[player + ".powers"] = InGameAddListOf(event->m_Powers);
    if (!event->m_Hand.empty())
        update.modify[player + ".hand"] = InGameAddListOf(event->m_Hand);

    m_pModule->UpdateMatch(update, [](const BRError*, BRResponseMatchmakingUpdate) {});
}

void CInGameState::HandleEvent(MatchmakingEvents::CLobbyOpponentDisconnected* /*event*/)
{
    if (!m_pBlueprint || !m_pBlueprint->creator)
        return;
    SetNextState(MatchmakingState::eRemovePlayerFromMatch,
                 std::make_unique<CRemovePlayerFromMatchState>(m_pModule, m_pEventManager, m_pBlueprint,
                                                               m_pDisconnectHelper, m_Match, m_pNetworkQueue,
                                                               m_OpponentGlobalID));
}

void CInGameState::HandleEvent(MatchmakingEvents::CFinishedMatchEvent* event, bool& handled)
{
    // A screen leaving matchmaking without a match goes back to idle.
    if (!event->m_bMatchFinished)
    {
        CMatchmakingState::HandleEvent(event, handled);
        return;
    }
    CMatchmakingState::UnsubscribeObservers();
    if (!m_pBlueprint || !m_pBlueprint->privateMatch || m_pBlueprint->creator)
        SetNextState(MatchmakingState::eCleanupMatch,
                     std::make_unique<CCleanupMatchState>(m_pModule, m_pEventManager, m_pBlueprint, m_pDisconnectHelper,
                                                          event->m_Match.m_MatchID));
    else
        SetNextState(MatchmakingState::eLeaveMatch,
                     std::make_unique<CLeaveMatchState>(m_pModule, m_pEventManager, m_pBlueprint, m_pDisconnectHelper,
                                                        event->m_Match));
}

std::string CInGameState::Debug_GetInfo() const
{
    return StringHelper::Format("Match ID: %s", m_Match.m_MatchID.c_str());
}
