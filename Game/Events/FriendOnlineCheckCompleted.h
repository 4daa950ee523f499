#pragma once

#include <string>
#include <utility>

#include "Framework/NewFramework/Events/Event.h"

// One player's online check came back; every status widget of that player takes the answer.
class CFriendOnlineCheckCompleted : public IEvent
{
public:
    CFriendOnlineCheckCompleted(bool success, std::string errorText, std::string userId, std::string gameState,
                                bool online)
        : m_bSuccess(success), m_sErrorText(std::move(errorText)), m_sUserId(std::move(userId)),
          m_sGameState(std::move(gameState)), m_bOnline(online)
    {
    }
    bool m_bSuccess = false;
    std::string m_sErrorText;
    std::string m_sUserId;
    std::string m_sGameState;
    bool m_bOnline = false;
};
