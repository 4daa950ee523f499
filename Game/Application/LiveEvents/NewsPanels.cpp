#include "Game/Application/LiveEvents/NewsPanels.h"

#include <cstdint>
#include <memory>
#include <string>

#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/Social/BREventsPanelManager.h"
#include "Game/Advertising/AdHandler.h"
#include "Game/Events/SKUFieldUpdatedEvent.h"
#include "Game/Application/GameSystemPointers.h"
#include "Framework/NewFramework/BaseApplication/BasePointers.h"
#include "Game/GameContext.h"
#include "Game/Application/Startup/GameServerSettings.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Application/LiveEvents/VornixSpecialEvents.h"

namespace
{
// The club starter pack's panel shows for a week from the first offer.
constexpr uint64_t kClubStarterPackPanelMs = 604'800'000;
} // namespace

CNewsPanels::CNewsPanels(const CGameContext& context) : m_context(context) {}

void CNewsPanels::Update()
{
    CGameSystemPointers* pointers = m_context.Bag();
    BREventsPanelManager* panels = pointers ? pointers->m_pEventsPanelManager : nullptr;
    const bool serverTimeKnown = BRManager::IsServerTimeAvailable();
    m_bAwaitsServerTime = !serverTimeKnown;

    // The live events' panels.
    if (panels && serverTimeKnown && CSpecialEvents::Get())
        panels->CreatePanelsFromEvents(*CSpecialEvents::Get());

    // The club starter pack's own panel, for a week from the first offer, until it is bought.
    const CPlayerProfileV1* profile = pointers ? pointers->m_pPlayerProfile : nullptr;
    const C_AdHandler* adHandler = m_context.AdHandler();
    if (panels && serverTimeKnown && profile && adHandler)
    {
        const std::string& product = adHandler->m_sClubStarterPackProductId;
        if (!profile->IsFeaturePurchased(product) && profile->IsOfferSeen_Initial(product))
        {
            const int64_t firstSeen = profile->GetTimeLimitItemFirstSeen(product);
            const uint64_t start = firstSeen > 0 ? static_cast<uint64_t>(firstSeen) * 1000u : 0u;
            panels->AddPanel(product, product, m_context.ServerSettings().Applied().clubStarterPackEventBanner, "Store",
                             product, 0, start, start + kClubStarterPackPanelMs);
        }
    }

    // Its observers.
    if (m_context.Engine().m_pEventManager)
        m_context.Engine().m_pEventManager->SendEvent(std::make_unique<CSKUFieldUpdatedEvent>("eventsPanel"));
}

void CNewsPanels::Process()
{
    // Both rebuilds of a start (the first profile load, the pack's events) come before the
    // server's time answers; the events the services then deliver are the same, so without
    // this the panels would wait for the next change of the events.
    if (m_bAwaitsServerTime && BRManager::IsServerTimeAvailable())
        Update();
    CGameSystemPointers* pointers = m_context.Bag();
    if (pointers && pointers->m_pEventsPanelManager)
        pointers->m_pEventsPanelManager->Process();
}
