#pragma once

#include <memory>

class C_AdHandler;
class CApp;
class CClanChatRelay;
class CGameServerSettings;
class CGameSystemPointers;
class CGiftingManager;
class CHeldAnalytics;
class CLoginReactions;
class CNewsPanels;
class COnlinePresence;
class CPurchaseGrants;
class CPurchaseQueue;
class IBasePointers;
class IGameHooks;

// What the application's parts share, handed to each by reference: the application's engine
// pointers, its hooks, and the objects and parts it holds for them. Each is read when used, as
// the application makes, swaps and frees them over its life.
class CGameContext
{
public:
    // The application's owners the context reads through, as it holds them.
    struct SOwners
    {
        const std::unique_ptr<CGameSystemPointers>& bag;
        const std::unique_ptr<C_AdHandler>& adHandler;
        const std::unique_ptr<CGiftingManager>& giftingManager;
        const std::unique_ptr<CGameServerSettings>& serverSettings;
        const std::unique_ptr<COnlinePresence>& presence;
        const std::unique_ptr<CLoginReactions>& loginReactions;
        const std::unique_ptr<CPurchaseQueue>& purchaseQueue;
        const std::unique_ptr<CPurchaseGrants>& purchaseGrants;
        const std::unique_ptr<CClanChatRelay>& clanChat;
        const std::unique_ptr<CHeldAnalytics>& heldAnalytics;
        const std::unique_ptr<CNewsPanels>& newsPanels;
    };

    CGameContext(IBasePointers& engine, CApp& app, IGameHooks& hooks, const SOwners& owners)
        : m_engine(engine), m_app(app), m_hooks(hooks), m_owners(owners)
    {
    }

    // The engine pointers of the application (its event manager, file access, screens and queue).
    IBasePointers& Engine() const { return m_engine; }
    // The application itself, for its version, game id and the engine's steps it runs.
    CApp& App() const { return m_app; }
    // What only the application does: sign-in, restarts, its requests and loading steps.
    IGameHooks& Hooks() const { return m_hooks; }
    // The game's bag; null before content loading and after tearing down.
    CGameSystemPointers* Bag() const { return m_owners.bag.get(); }
    // The ad handler and the gifting manager; null until content loading makes them.
    C_AdHandler* AdHandler() const { return m_owners.adHandler.get(); }
    CGiftingManager* GiftingManager() const { return m_owners.giftingManager.get(); }

    // --- The application's parts, there for its whole life ---
    CGameServerSettings& ServerSettings() const { return *m_owners.serverSettings; }
    COnlinePresence& Presence() const { return *m_owners.presence; }
    CLoginReactions& LoginReactions() const { return *m_owners.loginReactions; }
    CPurchaseQueue& PurchaseQueue() const { return *m_owners.purchaseQueue; }
    CPurchaseGrants& PurchaseGrants() const { return *m_owners.purchaseGrants; }
    CClanChatRelay& ClanChat() const { return *m_owners.clanChat; }
    CHeldAnalytics& HeldAnalytics() const { return *m_owners.heldAnalytics; }
    CNewsPanels& NewsPanels() const { return *m_owners.newsPanels; }

private:
    IBasePointers& m_engine;
    CApp& m_app;
    IGameHooks& m_hooks;
    SOwners m_owners;
};
