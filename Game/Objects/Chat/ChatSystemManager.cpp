#include "Game/Objects/Chat/ChatSystemManager.h"

#include <algorithm>
#include <list>
#include <memory>
#include <utility>

#include "Framework/NewFramework/Analytics/REZodedudad.h"
#include "Framework/NewFramework/Analytics/REZodedudadData.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Networking/BRAPI/BRSession.h"
#include "Framework/NewFramework/Networking/BRAPI/ChatClient.h"
#include "Framework/NewFramework/Networking/BRAPI/ChatMessage.h"
#include "Framework/NewFramework/Utilities/ProfanityFilter.h"
#include "Framework/NewFramework/Utilities/ProfanityFilterConfig.h"

namespace
{
// The text without control characters (a line feed stays), cut to the limit at a character
// boundary: what a player sends is shown as one plain block of text.
std::string CleanReceivedText(const std::string& text, size_t limit)
{
    std::string clean;
    clean.reserve(std::min(text.size(), limit));
    for (const char c : text)
    {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte < 0x20 && c != '\n') || byte == 0x7f)
            continue;
        clean += c;
    }
    if (clean.size() <= limit)
        return clean;
    size_t cut = limit;
    // Never in the middle of a UTF-8 sequence.
    while (cut > 0 && (static_cast<unsigned char>(clean[cut]) & 0xC0) == 0x80)
        --cut;
    clean.resize(cut);
    return clean;
}
} // namespace

CChatSystemManager::CChatSystemManager(CEventManager* events)
    : m_pEventManager(events), m_pOwnConfig(std::make_unique<CProfanityFilterConfig>())
{
    m_pOwnConfig->LoadDefaults();
    m_pProfanityConfig = m_pOwnConfig.get();
}

CChatSystemManager::~CChatSystemManager() = default;

void CChatSystemManager::Reload(const std::string& clanID, const std::string& userID)
{
    // 1. Which chat is replaced by which.
    REZodedudadData data("chatSystemReloaded");
    data.AddPair("clanId", clanID);
    data.AddPair("uniqueUserId", userID);
    data.AddPair("oldState", std::to_string(m_pClient ? m_pClient->GetCurrentState() : -1));
    if (REZodedudad* analytics = REZodedudad::Instance())
        analytics->SendDataEvent(data, true, AnalyticsEventGroups::Global, 2);
    // 2. The old client goes.
    m_pClient.reset();
    m_bUnavailableAnnounced = false;
    // 3. The clan's room.
    m_pClient = MakeClient(clanID, clanID + ":main", userID);
    // 4. Nothing of the old room stays.
    m_vMessages.clear();
    m_IncomingQueue.clear();
}

void CChatSystemManager::Unload()
{
    m_pClient.reset();
}

void CChatSystemManager::SetProfanityFilterConfig(CProfanityFilterConfig* config)
{
    if (!config)
        return;
    m_pProfanityConfig = config;
    m_pOwnConfig.reset();
}

void CChatSystemManager::SetClanMembers(const std::map<std::string, SMember>& members)
{
    m_bHasMembers = true;
    m_Members = members;
}

void CChatSystemManager::Process(const SGameTime& /*time*/)
{
    // 1. Nothing to poll.
    if (!m_pClient)
        return;
    // 2. What the client's requests brought.
    std::list<BRChat::CChatMessage> polled;
    m_pClient->Poll(polled);
    // 3, 4. Unavailable: said once; this poll's messages are dropped.
    if (m_pClient->GetCurrentState() != BRChat::CChatClient::STATE_WORKING)
    {
        if (!m_bUnavailableAnnounced)
        {
            m_bUnavailableAnnounced = true;
            BecameUnavailable();
        }
    }
    else
    {
        // 5. Ready: said once after an outage; the messages queued.
        if (m_bUnavailableAnnounced)
        {
            m_bUnavailableAnnounced = false;
            BecameAvailable();
        }
        for (const BRChat::CChatMessage& received : polled)
        {
            CChatMessage message;
            if (!IsHeld(received) && ConvertReceived(received, message))
                m_IncomingQueue.push_back(message);
        }
    }
    // 6. Messages enter the store one a frame, more when a backlog would otherwise take long.
    const size_t budget = std::max<size_t>(1, m_IncomingQueue.size() / kCatchUpFrames);
    for (size_t moved = 0; moved < budget && !m_IncomingQueue.empty(); ++moved)
    {
        m_vMessages.push_back(std::move(m_IncomingQueue.front()));
        m_IncomingQueue.pop_front();
    }
}

