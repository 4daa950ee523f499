#include "Game/Screens/Tablet/TowerSelectionScreen_Tablet.h"

#include <cmath>

#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/Graphics/Objects/ColouredQuad.h"
#include "Framework/NewFramework/Graphics/Objects/DynamicScroller.h"
#include "Framework/NewFramework/Graphics/Sprites/SpriteInfo.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Profile/GameProfile.h"
#include "Game/Screens/Screens.h"

namespace
{
constexpr float kAbilitySpacing = 1.45f; // box widths between a tower's ability buttons

float Round(float value)
{
    return std::round(value);
}
} // namespace

CTowerSelectionScreen_Tablet::CTowerSelectionScreen_Tablet(CGameSystemPointers* pointers)
    : CTowerSelectionScreen(pointers)
{
}

CTowerSelectionScreen_Tablet::~CTowerSelectionScreen_Tablet() = default;

void CTowerSelectionScreen_Tablet::Uninit()
{
    CTowerSelectionScreen::Uninit();
    m_pPanel = nullptr;
}

float CTowerSelectionScreen_Tablet::GetItemWidth() const
{
    const float boxWidth = m_pTowerBox != nullptr ? m_pTowerBox->fW : 0.0f;
    return Round(boxWidth * 1.3f);
}

// --- The layout ---

void CTowerSelectionScreen_Tablet::InitLayout()
{
    // 1. - 3. An invisible quad in the bottom corner of the side is the frame of both rows.
    const auto& globals = *CGlobalVariables::Instance();
    const float width = static_cast<float>(globals.screenWidth.load());
    const float height = static_cast<float>(globals.screenHeight.load());
    m_pPanel = new CColouredQuad(CVec2(), CVec2(kPanelWidth, kPanelHeight));
    m_pPanel->SetParent(&m_Root);
    const float halfWidth = kPanelWidth * 0.5f;
    m_pPanel->SetXY(Round(m_Side < 0 ? halfWidth : width - halfWidth), Round(height - kPanelHeight + 35.0f));
    m_pPanel->SetWH(CVec2(kPanelWidth, kPanelHeight));
    m_pPanel->SetColour(CRGBA(0, 0, 0, 0), 4);
}

CDynamicScroller* CTowerSelectionScreen_Tablet::BuildRow(float y, float dragOffDegrees)
{
    const CGameProfile* profile = m_pGamePointers != nullptr ? m_pGamePointers->m_pGameProfile : nullptr;
    const size_t towers = profile != nullptr ? profile->m_Towers.size() : 0;
    const float itemWidth = GetItemWidth();
    const float boxHeight = m_pTowerBox != nullptr ? m_pTowerBox->fH : 0.0f;
    const float rowWidth = static_cast<float>(towers) * itemWidth;

    auto* row = new CDynamicScroller(this, CVec2(), CVec2(rowWidth, boxHeight * 1.1f));
    row->SetParent(m_pPanel);
    const float panelHalf = m_pPanel != nullptr ? m_pPanel->GetHalfSize().x * m_pPanel->GetScale().x : 0.0f;
    const float rowHalf = row->GetHalfSize().x * row->GetScale().x;
    row->SetXY(Round(panelHalf - rowHalf - kRowInset), Round(y));
    row->m_vStep = CVec2(itemWidth, 0.0f);
    row->m_fStepLength = itemWidth;
    // With as many items as slots this holds the row still, every slot filled.
    row->SetRestrictScrollMode(RESTRICT_SCROLL_ITEM_AT_CENTRE, -(static_cast<float>(towers) - 1.0f) * 0.5f, 0.0f);
    row->m_bDragOffDetection = true;
    row->m_fDragOffTolerance = dragOffDegrees;
    row->AddDelegate(this);
    return row;
}

CDynamicScroller* CTowerSelectionScreen_Tablet::CreateTowerScroller()
{
    const float boxHeight = m_pTowerBox != nullptr ? m_pTowerBox->fH : 0.0f;
    CDynamicScroller* row = BuildRow(-0.5f * boxHeight - 1.0f, kTowerDragOffDegrees);
    SRowFill fill;
    fill.towersWhileWatching = false;
    FillTowerRow(*row, fill, GetItemWidth());
    return row;
}

CDynamicScroller* CTowerSelectionScreen_Tablet::CreateAbilityScroller()
{
    const float boxWidth = m_pTowerBox != nullptr ? m_pTowerBox->fW : 0.0f;
    const float boxHeight = m_pTowerBox != nullptr ? m_pTowerBox->fH : 0.0f;
    CDynamicScroller* row = BuildRow(0.5f * boxHeight + 2.0f, 45.0f);
    // A tower's abilities stand side by side in its slot.
    SRowFill fill;
    fill.abilityStep = CVec2(boxWidth * kAbilitySpacing, 0.0f);
    FillAbilityRow(*row, fill, GetItemWidth());
    return row;
}

namespace
{
const CScreenRegistration kTowerSelectionScreenTabletRegistration("TowerSelectionScreen",
                                                                  MakeScreen<CTowerSelectionScreen_Tablet>,
                                                                  eScreenTable::Tablet);
} // namespace
