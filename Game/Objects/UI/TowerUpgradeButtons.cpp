#include "Game/Objects/UI/TowerUpgradeButtons.h"

#include <algorithm>
#include <cmath>

#include "Framework/NewFramework/Graphics/Fonts/FontManager.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/SpriteButton.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Graphics/Sprites/SpriteInfo.h"
#include "Game/Factories/TowerFactory.h"
#include "Game/GameSystemPointers.h"
#include "Game/GlobalGameValues.h"
#include "Game/Objects/Towers/BaseTower.h"

namespace
{
const char* const kPhonePathSheet = "in_game_hud";
const char* const kPhonePathIconSheet = "upgrade_icons";
const char* const kPhonePathPlaceholderIcon = "dart_razevi_longer_range_icon";
const char* const kPhonePathFont = "vudadure_22_grey_stroke";
// Our one sheet serves both layouts: the phone's tier column has its own upright cells.
const char* const kPhonePathBar = "upgrade_path_bg_phone";
const char* const kPhonePathCell = "upgrade_path_green_cell_phone";
const CRGBA kPhonePathWhite{255, 255, 255, 255};
constexpr float kPhonePathWrapInset = 15.0f;

CTextObject* PhonePathText(CBasePositionableObject* parent, const std::shared_ptr<CFont>& font, const CVec2& at,
                           SPRITE_ALIGNMENT ax, SPRITE_ALIGNMENT ay, const std::string& text)
{
    auto* object = new CTextObject(at, font, text);
    object->SetAlignmentXY(ax, ay);
    object->SetParent(parent);
    return object;
}
} // namespace

CTowerUpgradeButtons::CTowerUpgradeButtons(IButtonDelegate* owner, CGameSystemPointers* pointers, uint64_t ownerValue,
                                           unsigned int path)
    : m_pGamePointers(pointers), m_OwnerValue(ownerValue), m_Path(path)
{
    CTextureManager* textures = pointers != nullptr ? pointers->m_pTextureManager : nullptr;
    auto frame = [textures](const char* sheet, const char* name) -> const SSpriteInfo*
    { return textures != nullptr ? textures->GetSpriteInfoPtr(sheet, name) : nullptr; };
    std::shared_ptr<CFont> font = pointers != nullptr && pointers->m_pFontManager != nullptr
                                      ? pointers->m_pFontManager->GetFont(kPhonePathFont)
                                      : nullptr;

    // The three boxes the button swaps between.
    m_pGreenBox = frame(kPhonePathSheet, "upgrade_box_green");
    m_pRedBox = frame(kPhonePathSheet, "upgrade_box_red");
    m_pGreyBox = frame(kPhonePathSheet, "upgrade_box_grey");
    m_pShownBox = m_pRedBox;

    m_pButton = new CSpriteButton(pointers != nullptr ? pointers->m_pInput : nullptr,
                                  path == 0 ? "FirstUpgrade" : "SecondUpgrade", CVec2(), m_pRedBox, false);
    m_pButton->SetAlignmentXY(SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_TOP);
    m_pButton->SetParent(this);
    if (owner != nullptr)
        m_pButton->RegisterListener(SButtonListener{TOUCH_FLAG_ALL, BUTTON_MODE_CLICK, owner});
    const float buttonWidth = m_pButton->GetW();
    const float buttonHeight = m_pButton->GetH();

    m_pNextIcon = new CSprite(CVec2(65.0f, 30.0f), frame(kPhonePathIconSheet, kPhonePathPlaceholderIcon), false);
    m_pNextIcon->SetParent(m_pButton);

    // The bought tiers, a column at the button's right foot.
    m_pTierBar = new CSprite(CVec2(std::round(buttonWidth), std::round(buttonHeight)),
                             frame(kPhonePathSheet, kPhonePathBar), false);
    m_pTierBar->SetAlignmentXY(SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_BOTTOM);
    m_pTierBar->SetParent(this);
    const SSpriteInfo* cellFrame = frame(kPhonePathSheet, kPhonePathCell);
    for (unsigned i = 0; i < kTierCount; ++i)
    {
        auto* cell = new CSprite(CVec2(2.0f, -2.0f - kCellRise[i]), cellFrame, false);
        cell->SetAlignmentXY(SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_BOTTOM);
        cell->SetParent(m_pTierBar);
        cell->m_bVisible = false;
        m_TierCells.push_back(cell);
    }
    SetWH(CVec2(buttonWidth + m_pTierBar->GetW(), buttonHeight));

    m_pCostText = PhonePathText(m_pButton, font, CVec2(5.0f, 41.0f), SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_TOP, "");
    m_pNextName =
        PhonePathText(m_pButton, font, CVec2(5.0f, 5.0f), SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_TOP, "Next");
    m_pStateText =
        PhonePathText(m_pButton, font, CVec2(50.0f, 25.0f), SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE, "State");
    Wrap(m_pNextName);
    Wrap(m_pStateText);
}

CTowerUpgradeButtons::~CTowerUpgradeButtons()
{
    // The scene children go with the node; the cell list only borrowed them.
    m_TierCells.clear();
    DeleteChildren();
}

void CTowerUpgradeButtons::Wrap(CTextObject* text) const
{
    text->SetWrap(m_pButton->GetW() - kPhonePathWrapInset, true);
}

void CTowerUpgradeButtons::ShowBox(const SSpriteInfo* box)
{
    m_pShownBox = box;
    if (box != nullptr)
        m_pButton->SetTexture(box, false);
}

