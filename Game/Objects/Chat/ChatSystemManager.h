#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Framework/NewFramework/Events/Event.h"
#include "Game/Objects/Chat/ChatMessage.h"

class CEventManager;
class CProfanityFilterConfig;
struct SGameTime;

namespace BRChat
{
class CChatClient;
class CChatMessage;
} // namespace BRChat

// The clan chat works again after it was announced as unavailable.
class CChatSystemBecameAvailable : public IEvent
{
};

// The clan chat's client reports a state other than ready.
class CChatSystemBecameUnavailable : public IEvent
{
};

// The one owner of the clan chat connection: the chat client of the current clan's room
// ("<clanId>:main"), the messages received since the last Reload in arrival order, the masking
// of outgoing texts, and the availability events. Received texts are masked, cut and cleaned
// too, and a sender's name and rank come from the clan's member list, never from the body.
// Main thread only.
class CChatSystemManager
{
public:
    // What the chat knows of a clan member: the name and rank shown with their messages.
    struct SMember
    {
        std::string sName;
        int32_t iRank = -1;
    };

    // The longest received text kept, in bytes; a longer one is cut (at a character boundary).
    static constexpr size_t kMaxReceivedTextLength = 1024;
    // Messages that enter the store per frame while the queue is short; a longer queue drains
    // within about kCatchUpFrames frames.
    static constexpr size_t kCatchUpFrames = 8;

    explicit CChatSystemManager(CEventManager* events);
    virtual ~CChatSystemManager();
    CChatSystemManager(const CChatSystemManager&) = delete;
    CChatSystemManager& operator=(const CChatSystemManager&) = delete;

    // --- Set-up ---
    // Starts the chat of a clan for a user: a new client, an empty store.
    void Reload(const std::string& clanID, const std::string& userID);
    // Drops the client; the stored messages stay until the next Reload. The profanity
    // configuration stays too: screens and the chat screen keep masking with it.
    virtual void Unload();
    // A given configuration replaces the manager's own default one (null is ignored).
    void SetProfanityFilterConfig(CProfanityFilterConfig* config);
    // The clan's members by user id: received messages take name and rank from here, and a
    // sender who is not listed is dropped. Until a list is given, messages keep their bodies'.
    void SetClanMembers(const std::map<std::string, SMember>& members);

    // --- Per frame ---
    virtual void Process(const SGameTime& time);

    // --- Queries ---
    bool GetIsAvailable() const;
    // Appends the stored messages newer than sinceMS, in store order, and answers the newest
    // time among them (sinceMS itself when there are none).
    uint64_t GetMessagesSince(std::vector<CChatMessage>& list, uint64_t sinceMS) const;

    // --- Commands ---
    // Masks and sends a message; writes the client's answer (the new id, "ERROR" or
    // "EMPTY_MESSAGE") and answers false only without a client.
    virtual bool SendChatMessage(std::string& id, CChatMessage message);
    // A message the chat client received, straight into the store.
    void AddReceivedMessage(const CChatMessage& message) { m_vMessages.push_back(message); }

    void BecameAvailable() const;
    void BecameUnavailable() const;

    // The chat message a service message carries: envelope and body, the body's text cleaned
    // (masked, control characters out, cut to length). Answers false for a message that must not
    // be shown: a sender who is no member, or a "system" line from a player.
    bool ConvertReceived(const BRChat::CChatMessage& received, CChatMessage& out) const;
    // For tests: a client of the test's own making in place of the one Reload makes.
    void SetClientForTests(std::unique_ptr<BRChat::CChatClient> client);

    CEventManager* m_pEventManager = nullptr;

protected:
    // Builds the client of a room; the real one reads its settings from the server settings.
    virtual std::unique_ptr<BRChat::CChatClient> MakeClient(const std::string& clanID, const std::string& room,
                                                            const std::string& userID);

private:
    // Whether a received message is in the store or its queue already: a poll asks from the time
    // of the newest message it has, so that message may come again with the next reply.
    bool IsHeld(const BRChat::CChatMessage& received) const;

    CProfanityFilterConfig* m_pProfanityConfig = nullptr;
    std::unique_ptr<BRChat::CChatClient> m_pClient;
    bool m_bUnavailableAnnounced = false;
    std::vector<CChatMessage> m_vMessages;
    std::deque<CChatMessage> m_IncomingQueue;
    std::unique_ptr<CProfanityFilterConfig> m_pOwnConfig; // the default lists, while no other is given
    bool m_bHasMembers = false;
    std::map<std::string, SMember> m_Members;
};
