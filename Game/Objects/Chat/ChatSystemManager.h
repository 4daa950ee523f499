#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Game/Objects/Chat/ChatMessage.h"

class CEventManager;
struct SGameTime;

// Clan chat. Messages reach it from the chat client; without one nothing is sent.
class CChatSystemManager
{
public:
    explicit CChatSystemManager(CEventManager* events);
    virtual ~CChatSystemManager();
    CChatSystemManager(const CChatSystemManager&) = delete;
    CChatSystemManager& operator=(const CChatSystemManager&) = delete;

    // Once a frame.
    virtual void Process(const SGameTime& time);
    // Appends the messages newer than `time` to the list, oldest first, and answers the newest
    // time among them (`time` itself when there are none).
    uint64_t GetMessagesSince(std::vector<CChatMessage>& list, uint64_t time) const;
    // Posts a message; writes its new id and answers true when it went out. No chat client
    // exists yet, so nothing goes out.
    virtual bool SendChatMessage(std::string& id, CChatMessage& message);
    // A message the chat client received, in the order of arrival.
    void AddReceivedMessage(const CChatMessage& message) { m_vMessages.push_back(message); }

    CEventManager* m_pEventManager = nullptr;

private:
    std::vector<CChatMessage> m_vMessages;
};