bool CChatSystemManager::ConvertReceived(const BRChat::CChatMessage& received, CChatMessage& out) const
{
    // 1, 2. The envelope, then the body; an unreadable body stays an invalid message.
    CChatMessage message(CChatMessage::eCHAT_Invalid, std::string(), received.GetMessageID(), received.GetSender(),
                         received.GetReceiveTime(), false);
    message.fromJSON(received.GetBody());
    // "system" lines come from the service itself (no sender), never from a player.
    if (message.GetChatMessageType() == CChatMessage::eCHAT_System && !received.GetSender().empty())
        return false;
    const auto member = m_Members.find(received.GetSender());
    const bool isMember = member != m_Members.end();
    // Who sent it is the clan's word, not the body's.
    if (m_bHasMembers && message.GetChatMessageType() != CChatMessage::eCHAT_System)
    {
        if (!isMember)
            return false;
        message.SetSenderDisplayName(member->second.sName);
        message.SetSenderRank(member->second.iRank);
    }
    // A replay record is data for the replay reader: only a player's typed text is masked.
    std::string text = CleanReceivedText(message.GetMessageText(), kMaxReceivedTextLength);
    if (m_pProfanityConfig && message.GetChatMessageType() != CChatMessage::eCHAT_ReplayShare)
        CProfanityFilter::Censor(text, *m_pProfanityConfig, '*');
    message.SetMessageText(text);
    out = message;
    return true;
}

bool CChatSystemManager::IsHeld(const BRChat::CChatMessage& received) const
{
    // Messages enter in time order, so only the newest need be looked at.
    const auto same = [&](const CChatMessage& held)
    { return held.GetMessageID() == received.GetMessageID() && held.GetBRID() == received.GetSender(); };
    for (auto held = m_IncomingQueue.rbegin();
         held != m_IncomingQueue.rend() && held->GetTimestampMS() >= received.GetReceiveTime(); ++held)
        if (same(*held))
            return true;
    for (auto held = m_vMessages.rbegin();
         held != m_vMessages.rend() && held->GetTimestampMS() >= received.GetReceiveTime(); ++held)
        if (same(*held))
            return true;
    return false;
}

bool CChatSystemManager::GetIsAvailable() const
{
    return m_pClient && m_pClient->GetCurrentState() == BRChat::CChatClient::STATE_WORKING;
}

uint64_t CChatSystemManager::GetMessagesSince(std::vector<CChatMessage>& list, uint64_t sinceMS) const
{
    uint64_t newest = sinceMS;
    for (const CChatMessage& message : m_vMessages)
    {
        if (message.GetTimestampMS() <= sinceMS)
            continue;
        list.push_back(message);
        newest = std::max(newest, message.GetTimestampMS());
    }
    return newest;
}

bool CChatSystemManager::SendChatMessage(std::string& id, CChatMessage message)
{
    // 1. No room to send to.
    if (!m_pClient)
        return false;
    // 2. Masked as every player will read it.
    if (m_pProfanityConfig)
    {
        std::string name = message.GetSenderDisplayName();
        std::string text = message.GetMessageText();
        CProfanityFilter::Censor(name, *m_pProfanityConfig, '*');
        if (message.GetChatMessageType() != CChatMessage::eCHAT_ReplayShare)
            CProfanityFilter::Censor(text, *m_pProfanityConfig, '*');
        message.SetSenderDisplayName(name);
        message.SetMessageText(text);
    }
    // 3. The body out; 4. sent.
    id = m_pClient->SendChatMessage(message.toJSON());
    return true;
}

void CChatSystemManager::BecameAvailable() const
{
    CEventManager::SendEvent(m_pEventManager, std::make_unique<CChatSystemBecameAvailable>());
}

void CChatSystemManager::BecameUnavailable() const
{
    CEventManager::SendEvent(m_pEventManager, std::make_unique<CChatSystemBecameUnavailable>());
}

void CChatSystemManager::SetClientForTests(std::unique_ptr<BRChat::CChatClient> client)
{
    m_pClient = std::move(client);
    m_bUnavailableAnnounced = false;
}

std::unique_ptr<BRChat::CChatClient> CChatSystemManager::MakeClient(const std::string& clanID, const std::string& room,
                                                                    const std::string& userID)
{
    auto client = std::make_unique<BRChat::CChatClient>(clanID, room, userID);
    // The local double's chat knows the speaker by the session.
    if (const BRSession* session = BRSession::GetActiveSession(); session && session->GetAccessToken().IsHeld())
        client->SetSession(session->GetAccessToken().sessionID);
    return client;
}
