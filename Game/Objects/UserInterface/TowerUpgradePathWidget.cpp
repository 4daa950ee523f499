#include "Game/Objects/UserInterface/TowerUpgradePathWidget.h"

#include <algorithm>

#include "Framework/NewFramework/Graphics/Fonts/FontManager.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/SpriteButton.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Graphics/Sprites/SpriteInfo.h"
#include "Game/Factories/TowerFactory.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Application/GlobalGameValues.h"
#include "Game/Objects/Profile/GameProfile.h"
#include "Game/Objects/Rules/GameRules.h"
#include "Game/Objects/Towers/BaseTower.h"

namespace
{
const char* const kPathTextFont = "vudadure_22_grey_stroke";
const CRGBA kPathWhite{255, 255, 255, 255};
constexpr float kLockedIconAlpha = 0.4f;
} // namespace

CTowerUpgradePathWidget::CTowerUpgradePathWidget(CGameSystemPointers* pointers, uint64_t ownerValue, unsigned int path)
    : m_pGamePointers(pointers), m_OwnerValue(ownerValue), m_Path(path)
{
}

CTowerUpgradePathWidget::~CTowerUpgradePathWidget()
{
    // The scene children go with the node; the cell list only borrowed them.
    m_TierCells.clear();
    DeleteChildren();
}

const SSpriteInfo* CTowerUpgradePathWidget::Frame(const char* sheet, const char* name) const
{
    CTextureManager* textures = m_pGamePointers != nullptr ? m_pGamePointers->m_pTextureManager : nullptr;
    return textures != nullptr ? textures->GetSpriteInfoPtr(sheet, name) : nullptr;
}

std::shared_ptr<CFont> CTowerUpgradePathWidget::TextFont() const
{
    return m_pGamePointers != nullptr && m_pGamePointers->m_pFontManager != nullptr
               ? m_pGamePointers->m_pFontManager->GetFont(kPathTextFont)
               : nullptr;
}

void CTowerUpgradePathWidget::MakeButton(IButtonDelegate* owner, const CVec2& at, const SSpriteInfo* image)
{
    m_pButton = new CSpriteButton(m_pGamePointers != nullptr ? m_pGamePointers->m_pInput : nullptr,
                                  m_Path == 0 ? "FirstUpgrade" : "SecondUpgrade", at, image, false);
    m_pButton->SetAlignmentXY(SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_TOP);
    m_pButton->SetParent(this);
    if (owner != nullptr)
        m_pButton->RegisterListener(SButtonListener{TOUCH_FLAG_ALL, BUTTON_MODE_CLICK, owner});
}

CTextObject* CTowerUpgradePathWidget::MakeText(CBasePositionableObject* parent, const std::shared_ptr<CFont>& font,
                                               const CVec2& at, SPRITE_ALIGNMENT alignX, SPRITE_ALIGNMENT alignY,
                                               const std::string& text)
{
    auto* object = new CTextObject(at, font, text);
    object->SetAlignmentXY(alignX, alignY);
    object->SetParent(parent);
    return object;
}

// --- What the menu shows ---

void CTowerUpgradePathWidget::Refresh(CBaseTower* tower)
{
    // 1. The tower and its level on the path.
    m_pTower = tower;
    if (tower == nullptr)
        return;
    const uint32_t level = tower->m_UpgradeLevels[std::min(m_Path, 1u)];

    // 2. - 3. The last bought tier, where the layout shows it.
    ShowBoughtTier(level);

    // 4. The next tier, while there is one.
    CTowerFactory* factory = m_pGamePointers != nullptr ? m_pGamePointers->m_pTowerFactory : nullptr;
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

    // 5. One lit cell per bought tier.
    for (unsigned i = 0; i < m_TierCells.size(); ++i)
        m_TierCells[i]->m_bVisible = i < level;
}

void CTowerUpgradePathWidget::ShowNextTier(const std::string& name, const CRGBA& colour, STowerInfo* info)
{
    m_pNextName->SetText(name);
    FitNextName();
    m_pNextName->SetColour(colour, 0);
    m_pNextName->m_bVisible = true;
    SetCost(CalculateUpgradeCost(m_pTower, info, m_Path));
    m_pCostText->SetColour(colour, 0);
    m_pCostText->m_bVisible = true;
    m_pNextIcon->SetAlphaf(1.0f, SPRITE_CORNER_ALL);
    m_pNextIcon->m_bVisible = true;
}

void CTowerUpgradePathWidget::HideNextTier()
{
    m_pNextName->m_bVisible = false;
    m_pCostText->m_bVisible = false;
}

