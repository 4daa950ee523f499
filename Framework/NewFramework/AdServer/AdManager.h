#pragma once

#include <vector>

class CApp;
class CEventManager;
class IAdListener;

// The advertising manager. No ad provider is built into the desktop game, so it only keeps the
// listeners that joined it; the background notices and the frame step have nothing to tell.
class C_AdManager
{
public:
    C_AdManager(CApp* application, CEventManager* eventManager);
    C_AdManager(const C_AdManager&) = delete;
    C_AdManager& operator=(const C_AdManager&) = delete;

    void AddListener(IAdListener* listener);
    void RemoveListener(IAdListener* listener);
    bool HasListener(const IAdListener* listener) const;

    // Tells every ad provider that the application goes to or returns from the background.
    void AppGoingToBackground() {}
    void AppReturnFromBackground() {}
    void Process(float /*seconds*/) {}

private:
    CApp* m_pApp;                          // not owned
    CEventManager* m_pEventManager;        // not owned
    std::vector<IAdListener*> m_listeners; // not owned
};
