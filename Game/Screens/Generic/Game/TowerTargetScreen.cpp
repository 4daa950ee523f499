#include "Game/Screens/Generic/Game/TowerTargetScreen.h"

#include "Framework/NewFramework/Events/EventManager.h"
#include "Game/Events/PickedTowerTargetEvent.h"
#include "Game/GameSystemPointers.h"
#include "Game/Managers/TowerManager.h"
#include "Game/Objects/Towers/BaseTower.h"

CTowerTargetScreen::CTowerTargetScreen(CGameSystemPointers* pointers) : CQuibsBaseScreen("TowerTargetScreen", pointers)
{
}

void CTowerTargetScreen::Init(IScreenData* data)
{
    CQuibsBaseScreen::Init(data);
    if (const auto* target = dynamic_cast<const STowerTargetScreenData*>(data))
        m_Data = *target;
    if (m_Data.sidePointers == nullptr)
        m_Data.sidePointers = m_pGamePointers;
}

void CTowerTargetScreen::BackButtonPressed()
{
    Cancel();
}

CBaseTower* CTowerTargetScreen::FindTowerNear(const CVec2& point) const
{
    const CTowerManager* towers = m_Data.sidePointers != nullptr ? m_Data.sidePointers->m_pTowerManager : nullptr;
    if (towers == nullptr)
        return nullptr;
    CBaseTower* nearest = nullptr;
    float best = kPickRadius * kPickRadius;
    for (CBaseTower* tower : towers->GetTowers())
    {
        if (tower->m_bHidden || tower->m_bMarkedForRemoval)
            continue;
        const float distance = (tower->GetXY() - point).LengthSquared();
        if (distance <= best && (nearest == nullptr || distance < best))
        {
            nearest = tower;
            best = distance;
        }
    }
    return nearest;
}

void CTowerTargetScreen::PickAt(const CVec2& point)
{
    Answer(FindTowerNear(point));
}

void CTowerTargetScreen::Cancel()
{
    Answer(nullptr);
}

void CTowerTargetScreen::Answer(CBaseTower* tower)
{
    if (m_bAnswered)
        return;
    m_bAnswered = true;
    CEventManager* events = m_Data.sidePointers != nullptr ? m_Data.sidePointers->m_pEventManager : nullptr;
    CEventManager::SendEvent(events, new CPickedTowerTargetEvent(tower, m_Data.task));
    if (CBaseScreen* parent = GetParent())
        parent->Unload(this);
}
