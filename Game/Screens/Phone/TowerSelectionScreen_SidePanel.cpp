#include "Game/Screens/Phone/TowerSelectionScreen_SidePanel.h"

#include <cmath>

#include "Framework/NewFramework/Graphics/Objects/DynamicScroller.h"
#include "Framework/NewFramework/Graphics/Sprites/SpriteInfo.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Profile/GameProfile.h"
#include "Game/Screens/Generic/Game/GameHudScreen.h"
#include "Game/Screens/Phone/SidePanelGeometry.h"

namespace
{
// The rows stand this far inside the panel's long edges.
constexpr float kSideRowInset = 2.0f;
// Rows are a little wider than a box.
constexpr float kSideRowWidthFactor = 1.1f;
// The rows' top edge lies this many item heights above their base.
constexpr float kSideRowsAboveBase = 3.0f;

} // namespace

CTowerSelectionScreen_SidePanel::CTowerSelectionScreen_SidePanel(CGameSystemPointers* pointers)
    : CTowerSelectionScreen(pointers)
{
}

CTowerSelectionScreen_SidePanel::~CTowerSelectionScreen_SidePanel() = default;

void CTowerSelectionScreen_SidePanel::Uninit()
{
    CTowerSelectionScreen::Uninit();
    m_Powers.Forget();
}

float CTowerSelectionScreen_SidePanel::GetItemHeight() const
{
    const float boxHeight = m_pTowerBox != nullptr ? m_pTowerBox->fH : 0.0f;
    return std::round(boxHeight * kItemHeightFactor);
}

CTowerSelectionScreen::SRowFill CTowerSelectionScreen_SidePanel::GetRowFill() const
{
    // Vertical rows neither take number keys nor move for wide entries; a tower's abilities
    // stand one under the other in its slot.
    SRowFill fill;
    fill.towersWhileWatching = true;
    fill.abilitiesWhileWatching = true;
    fill.shortcutKeys = false;
    fill.shiftRowForDazeZiraz = false;
    fill.shiftRowForSeveralAbilities = false;
    const float boxHeight = m_pTowerBox != nullptr ? m_pTowerBox->fH : 0.0f;
    fill.abilityStep = CVec2(0.0f, boxHeight * kAbilitySpacing);
    return fill;
}

CDynamicScroller* CTowerSelectionScreen_SidePanel::BuildRow(bool towerRow)
{
    CBasePositionableObject* parent = GetRowParent();
    const CGameProfile* profile = m_pGamePointers != nullptr ? m_pGamePointers->m_pGameProfile : nullptr;
    const float n = profile != nullptr ? static_cast<float>(profile->m_Towers.size()) : 0.0f;
    const float boxWidth = m_pTowerBox != nullptr ? m_pTowerBox->fW : 0.0f;
    const float h = GetItemHeight();

    // 1. N items of the item height, as wide as a box and a tenth.
    auto* row = new CDynamicScroller(this, CVec2(), CVec2(boxWidth * kSideRowWidthFactor, n * h));
    if (parent != nullptr)
        row->SetParent(parent);
    if (AlignRowsToTop())
        row->SetAlignmentXY(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_TOP);

    // 2. Along one long edge each: the tower row on the edge towards the side's own outer edge.
    const float side = static_cast<float>(m_Side);
    const float parentHalf = parent != nullptr ? NSidePanel::HalfWidth(*parent) : 0.0f;
    const float rowHalf = NSidePanel::HalfWidth(*row);
    const float x =
        towerRow ? side * (rowHalf - parentHalf + kSideRowInset) : side * (parentHalf - rowHalf - kSideRowInset);
    // Whatever the count, the rows' top edge stays three items above the base.
    const float y = GetRowBase() - h * (kSideRowsAboveBase - n / 2.0f);
    row->SetXY(std::round(x), std::round(y));

    // 3. One item per step down, every slot filled and held still.
    row->m_vStep = CVec2(0.0f, h);
    row->m_fStepLength = h;
    row->SetRestrictScrollMode(RESTRICT_SCROLL_ITEM_AT_CENTRE, -(n - 1.0f) * 0.5f, 0.0f);
    row->m_bDragOffDetection = true;
    if (towerRow)
        row->m_fDragOffTolerance = kTowerDragOffDegrees;
    row->AddDelegate(this);
    return row;
}

CDynamicScroller* CTowerSelectionScreen_SidePanel::CreateTowerScroller()
{
    CDynamicScroller* row = BuildRow(true);
    FillTowerRow(*row, GetRowFill(), GetItemHeight());
    return row;
}

CDynamicScroller* CTowerSelectionScreen_SidePanel::CreateAbilityScroller()
{
    CDynamicScroller* row = BuildRow(false);
    FillAbilityRow(*row, GetRowFill(), GetItemHeight());
    return row;
}

void CTowerSelectionScreen_SidePanel::BuildPowerButtons(const std::vector<CVec2>& slots)
{
    CBasePositionableObject* parent = GetRowParent();
    if (parent == nullptr)
        return;
    CGameSystemPointers* other = nullptr;
    if (m_pHud != nullptr)
        other = m_pHud->GetSidePointers(1 - m_pHud->GetLocalSide());
    m_Powers.Build(m_pInput, m_pGamePointers, other, *parent, slots);
}

void CTowerSelectionScreen_SidePanel::Input(const SGameTime& time)
{
    CTowerSelectionScreen::Input(time);
    m_Powers.Input(time, m_AllowedTowerType != 0, m_sTutorialButtonFilter);
}

void CTowerSelectionScreen_SidePanel::ScrollerDraggedOffItem(CDynamicScroller* scroller, int item)
{
    if (m_sTutorialButtonFilter.empty())
        CTowerSelectionScreen::ScrollerDraggedOffItem(scroller, item);
}

CPowerButton* CTowerSelectionScreen_SidePanel::GetPowerButtonForCategory(uint64_t category) const
{
    return m_Powers.GetForCategory(category);
}
