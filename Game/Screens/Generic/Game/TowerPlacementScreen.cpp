#include "Game/Screens/Generic/Game/TowerPlacementScreen.h"

#include "Framework/NewFramework/Events/EventManager.h"
#include "Game/Events/TowerPlacementDone.h"
#include "Game/GameSystemPointers.h"

CTowerPlacementScreen::CTowerPlacementScreen(CGameSystemPointers* pointers)
    : CQuibsBaseScreen("TowerPlacementScreen", pointers)
{
}

void CTowerPlacementScreen::Init(IScreenData* data)
{
    CQuibsBaseScreen::Init(data);
    if (const auto* placement = dynamic_cast<const STowerPlacementData*>(data))
        m_Data = *placement;
}

void CTowerPlacementScreen::BackButtonPressed()
{
    Cancel();
}

void CTowerPlacementScreen::Finish(CBaseTower* tower, bool placed, bool keepPlacing)
{
    if (m_bClosed)
        return;
    CEventManager* events = m_pGamePointers != nullptr ? m_pGamePointers->m_pEventManager : nullptr;
    CEventManager::SendEvent(events, new CTowerPlacementDone(tower, placed, keepPlacing));
    if (keepPlacing)
        return;
    m_bClosed = true;
    if (CBaseScreen* parent = GetParent())
        parent->Unload(this);
}

void CTowerPlacementScreen::Cancel()
{
    Finish(nullptr, false, false);
}
