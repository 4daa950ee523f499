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

    // --- The service's window; with no service only the visible flag is kept ---
    // Whether the service's window covers the game.
    virtual bool IsEveryplayVisible() const { return m_bVisible; }
    virtual void ShowEveryplay() {}
    virtual void PlayLastRecording() {}
    virtual void HideEveryplay() {}
    void OnEveryplayShown() { m_bVisible = true; }
    void OnEveryplayHidden() { m_bVisible = false; }

private:
    bool m_bVisible = false;
    CEventManager* m_pEventManager = nullptr;
    bool m_bUseFaceCam = false;
    bool m_bUseMicrophone = false;
};
