#include "Game/Screens/Phone/QuibSpawningScreen_SidePanel.h"

#include <algorithm>
#include <cmath>

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/Graphics/Objects/DynamicScroller.h"
#include "Framework/NewFramework/Graphics/Objects/SpriteButton.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Math/Maths.h"
#include "Game/Factories/GameRulesInfo.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Application/GlobalGameValues.h"
#include "Game/Objects/Rules/GameRules.h"
#include "Game/Objects/UserInterface/QuibButtonScrollerItem.h"
#include "Game/Objects/UserInterface/ToggleButton.h"
#include "Game/Screens/Generic/Game/GameHudScreen.h"
#include "Game/Screens/Phone/SidePanelGeometry.h"

CQuibSpawningScreen_SidePanel::CQuibSpawningScreen_SidePanel(CGameSystemPointers* pointers)
    : CQuibSpawningScreen(pointers)
{
}

CQuibSpawningScreen_SidePanel::~CQuibSpawningScreen_SidePanel() = default;

void CQuibSpawningScreen_SidePanel::Uninit()
{
    CQuibSpawningScreen::Uninit();
    m_Powers.Forget();
}

bool CQuibSpawningScreen_SidePanel::ArePowersDisabled() const
{
    const CGameRules* rules = m_pGamePointers != nullptr ? m_pGamePointers->m_pGameRules : nullptr;
    return rules != nullptr && rules->GetInfo().DisablePowers;
}

CQuibSpawningScreen_SidePanel::SPanelNumbers CQuibSpawningScreen_SidePanel::GetNumbers() const
{
    return ArePowersDisabled() ? NumbersWithoutPowers() : NumbersWithPowers();
}

void CQuibSpawningScreen_SidePanel::BuildPowerButtons(CGameHudScreen* hud, const std::vector<CVec2>& slots)
{
    CBasePositionableObject* parent = GetPanelNode();
    if (parent == nullptr)
        return;
    // The powers act on the side whose game receives the sends.
    CGameSystemPointers* other = nullptr;
    if (hud != nullptr)
    {
        for (int side = 0; side < 2 && other == nullptr; ++side)
        {
            if (m_pTargetGame != nullptr && hud->GetSideGame(side) == m_pTargetGame)
                other = hud->GetSidePointers(side);
        }
        if (other == nullptr)
            other = hud->GetSidePointers(1 - hud->GetLocalSide());
    }
    m_Powers.Build(m_pInput, m_pGamePointers, other, *parent, slots);
}

