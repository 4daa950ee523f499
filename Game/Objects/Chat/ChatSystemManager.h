#pragma once

class CEventManager;

// Clan chat.
class CChatSystemManager
{
public:
    explicit CChatSystemManager(CEventManager* events);
    virtual ~CChatSystemManager();
    CChatSystemManager(const CChatSystemManager&) = delete;
    CChatSystemManager& operator=(const CChatSystemManager&) = delete;

    CEventManager* m_pEventManager = nullptr;
};
