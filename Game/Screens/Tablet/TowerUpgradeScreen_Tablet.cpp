#include "Game/Screens/Tablet/TowerUpgradeScreen_Tablet.h"

#include <cmath>

#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/Graphics/Objects/ColouredQuad.h"
#include "Framework/NewFramework/Graphics/Objects/SpriteButton.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Game/Application/GlobalGameValues.h"
#include "Game/Objects/Rules/GameRules.h"
#include "Game/Objects/UserInterface/TowerUpgradeInfoBox.h"
#include "Game/Screens/Generic/Game/GameScreen.h"
#include "Game/Screens/Screens.h"

CTowerUpgradeScreen_Tablet::CTowerUpgradeScreen_Tablet(CGameSystemPointers* pointers) : CTowerUpgradeScreen(pointers) {}

CTowerUpgradeScreen_Tablet::~CTowerUpgradeScreen_Tablet() = default;

CVec2 CTowerUpgradeScreen_Tablet::GetModeBoxPosition() const
{
    return CVec2(125.0f, 37.0f);
}

CVec2 CTowerUpgradeScreen_Tablet::GetPanelSize() const
{
    return m_pBackingQuad != nullptr ? m_pBackingQuad->GetWH() : CVec2();
}

bool CTowerUpgradeScreen_Tablet::BuildLayout()
{
    const CGlobalVariables* globals = CGlobalVariables::Instance();
    const auto screenWidth = static_cast<float>(globals->screenWidth.load());
    const auto screenHeight = static_cast<float>(globals->screenHeight.load());
    CBaseTower* tower = GetTower();

    // 1. The panel along the bottom edge; card matches shift it beside the hand.
    m_Panel.SetXY(0.0f, screenHeight - kPanelHeight);
    const CGameRules* rules = Rules();
    const bool cards = rules != nullptr && rules->GetInfo().UseCards;
    if (cards)
        m_Panel.SetX(m_pGameScreen != nullptr && m_pGameScreen->GetLocalSideIndex() != 0 ? 0.0f : 295.0f);

    // 2. The panel's elements.
    m_pBackingQuad = new CColouredQuad(CVec2(), CVec2(screenWidth, kPanelHeight));
    m_pBackingQuad->SetColour(0, 0, 0, 0, COLOURED_CORNER_ALL);
    m_pBackingQuad->SetAlignmentXY(SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_TOP);
    m_pBackingQuad->SetParent(&m_Panel);
    BuildCommonElements(CVec2(3.0f, 4.0f), CVec2(202.0f, 22.0f));
    const CVec2 box = m_pProfileBox->GetWH();
    std::shared_ptr<CFont> font = MenuFont();
    if (cards)
    {
        SetupTextObject(&m_pCardLevels, &m_InfoBlock, font, CVec2(-box.x, box.y), SPRITE_ALIGNMENT_LEFT,
                        SPRITE_ALIGNMENT_BOTTOM, "0-0", g_UIWhiteText);
    }
    else
    {
        m_pInfoButton = MakeMenuButton("Info", CVec2(200.0f, 50.0f), "info_icon", CVec2(2.0f, 2.0f));
        m_pInfoButton->SetParent(&m_Panel);
    }
    SetupTextObject(&m_pSellText, m_pSellButton, font,
                    CVec2(4.0f - m_pSellButton->GetW(), m_pSellButton->GetH() * 0.5f * m_pSellButton->GetScale().y),
                    SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_CENTRE, "?", CRGBA(255, 255, 255, 255));
    m_pSellText->SetScale(0.9f, 0.9f);

    // 3. The two upgrade paths.
    for (unsigned path = 0; path < 2; ++path)
    {
        m_pPaths[path] = new CTowerUpgradeButtons_Tablet(this, m_pGamePointers, 2, path);
        m_pPaths[path]->SetXY(screenWidth - (path == 0 ? 212.0f : 107.0f), 10.0f);
        m_pPaths[path]->SetParent(&m_Panel);
        m_pPaths[path]->m_bVisible = UpgradesAllowed(tower);
    }

    // 4. Their descriptions, sliding up out of the panel.
    for (unsigned path = 0; path < 2; ++path)
        m_pInfoBoxes[path] = new CTowerUpgradeInfoBox(m_pGamePointers, CVec2(0.0f, -1.0f));
    const float boxWidth = m_pInfoBoxes[0]->GetW();
    for (unsigned path = 0; path < 2; ++path)
    {
        const float x = (screenWidth - 7.0f) - 0.95f * boxWidth * static_cast<float>(2 - path);
        m_pInfoBoxes[path]->SetXY(std::round(x), std::round(m_Panel.GetY() + m_pPaths[path]->GetY() + 1.0f));
        m_pInfoBoxes[path]->SetMargin(CVec2(15.0f, 14.0f));
    }
    return true;
}

namespace
{
// The tower menu: callers ask for "TowerUpgradeMenu"; the screen calls itself "TowerUpgradeScreen".
const CScreenRegistration kTowerUpgradeMenuTabletRegistration("TowerUpgradeMenu",
                                                              MakeScreen<CTowerUpgradeScreen_Tablet>,
                                                              eScreenTable::Tablet);
} // namespace