void CTowerUpgradeButtons::Refresh(CBaseTower* tower)
{
    m_pTower = tower;
    if (tower == nullptr)
        return;
    const uint32_t level = tower->m_UpgradeLevels[std::min(m_Path, 1u)];
    CTowerFactory* factory = m_pGamePointers != nullptr ? m_pGamePointers->m_pTowerFactory : nullptr;
    // The next tier, while there is one.
    if (level <= 3)
    {
        if (factory != nullptr)
            m_pNextIcon->SetTexture(factory->GetUpgradeIcon(tower->m_TowerType, {m_Path, level}), false);
        m_pNextIcon->m_bVisible = true;
    }
    else
    {
        m_pNextIcon->m_bVisible = false;
    }
    // One lit cell per bought tier.
    for (unsigned i = 0; i < m_TierCells.size(); ++i)
        m_TierCells[i]->m_bVisible = i < level;
}

void CTowerUpgradeButtons::SetAvailability(unsigned int state)
{
    // First, for every state.
    CTowerFactory* factory = m_pGamePointers != nullptr ? m_pGamePointers->m_pTowerFactory : nullptr;
    STowerInfo* info =
        factory != nullptr && m_pTower != nullptr ? factory->GetTowerInfo(m_pTower->m_TowerType) : nullptr;
    SetStateText("");
    const uint32_t level = m_pTower != nullptr ? m_pTower->m_UpgradeLevels[std::min(m_Path, 1u)] : 0;
    const std::string tierName = factory != nullptr && m_pTower != nullptr
                                     ? factory->GetUpgradeName(m_pTower, SUpgradeLocation{m_Path, level})
                                     : std::string();

    auto showNext = [&](const CRGBA& colour)
    {
        m_pNextName->SetText(tierName);
        Wrap(m_pNextName);
        m_pNextName->SetColour(colour, 0);
        m_pNextName->m_bVisible = true;
        SetCost(CalculateUpgradeCost(m_pTower, info, m_Path));
        m_pCostText->SetColour(colour, 0);
        m_pCostText->m_bVisible = true;
        m_pNextIcon->SetAlphaf(1.0f, SPRITE_CORNER_ALL);
        m_pNextIcon->m_bVisible = true;
    };
    auto hideNext = [&]()
    {
        m_pNextName->m_bVisible = false;
        m_pCostText->m_bVisible = false;
    };
    // A disabled button also forgets a press it was tracking, so it cannot fire later.
    auto disable = [&](const SSpriteInfo* box)
    {
        ShowBox(box);
        m_pButton->SetDisabled(true);
        m_pButton->ResetInput();
    };

    switch (state)
    {
    case UPGRADE_AVAILABLE:
        ShowBox(m_pGreenBox);
        m_pButton->SetDisabled(false);
        showNext(kPhonePathWhite);
        break;
    case UPGRADE_CANT_AFFORD:
        disable(m_pRedBox);
        showNext(g_UIRedText);
        break;
    case UPGRADE_PATH_CLOSED:
        disable(m_pRedBox);
        hideNext();
        m_pNextIcon->m_bVisible = false;
        SetStateText("UPGRADE PATH\nCLOSED");
        break;
    case UPGRADE_LOCKED:
        disable(m_pRedBox);
        hideNext();
        m_pNextIcon->SetAlphaf(0.4f, SPRITE_CORNER_ALL);
        m_pNextIcon->m_bVisible = true;
        SetStateText("LOCKED");
        break;
    case UPGRADE_XP_TO_UNLOCK:
        disable(m_pRedBox);
        hideNext();
        m_pNextIcon->SetAlphaf(0.4f, SPRITE_CORNER_ALL);
        SetStateText("XP TO\nUNLOCK");
        break;
    case UPGRADE_MAX:
        disable(m_pGreyBox);
        hideNext();
        m_pNextIcon->m_bVisible = false;
        SetStateText("MAX\nUPGRADES");
        break;
    default:
        break;
    }
    if (state == UPGRADE_PATH_CLOSED || state == UPGRADE_LOCKED || state == UPGRADE_XP_TO_UNLOCK ||
        state == UPGRADE_MAX)
        m_pStateText->SetColour(kPhonePathWhite, 0);

    // Last: a tower that is not upgraded from the menu never names its next tier.
    if (info != nullptr && info->prototype != nullptr && !info->prototype->m_bCanUpgradeInMenu)
        m_pNextName->m_bVisible = false;
}

void CTowerUpgradeButtons::SetCost(unsigned int price)
{
    m_pCostText->SetText("$" + std::to_string(price));
}

void CTowerUpgradeButtons::SetStateText(const std::string& text)
{
    Wrap(m_pStateText);
    m_pStateText->SetText(text);
}

void CTowerUpgradeButtons::SetUpgradeName(const std::string& name)
{
    Wrap(m_pNextName);
    m_pNextName->SetText(name);
}

unsigned int CTowerUpgradeButtons::CalculateUpgradeCost(CBaseTower* tower, STowerInfo* info, unsigned int path) const
{
    return PriceOfNextTier(m_pGamePointers, tower, info, path);
}

void CTowerUpgradeButtons::Input(const SGameTime& time)
{
    m_pButton->Input(time);
}

void CTowerUpgradeButtons::Process(const SGameTime& time)
{
    m_pButton->CSprite::Process(time);
}

void CTowerUpgradeButtons::Draw(bool drawChildren)
{
    UpdateTransform(false);
    CBasePositionableObject::Draw(drawChildren);
}

bool CTowerUpgradeButtons::ActOnKeyPress(unsigned int key)
{
    return m_pButton->ActOnKeyPress(key);
}
