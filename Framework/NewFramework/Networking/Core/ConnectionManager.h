#pragma once

class CDebugStream;
class CEventManager;

// The newer real-time transport with its network thread.
class CConnectionManager
{
public:
    CConnectionManager(CEventManager* events, CDebugStream* debugStream);
    CConnectionManager(const CConnectionManager&) = delete;
    CConnectionManager& operator=(const CConnectionManager&) = delete;

    // With false, received messages reach delegates only in UpdateTrackedReceivingDelegates.
    void SetAutoUpdateReceivingDelegates(bool autoUpdate);
    // Hands the messages received so far to the delegates of live connections; once a frame.
    void UpdateTrackedReceivingDelegates();
    void StartNetworkThread();
    // Stops and joins the network thread.
    void StopNetworkThread();
    // Hold and release the network thread while the application is inactive.
    void Pause();
    void Resume();

private:
    CEventManager* m_pEventManager;
    CDebugStream* m_pDebugStream;
    bool m_bAutoUpdateReceivingDelegates = true;
};
