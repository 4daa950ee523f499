#include "Game/Objects/Chat/CannedChatMessageRelay.h"

#include "Game/Events/LobbyNetworkEvents.h"

CCannedChatMessageRelay::CCannedChatMessageRelay(CEventManager* eventManager, CCannedChatMessageRelayDelegate* delegate,
                                                 unsigned displayIndex)
    : m_pEventManager(eventManager), m_pDelegate(delegate), m_uDisplayIndex(displayIndex)
{
    CObserver<CGameNetworkEvent<eNET_CannedChatMessage>>::Subscribe(eventManager);
    CObserver<CCannedChatMessageEvent>::Subscribe(eventManager);
}

CCannedChatMessageRelay::~CCannedChatMessageRelay()
{
    CObserver<CGameNetworkEvent<eNET_CannedChatMessage>>::Subscribe(nullptr);
    CObserver<CCannedChatMessageEvent>::Subscribe(nullptr);
}

void CCannedChatMessageRelay::HandleEvent(CGameNetworkEvent<eNET_CannedChatMessage>* event, bool& /*handled*/)
{
    const auto* payload = event != nullptr ? dynamic_cast<const SCannedChatMessage*>(event->m_pPayload) : nullptr;
    if (m_pDelegate == nullptr || payload == nullptr)
        return;
    // A received message is the other player's.
    m_pDelegate->ShowMessage(m_uDisplayIndex == 0 ? 1 : 0, payload->pack, payload->message);
}

void CCannedChatMessageRelay::HandleEvent(CCannedChatMessageEvent* event, bool& /*handled*/)
{
    if (m_pDelegate != nullptr && event != nullptr)
        m_pDelegate->ShowMessage(m_uDisplayIndex, event->m_Pack, event->m_Message);
}
