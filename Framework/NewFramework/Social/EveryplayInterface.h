#pragma once

class CEventManager;

// The video-recording service interface.
class CEveryplayInterface
{
public:
    CEveryplayInterface() = default;
    virtual ~CEveryplayInterface() = default;
    CEveryplayInterface(const CEveryplayInterface&) = delete;
    CEveryplayInterface& operator=(const CEveryplayInterface&) = delete;

    void SetEventManager(CEventManager* events) { m_pEventManager = events; }
    CEventManager* GetEventManager() const { return m_pEventManager; }

private:
    CEventManager* m_pEventManager = nullptr;
};
