#include "Game/Objects/Matchmaking/States/InvitePlayerState.h"

#include <cmath>
#include <limits>

#include <memory>
#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Networking/BRAPI/Modules/BRModuleMatchmaker.h"
#include "Game/Objects/Matchmaking/RelayMatchEvents.h"

CInvitePlayerState::CInvitePlayerState(BRModuleMatchmaker* module, CEventManager* events,
                                       const CMatchmakingBlueprint* blueprint, CDisconnectHelper* helper,
                                       const CMatchData& match, CLegacyNetworkQueue* /*queue*/,
                                       std::shared_ptr<CPrivateMatchInvite> invite)
    : CMatchmakingState("invite_player", module, events, blueprint, helper), m_pInvite(std::move(invite)),
      m_Match(match)
{
    SetInitialAttempts(kAttempts);
}

void CInvitePlayerState::ApplyConfiguration(const nlohmann::json& configuration)
{
    CMatchmakingState::ApplyConfiguration(configuration);
    if (!configuration.is_object())
        return;
    auto block = configuration.find("private_matches");
    if (block == configuration.end() || !block->is_object())
        return;
    auto wait = block->find("max_wait_time");
    if (wait == block->end() || !wait->is_number())
        return;
    // Seconds to milliseconds in single precision, as the store has always been told.
    const float milliseconds = wait->get<float>() * 1000.0f;
    if (!(milliseconds >= 0.0f) || milliseconds > static_cast<float>(std::numeric_limits<uint32_t>::max()))
    {
        LOG_ERROR("Matchmaking configuration: \"max_wait_time\" %f is out of range; ignored",
                  static_cast<double>(wait->get<float>()));
        return;
    }
    m_WaitTimeMs = static_cast<uint32_t>(std::floor(milliseconds));
}

void CInvitePlayerState::Attempt()
{
    if (m_bSent || !m_pModule || !m_pInvite)
        return;

    // Ids go into the request as they are: only plain ones are sent.
    if (!IsValidInviteID(m_pInvite->matchID))
    {
        LOG_ERROR("Invite: match id '%s' is not valid; not sent", m_pInvite->matchID.c_str());
        return;
    }
    BRMessageMatchmakingInviteSet message;
    message.matchID = m_pInvite->matchID;
    for (const std::string& id : m_pInvite->providerIDs)
    {
        if (IsValidInviteID(id))
            message.providerIds.push_back(id);
        else
            LOG_ERROR("Invite: provider id '%s' is not valid; left out", id.c_str());
    }
    message.type = "private";
    message.metadata = WriteInviteMetadata(*m_pInvite);
    message.expiresIn = m_WaitTimeMs;
    m_pModule->InviteSet(message, Guarded<BRResponseMatchmakingInviteSet>(
                                      [this](const BRError* error, const BRResponseMatchmakingInviteSet& reply)
                                      { RequestCallback(error, reply); }));
}

void CInvitePlayerState::RequestCallback(const BRError* error, const BRResponseMatchmakingInviteSet& /*response*/)
{
    switch (ProcessBRError(error, false))
    {
    case eNoError:
        if (m_bSent)
            return;
        m_bSent = true;
        CEventManager::SendEvent(m_pEventManager, std::make_unique<MatchmakingEvents::CPrivateInviteSent>(m_pInvite));
        SetNextState(MatchmakingState::eIdle, nullptr);
        break;
    case eConnectionFailure:
        SetNextState(MatchmakingState::eTestInternetAccess, nullptr);
        break;
    default:
        break;
    }
}