void CTowerUpgradePathWidget::SetAvailability(unsigned int state)
{
    // First, for every state.
    CTowerFactory* factory = m_pGamePointers != nullptr ? m_pGamePointers->m_pTowerFactory : nullptr;
    STowerInfo* info =
        factory != nullptr && m_pTower != nullptr ? factory->GetTowerInfo(m_pTower->m_TowerType) : nullptr;
    ShowExperience(false, 0.0f);
    SetStateText("");
    const uint32_t level = m_pTower != nullptr ? m_pTower->m_UpgradeLevels[std::min(m_Path, 1u)] : 0;
    auto tierName = [&]()
    {
        return factory != nullptr && m_pTower != nullptr
                   ? factory->GetUpgradeName(m_pTower, SUpgradeLocation{m_Path, level})
                   : std::string();
    };

    switch (state)
    {
    case UPGRADE_AVAILABLE:
        ShowButtonState(state, true);
        ShowNextTier(tierName(), kPathWhite, info);
        break;
    case UPGRADE_CANT_AFFORD:
        ShowButtonState(state, false);
        ShowNextTier(CantAffordName(tierName()), g_UIRedText, info);
        break;
    case UPGRADE_PATH_CLOSED:
        ShowButtonState(state, false);
        HideNextTier();
        m_pNextIcon->m_bVisible = false;
        SetStateText(PathClosedText());
        break;
    case UPGRADE_LOCKED:
        ShowButtonState(state, false);
        HideNextTier();
        m_pNextIcon->SetAlphaf(kLockedIconAlpha, SPRITE_CORNER_ALL);
        m_pNextIcon->m_bVisible = true;
        SetStateText("LOCKED");
        break;
    case UPGRADE_XP_TO_UNLOCK:
        ShowButtonState(state, false);
        HideNextTier();
        m_pNextIcon->SetAlphaf(kLockedIconAlpha, SPRITE_CORNER_ALL);
        SetStateText("XP TO\nUNLOCK");
        ShowExperience(true, factory != nullptr ? factory->GetUpgradeProgress(m_pTower, info, m_Path) : 0.0f);
        break;
    case UPGRADE_MAX:
        ShowButtonState(state, false);
        HideNextTier();
        m_pNextIcon->m_bVisible = false;
        SetStateText("MAX\nUPGRADES");
        break;
    default:
        break;
    }
    if (state == UPGRADE_PATH_CLOSED || state == UPGRADE_LOCKED || state == UPGRADE_XP_TO_UNLOCK ||
        state == UPGRADE_MAX)
        m_pStateText->SetColour(kPathWhite, 0);

    // Last: a tower that is not upgraded from the menu never names its next tier.
    if (info != nullptr && info->prototype != nullptr && !info->prototype->m_bCanUpgradeInMenu)
        m_pNextName->m_bVisible = false;
}

void CTowerUpgradePathWidget::SetCost(unsigned int price)
{
    m_pCostText->SetText("$" + std::to_string(price));
}

void CTowerUpgradePathWidget::SetStateText(const std::string& text)
{
    FitStateText();
    m_pStateText->SetText(text);
}

void CTowerUpgradePathWidget::SetUpgradeName(const std::string& name)
{
    m_pNextName->SetText(name);
    FitNextName();
}

unsigned int CTowerUpgradePathWidget::CalculateUpgradeCost(CBaseTower* tower, STowerInfo* info, unsigned int path) const
{
    return PriceOfNextTier(m_pGamePointers, tower, info, path);
}

unsigned int CTowerUpgradePathWidget::PriceOfNextTier(const CGameSystemPointers* pointers, CBaseTower* tower,
                                                      STowerInfo* info, unsigned int path)
{
    // 1. Nothing to price.
    if (tower == nullptr || info == nullptr || path > 1 || pointers == nullptr)
        return 0;
    // 2. Past the last tier.
    const uint32_t level = tower->m_UpgradeLevels[path];
    if (level >= info->upgradePrices[path].size())
        return 0;
    // 3. The rules' price for the side's round.
    const CGameRules* rules = pointers->m_pGameRules;
    const CGameProfile* profile = pointers->m_pGameProfile;
    if (rules == nullptr)
        return 0;
    const auto base = static_cast<unsigned int>(std::max(0, info->upgradePrices[path][level]));
    return rules->CalculateUpgradePrice(tower, base, profile != nullptr ? profile->m_CurrentRound : 0);
}

// --- Per frame ---

void CTowerUpgradePathWidget::Input(const SGameTime& time)
{
    m_pButton->Input(time);
}

void CTowerUpgradePathWidget::Process(const SGameTime& time)
{
    m_pButton->CSprite::Process(time);
}

void CTowerUpgradePathWidget::Draw(bool drawChildren)
{
    UpdateTransform(false);
    CBasePositionableObject::Draw(drawChildren);
}

bool CTowerUpgradePathWidget::ActOnKeyPress(unsigned int key)
{
    return m_pButton->ActOnKeyPress(key);
}
