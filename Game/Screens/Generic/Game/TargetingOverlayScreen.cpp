#include "Game/Screens/Generic/Game/TargetingOverlayScreen.h"

#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/ColouredQuad.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Towers/BaseTower.h"

CTargetingOverlayScreen::CTargetingOverlayScreen(const std::string& name, CGameSystemPointers* pointers)
    : CQuibsBaseScreen(name, pointers)
{
    SetScreenProperty(SCREEN_BLOCKS_INPUT, true);
}

CTargetingOverlayScreen::~CTargetingOverlayScreen() = default;

void CTargetingOverlayScreen::Init(IScreenData* data)
{
    CQuibsBaseScreen::Init(data);
    // The side's input drives the screen where the side has one.
    if (m_pGamePointers != nullptr && m_pGamePointers->m_pInput != nullptr)
        m_pInput = m_pGamePointers->m_pInput;
    CEventManager* events = SideEvents();
    CObserver<CWonGameEvent>::Subscribe(events);
    CObserver<CLostGameEvent>::Subscribe(events);
    CObserver<CDisconnectGameEvent>::Subscribe(events);
}

void CTargetingOverlayScreen::ApplicationWillResignActive()
{
    CQuibsBaseScreen::ApplicationWillResignActive();
    EndTargeting();
}

void CTargetingOverlayScreen::HandleEvent(CWonGameEvent* /*event*/, bool& /*handled*/)
{
    EndTargeting();
}

void CTargetingOverlayScreen::HandleEvent(CLostGameEvent* /*event*/, bool& /*handled*/)
{
    EndTargeting();
}

void CTargetingOverlayScreen::HandleEvent(CDisconnectGameEvent* /*event*/, bool& /*handled*/)
{
    EndTargeting();
}

CEventManager* CTargetingOverlayScreen::SideEvents() const
{
    return m_pGamePointers != nullptr ? m_pGamePointers->m_pEventManager : m_pEventManager;
}

bool CTargetingOverlayScreen::UnloadOnce()
{
    if (m_bClosed)
        return false;
    m_bClosed = true;
    if (CBaseScreen* parent = GetParent())
        parent->Unload(this);
    return true;
}

CBaseTower* CTargetingOverlayScreen::NearestTower(const std::vector<CBaseTower*>& towers, CVec2 point, float radius)
{
    CBaseTower* nearest = nullptr;
    float best = radius * radius;
    for (CBaseTower* tower : towers)
    {
        const float distance = (tower->GetXY() - point).LengthSquared();
        if (distance < best)
        {
            nearest = tower;
            best = distance;
        }
    }
    return nearest;
}

void CTargetingOverlayScreen::DrawDim()
{
    const CGlobalVariables* globals = CGlobalVariables::Instance();
    const CVec2 view(static_cast<float>(globals->screenWidth.load()), static_cast<float>(globals->screenHeight.load()));
    CColouredQuad dim(view * 0.5f, view);
    dim.SetColour(0, 0, 0, 38, COLOURED_CORNER_ALL);
    dim.UpdateTransform(false);
    dim.Draw(true);
}

void CTargetingOverlayScreen::CreateReticule(const char* layoutFile)
{
    CTextureManager* textures = m_pGamePointers != nullptr ? m_pGamePointers->m_pTextureManager : nullptr;
    SCompoundSprite* layout = textures != nullptr ? textures->LoadCompound("Assets/JSON/", layoutFile, true) : nullptr;
    m_pReticule = std::make_unique<CCompoundSprite>(CVec2(), layout, nullptr);
}
