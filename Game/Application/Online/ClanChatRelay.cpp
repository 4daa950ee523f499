#include "Game/Application/Online/ClanChatRelay.h"

#include <algorithm>

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Chat/ChatSystemManager.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"

void CClanChatRelay::Process(CGameSystemPointers* bag, const SGameTime& time)
{
    CChatSystemManager* chat = bag ? bag->m_pChatSystemManager : nullptr;
    if (!chat)
        return;
    // The chat's own frame.
    chat->Process(time);
    // The messages since the newest one seen.
    std::vector<CChatMessage> messages;
    m_uCursor = chat->GetMessagesSince(messages, m_uCursor);
    // Messages of ours that came back are no longer waited for.
    for (const CChatMessage& message : messages)
    {
        const auto sent = std::find(m_sentMessageIds.begin(), m_sentMessageIds.end(), message.GetMessageID());
        if (sent != m_sentMessageIds.end())
            m_sentMessageIds.erase(sent);
    }
}

bool CClanChatRelay::Send(CGameSystemPointers* bag, CChatMessage::eChatMessageType kind, const std::string& name,
                          const std::string& text, int rank)
{
    const CPlayerProfileV1* profile = bag ? bag->m_pPlayerProfile : nullptr;
    CChatSystemManager* chat = bag ? bag->m_pChatSystemManager : nullptr;
    if (!profile || !chat || profile->GetActiveGuildID().empty())
        return false;
    CChatMessage message(kind, name, text, rank);
    std::string id;
    // The client answers "ERROR" or "EMPTY_MESSAGE" in place of an id for a message it refused.
    if (!chat->SendChatMessage(id, message) || id.empty() || id == "ERROR" || id == "EMPTY_MESSAGE")
        return false;
    m_sentMessageIds.push_back(id);
    return true;
}
