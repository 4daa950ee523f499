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
    // Whether matches can be recorded and shared; this platform records nothing.
    virtual bool IsAvailable() const { return false; }
    void SetUseFaceCam(bool on) { m_bUseFaceCam = on; }
    void SetUseMicrophone(bool on) { m_bUseMicrophone = on; }
    bool GetUseFaceCam() const { return m_bUseFaceCam; }
    bool GetUseMicrophone() const { return m_bUseMicrophone; }
    CEventManager* GetEventManager() const { return m_pEventManager; }

private:
    CEventManager* m_pEventManager = nullptr;
    bool m_bUseFaceCam = false;
    bool m_bUseMicrophone = false;
};