void CQuibSpawningScreen_SidePanel::PlaceToggles(float width, float line)
{
    CBasePositionableObject* parent = GetPanelNode();
    if (parent == nullptr)
        return;
    BuildToggles(*parent);
    const float toggleHeight = m_pCamoToggle->GetH() * m_pCamoToggle->GetScale().y;
    const float y =
        MATHS::roundf(line - NSidePanel::HalfHeight(*m_pCamoToggle) - toggleHeight - GetNumbers().toggleLift);
    m_pCamoToggle->SetXY(MATHS::roundf(-0.25f * width), y);
    m_pRegenToggle->SetXY(MATHS::roundf(0.25f * width), y);

    // The labels just above their toggles.
    const std::shared_ptr<CFont> font = GetLayoutFont();
    float labelY = 0.0f;
    for (CToggleButton* toggle : {m_pCamoToggle, m_pRegenToggle})
    {
        auto* label = new CTextObject(font, toggle == m_pCamoToggle ? "Camo" : "Regen");
        label->SetAlignmentXY(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
        label->SetColour(g_UIGreenText, 0);
        label->SetParent(toggle);
        label->RefreshVertices();
        // Each label keeps to its half of the panel, so the two never run together.
        const float room = 0.5f * width - kLabelGap;
        if (label->GetW() > room && label->GetW() > 0.0f)
        {
            const float scale = room / label->GetW();
            label->SetScale(scale, scale);
        }
        if (toggle == m_pCamoToggle)
            labelY = MATHS::roundf(-NSidePanel::HalfHeight(*toggle) - NSidePanel::HalfHeight(*label) - 2.0f);
        label->SetXY(0.0f, labelY);
    }
}

CDynamicScroller* CQuibSpawningScreen_SidePanel::CreateScroller()
{
    CBasePositionableObject* parent = GetPanelNode();
    if (parent == nullptr)
        return nullptr;
    const SPanelNumbers numbers = GetNumbers();
    const CVec2 panel = GetPanelSize();

    // 1. A share of the panel's height, a little narrower than the panel.
    const float width = MATHS::roundf(0.9f * panel.x);
    const float height = MATHS::roundf(panel.y * numbers.heightFraction);
    auto* scroller = new CDynamicScroller(this, CVec2(), CVec2(width, height));
    scroller->SetParent(parent);
    scroller->SetXY(0.0f, numbers.scrollerY);

    // 2. - 3. One row per item down the list, kept within the content.
    scroller->m_vStep = CVec2(0.0f, height / static_cast<float>(numbers.rowsInView));
    scroller->m_fStepLength = scroller->m_vStep.Length();
    scroller->SetRestrictScrollMode(RESTRICT_SCROLL_WITHIN_VIEW, numbers.restrictFirst, 0.0f);

    // 4. A row per entry of the longer list: the "Top" set on the left, the "Bottom" on the right.
    const SQuibSetColumns columns = LoadQuibSets();
    for (size_t i = 0; i < columns.Columns(); ++i)
        scroller->AddItem(BuildSetItem(columns, i, CVec2(-kSetOffset, 0.0f), CVec2(kSetOffset, 0.0f)));

    // 5. Never fewer rows than a page.
    while (scroller->GetItemCount() < numbers.rowsInView)
        scroller->AddItem(std::make_unique<CQuibButtonScrollerItem>());

    // 6. The page arrows above and below the list.
    const CVec2 at = scroller->GetXY();
    const float halfHeight = height / 2.0f;
    m_pPrevPageButton = BuildPageButton("PrevPage", "up_arrow", at, *parent);
    m_pPrevPageButton->SetXY(at + CVec2(0.0f, MATHS::roundf(-halfHeight - NSidePanel::HalfHeight(*m_pPrevPageButton) +
                                                            numbers.upArrowExtra)));
    m_pNextPageButton = BuildPageButton("NextPage", "down_arrow", at, *parent);
    m_pNextPageButton->SetXY(at + CVec2(0.0f, MATHS::roundf(halfHeight + NSidePanel::HalfHeight(*m_pNextPageButton) +
                                                            numbers.downArrowExtra)));

    // 7. The first page, in place before the first frame.
    scroller->SetIncrementalScroll(0.0f);
    SGameTime zero;
    zero.fDeltaTime = 0.0f;
    scroller->Process(zero);
    return scroller;
}

void CQuibSpawningScreen_SidePanel::Input(const SGameTime& time)
{
    CQuibSpawningScreen::Input(time);
    m_Powers.Input(time, m_uAllowedQuibSetType != 0, m_sAllowedButtonName);
}

void CQuibSpawningScreen_SidePanel::ButtonPressed(CBaseButton* button, SButtonCB& cb)
{
    CQuibSpawningScreen::ButtonPressed(button, cb);
    if (button == nullptr || m_pScroller == nullptr)
        return;
    const float s = m_pScroller->GetScrollPosition();
    if (button->GetName() == "PrevPage")
        m_pScroller->SetIncrementalScroll(PrevPageScroll(s));
    else if (button->GetName() == "NextPage")
        m_pScroller->SetIncrementalScroll(NextPageScroll(s, m_pScroller->GetItemCount(), GetNumbers().nextPageRows));
}

float CQuibSpawningScreen_SidePanel::PrevPageScroll(float s)
{
    return std::min(-1.0f, s + static_cast<float>(kPrevPageRows));
}

float CQuibSpawningScreen_SidePanel::NextPageScroll(float s, int n, int rows)
{
    // The last page stops a hair short of the bound so it never lands past it.
    const float beyond = static_cast<float>(n - kPrevPageRows) - 0.01f;
    const float last = beyond > 0.0f ? kFirstPage - beyond : kFirstPage;
    return std::max(last, s - static_cast<float>(rows));
}

CPowerButton* CQuibSpawningScreen_SidePanel::GetPowerButtonForCategory(uint64_t category) const
{
    return m_Powers.GetForCategory(category);
}
