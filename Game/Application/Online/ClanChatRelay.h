#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Game/Objects/Chat/ChatMessage.h"

class CGameSystemPointers;
struct SGameTime;

// The application's side of the clan chat: the chat's frame, and the ids of the messages this
// client sent until they come back. Main thread only.
class CClanChatRelay
{
public:
    // Advances the clan chat and forgets the ids of sent messages that came back.
    void Process(CGameSystemPointers* bag, const SGameTime& time);
    // Posts a message to the player's clan chat, only while the player belongs to a clan; the id
    // of a message that went out is kept until it comes back. Answers whether it went out.
    bool Send(CGameSystemPointers* bag, CChatMessage::eChatMessageType kind, const std::string& name,
              const std::string& text, int rank);
    // The ids of sent messages that have not come back yet.
    std::vector<std::string>& SentMessageIds() { return m_sentMessageIds; }
    const std::vector<std::string>& SentMessageIds() const { return m_sentMessageIds; }

private:
    std::vector<std::string> m_sentMessageIds;
    // The time of the newest message seen.
    uint64_t m_uCursor = 0;
};
