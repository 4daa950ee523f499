#include "Game/Objects/UserInterface/TowerUpgradeButtons.h"

#include <cmath>

#include "Framework/NewFramework/Graphics/Objects/SpriteButton.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"

namespace
{
const char* const kPhonePathSheet = "in_game_hud";
const char* const kPhonePathIconSheet = "upgrade_icons";
const char* const kPhonePathPlaceholderIcon = "dart_razevi_longer_range_icon";
// Our one sheet serves both layouts: the phone's tier column has its own upright cells.
const char* const kPhonePathBar = "upgrade_path_bg_phone";
const char* const kPhonePathCell = "upgrade_path_green_cell_phone";
constexpr float kPhonePathWrapInset = 15.0f;
} // namespace

CTowerUpgradeButtons::CTowerUpgradeButtons(IButtonDelegate* owner, CGameSystemPointers* pointers, uint64_t ownerValue,
                                           unsigned int path)
    : CTowerUpgradePathWidget(pointers, ownerValue, path)
{
    // The three boxes the button swaps between.
    m_pGreenBox = Frame(kPhonePathSheet, "upgrade_box_green");
    m_pRedBox = Frame(kPhonePathSheet, "upgrade_box_red");
    m_pGreyBox = Frame(kPhonePathSheet, "upgrade_box_grey");
    m_pShownBox = m_pRedBox;

    MakeButton(owner, CVec2(), m_pRedBox);
    const float buttonWidth = m_pButton->GetW();
    const float buttonHeight = m_pButton->GetH();

    m_pNextIcon = new CSprite(CVec2(65.0f, 30.0f), Frame(kPhonePathIconSheet, kPhonePathPlaceholderIcon), false);
    m_pNextIcon->SetParent(m_pButton);

    // The bought tiers, a column at the button's right foot.
    m_pTierBar = new CSprite(CVec2(std::round(buttonWidth), std::round(buttonHeight)),
                             Frame(kPhonePathSheet, kPhonePathBar), false);
    m_pTierBar->SetAlignmentXY(SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_BOTTOM);
    m_pTierBar->SetParent(this);
    const SSpriteInfo* cellFrame = Frame(kPhonePathSheet, kPhonePathCell);
    for (unsigned i = 0; i < kTierCount; ++i)
    {
        auto* cell = new CSprite(CVec2(2.0f, -2.0f - kCellRise[i]), cellFrame, false);
        cell->SetAlignmentXY(SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_BOTTOM);
        cell->SetParent(m_pTierBar);
        cell->m_bVisible = false;
        m_TierCells.push_back(cell);
    }
    SetWH(CVec2(buttonWidth + m_pTierBar->GetW(), buttonHeight));

    std::shared_ptr<CFont> font = TextFont();
    m_pCostText = MakeText(m_pButton, font, CVec2(5.0f, 41.0f), SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_TOP, "");
    m_pNextName = MakeText(m_pButton, font, CVec2(5.0f, 5.0f), SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_TOP, "Next");
    m_pStateText =
        MakeText(m_pButton, font, CVec2(50.0f, 25.0f), SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE, "State");
    FitNextName();
    FitStateText();
}

void CTowerUpgradeButtons::FitStateText()
{
    m_pStateText->SetWrap(m_pButton->GetW() - kPhonePathWrapInset, true);
}

void CTowerUpgradeButtons::FitNextName()
{
    m_pNextName->SetWrap(m_pButton->GetW() - kPhonePathWrapInset, true);
}

void CTowerUpgradeButtons::ShowBox(const SSpriteInfo* box)
{
    m_pShownBox = box;
    if (box != nullptr)
        m_pButton->SetTexture(box, false);
}

void CTowerUpgradeButtons::ShowButtonState(unsigned int state, bool enabled)
{
    if (state == UPGRADE_AVAILABLE)
        ShowBox(m_pGreenBox);
    else if (state == UPGRADE_MAX)
        ShowBox(m_pGreyBox);
    else
        ShowBox(m_pRedBox);
    m_pButton->SetDisabled(!enabled);
    if (!enabled)
        m_pButton->ResetInput();
}
