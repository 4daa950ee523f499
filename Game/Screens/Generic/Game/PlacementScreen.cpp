#include "Game/Screens/Generic/Game/PlacementScreen.h"

#include "Game/Application/GameSystemPointers.h"
#include "Game/Screens/Generic/Game/GameHudScreen.h"

PlacementScreen::PlacementScreen(const std::string& name, CGameSystemPointers* pointers)
    : CQuibsBaseScreen(name, pointers)
{
}

PlacementScreen::~PlacementScreen()
{
    CObserver<CWonGameEvent>::Unsubscribe(CObserver<CWonGameEvent>::GetSubscribedManager());
    CObserver<CLostGameEvent>::Unsubscribe(CObserver<CLostGameEvent>::GetSubscribedManager());
    CObserver<CDisconnectGameEvent>::Unsubscribe(CObserver<CDisconnectGameEvent>::GetSubscribedManager());
}

void PlacementScreen::Init(IScreenData* data)
{
    CQuibsBaseScreen::Init(data);
    CEventManager* events = m_pGamePointers != nullptr ? m_pGamePointers->m_pEventManager : nullptr;
    CObserver<CWonGameEvent>::Subscribe(events);
    CObserver<CLostGameEvent>::Subscribe(events);
    CObserver<CDisconnectGameEvent>::Subscribe(events);
    ChangeHudBlock(1);
}

void PlacementScreen::Uninit()
{
    CQuibsBaseScreen::Uninit();
    ChangeHudBlock(-1);
}

void PlacementScreen::ApplicationWillResignActive()
{
    CQuibsBaseScreen::ApplicationWillResignActive();
    CancelPlacement();
}

void PlacementScreen::HandleEvent(CWonGameEvent* /*event*/, bool& /*handled*/)
{
    CancelPlacement();
}

void PlacementScreen::HandleEvent(CLostGameEvent* /*event*/, bool& /*handled*/)
{
    CancelPlacement();
}

void PlacementScreen::HandleEvent(CDisconnectGameEvent* /*event*/, bool& /*handled*/)
{
    CancelPlacement();
}

CBaseScreen* PlacementScreen::FindScreenInTree(const std::string& name)
{
    CBaseScreen* root = this;
    while (root->GetParent() != nullptr)
        root = root->GetParent();
    return root->GetScreen(name);
}

void PlacementScreen::ChangeHudBlock(int delta)
{
    // A count, so two open placement screens hold two blocks.
    if (auto* hud = dynamic_cast<CGameHudScreen*>(FindScreenInTree("GameHudScreen")))
        hud->ChangeBlockTowerSelectionCount(delta);
}
