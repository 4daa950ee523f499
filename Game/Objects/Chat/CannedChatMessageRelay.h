#pragma once

#include "Framework/NewFramework/Events/Observer.h"
#include "Game/Events/CannedChatMessageEvent.h"
#include "Game/Events/NetworkEvents.h"

class CEventManager;

// Who shows a relayed message: message messageIndex of pack packIndex on display displayIndex.
class CCannedChatMessageRelayDelegate
{
public:
    virtual ~CCannedChatMessageRelayDelegate() = default;
    virtual void ShowMessage(unsigned displayIndex, unsigned packIndex, unsigned messageIndex) = 0;
};

// Turns the canned-chat traffic of one event manager into orders to show a message: a pick on
// its own display, a received message on the other one. Main thread.
class CCannedChatMessageRelay : public CObserver<CGameNetworkEvent<eNET_CannedChatMessage>>,
                                public CObserver<CCannedChatMessageEvent>
{
public:
    CCannedChatMessageRelay(CEventManager* eventManager, CCannedChatMessageRelayDelegate* delegate,
                            unsigned displayIndex);
    ~CCannedChatMessageRelay() override;
    CCannedChatMessageRelay(const CCannedChatMessageRelay&) = delete;
    CCannedChatMessageRelay& operator=(const CCannedChatMessageRelay&) = delete;

    void HandleEvent(CGameNetworkEvent<eNET_CannedChatMessage>* event, bool& handled) override;
    void HandleEvent(CCannedChatMessageEvent* event, bool& handled) override;

private:
    CEventManager* m_pEventManager = nullptr;
    CCannedChatMessageRelayDelegate* m_pDelegate = nullptr;
    unsigned m_uDisplayIndex = 0;
};
