#pragma once

#include <memory>

class C_AdHandler;
class CApp;
class CGameServerSettings;
class CGameSystemPointers;
class IBasePointers;

// What the application's parts share, handed to each by reference: the application's engine
// pointers and the objects it holds for them. Each is read when used, as the application makes,
// swaps and frees them over its life.
class CGameContext
{
public:
    CGameContext(IBasePointers& engine, CApp& app, const std::unique_ptr<CGameSystemPointers>& bag,
                 const std::unique_ptr<C_AdHandler>& adHandler,
                 const std::unique_ptr<CGameServerSettings>& serverSettings)
        : m_engine(engine), m_app(app), m_bag(bag), m_adHandler(adHandler), m_serverSettings(serverSettings)
    {
    }

    // The engine pointers of the application (its event manager, file access, screens and queue).
    IBasePointers& Engine() const { return m_engine; }
    // The application itself, for its version and game id.
    CApp& App() const { return m_app; }
    // The game's bag; null before content loading and after tearing down.
    CGameSystemPointers* Bag() const { return m_bag.get(); }
    // The ad handler; null until content loading makes it.
    const C_AdHandler* AdHandler() const { return m_adHandler.get(); }
    CGameServerSettings& ServerSettings() const { return *m_serverSettings; }

private:
    IBasePointers& m_engine;
    CApp& m_app;
    const std::unique_ptr<CGameSystemPointers>& m_bag;
    const std::unique_ptr<C_AdHandler>& m_adHandler;
    const std::unique_ptr<CGameServerSettings>& m_serverSettings;
};
