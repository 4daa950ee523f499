#include "Game/Objects/UI/TowerUpgradeButtons_Tablet.h"

#include <algorithm>

#include "Framework/NewFramework/Graphics/Fonts/FontManager.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/SpriteButton.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Graphics/Sprites/SpriteInfo.h"
#include "Game/Factories/TowerFactory.h"
#include "Game/GameSystemPointers.h"
#include "Game/GlobalGameValues.h"
#include "Game/Objects/Profile/GameProfile.h"
#include "Game/Objects/Rules/GameRules.h"
#include "Game/Objects/Towers/BaseTower.h"
#include "Game/Objects/UI/FillBar.h"

namespace
{
const char* const kPathWidgetHudSheet = "in_game_hud";
const char* const kPathWidgetIconSheet = "upgrade_icons";
const char* const kPathWidgetPlaceholderIcon = "dart_razevi_longer_range_icon";
const char* const kPathWidgetTextFont = "vudadure_22_grey_stroke";
const CRGBA kPathWidgetWhite{255, 255, 255, 255};
const CRGBA kPathWidgetGreyBox{175, 175, 175, 255};
const CRGBA kPathWidgetGreyMaxed{175, 175, 175, 175};

CSprite* PathWidgetMakeSprite(CBasePositionableObject* parent, const CVec2& position, const SSpriteInfo* frame,
                              SPRITE_ALIGNMENT ax, SPRITE_ALIGNMENT ay)
{
    auto* sprite = new CSprite(position, frame, false);
    sprite->SetAlignmentXY(ax, ay);
    sprite->SetParent(parent);
    return sprite;
}

CTextObject* PathWidgetMakeText(CBasePositionableObject* parent, const std::shared_ptr<CFont>& font,
                                const CVec2& position, SPRITE_ALIGNMENT ax, SPRITE_ALIGNMENT ay,
                                const std::string& text)
{
    auto* object = new CTextObject(position, font, text);
    object->SetAlignmentXY(ax, ay);
    object->SetParent(parent);
    return object;
}

// Wraps at the width on screen whatever the text's own scale.
void PathWidgetSetScaledWrap(CTextObject* text, float scale, float width)
{
    text->SetScale(scale, scale);
    text->SetWrap(width / scale, true);
}

float PathWidgetWidthOf(const SSpriteInfo* frame)
{
    return frame != nullptr ? frame->fW : 0.0f;
}
float PathWidgetHeightOf(const SSpriteInfo* frame)
{
    return frame != nullptr ? frame->fH : 0.0f;
}
} // namespace

CTowerUpgradeButtons_Tablet::CTowerUpgradeButtons_Tablet(IButtonDelegate* owner, CGameSystemPointers* pointers,
                                                         uint64_t ownerValue, unsigned int path)
    : m_pGamePointers(pointers), m_OwnerValue(ownerValue), m_Path(path)
{
    CTextureManager* textures = pointers != nullptr ? pointers->m_pTextureManager : nullptr;
    auto frame = [textures](const char* sheet, const char* name) -> const SSpriteInfo*
    { return textures != nullptr ? textures->GetSpriteInfoPtr(sheet, name) : nullptr; };
    std::shared_ptr<CFont> font = pointers != nullptr && pointers->m_pFontManager != nullptr
                                      ? pointers->m_pFontManager->GetFont(kPathWidgetTextFont)
                                      : nullptr;

    const SSpriteInfo* boxFrame = frame(kPathWidgetHudSheet, "upgrade_box_greyscale");
    const SSpriteInfo* buttonFrame = frame(kPathWidgetHudSheet, "upgrade_box_red_greyscale");
    const SSpriteInfo* placeholder = frame(kPathWidgetIconSheet, kPathWidgetPlaceholderIcon);
    const float boxWidth = PathWidgetWidthOf(boxFrame);
    const float boxHeight = PathWidgetHeightOf(boxFrame);

    m_pCurrentBox = PathWidgetMakeSprite(this, CVec2(), boxFrame, SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_TOP);
    m_pButton =
        new CSpriteButton(pointers != nullptr ? pointers->m_pInput : nullptr,
                          path == 0 ? "FirstUpgrade" : "SecondUpgrade", CVec2(boxWidth, 0.0f), buttonFrame, false);
    m_pButton->SetAlignmentXY(SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_TOP);
    m_pButton->SetParent(this);
    if (owner != nullptr)
        m_pButton->RegisterListener(SButtonListener{TOUCH_FLAG_ALL, BUTTON_MODE_CLICK, owner});
    const float buttonWidth = PathWidgetWidthOf(buttonFrame);

    m_pCurrentIcon = new CSprite(CVec2(25.0f, 26.0f), placeholder, false);
    m_pCurrentIcon->SetScale(0.9f, 0.9f);
    m_pCurrentIcon->SetParent(m_pCurrentBox);
    m_pNextIcon = new CSprite(CVec2(25.0f, 26.0f), placeholder, false);
    m_pNextIcon->SetScale(0.9f, 0.9f);
    m_pNextIcon->SetParent(m_pButton);

    const SSpriteInfo* barFrame = frame(kPathWidgetHudSheet, "upgrade_path_bg");
    const SSpriteInfo* cellFrame = frame(kPathWidgetHudSheet, "upgrade_path_green_cell");
    m_pTierBar = PathWidgetMakeSprite(this, CVec2(0.0f, boxHeight + 1.0f), barFrame, SPRITE_ALIGNMENT_LEFT,
                                      SPRITE_ALIGNMENT_TOP);
    for (unsigned i = 0; i < kTierCount; ++i)
    {
        CSprite* cell =
            PathWidgetMakeSprite(m_pTierBar, CVec2(static_cast<float>(i) * PathWidgetWidthOf(cellFrame) + 1.0f, 1.0f),
                                 cellFrame, SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_TOP);
        cell->m_bVisible = false;
        m_TierCells.push_back(cell);
    }

    m_pExperienceBar = new CFillBar(textures);
    m_pExperienceBar->SetXY(42.0f, 48.0f);
    m_pExperienceBar->SetParent(m_pButton);
    m_pExperienceBar->m_bVisible = false;

    m_pCostText = PathWidgetMakeText(m_pButton, font, m_pNextIcon->GetXY() + CVec2(0.0f, 10.0f),
                                     SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_TOP, "");
    m_pCurrentLabel = PathWidgetMakeText(m_pCurrentBox, font, CVec2(m_pCurrentIcon->GetX(), 3.0f),
                                         SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_TOP, "Current");
    PathWidgetSetScaledWrap(m_pCurrentLabel, 0.75f, boxWidth - 5.0f);
    m_pNextName = PathWidgetMakeText(m_pButton, font, CVec2(m_pNextIcon->GetX(), 3.0f), SPRITE_ALIGNMENT_CENTRE,
                                     SPRITE_ALIGNMENT_TOP, "Next");
    PathWidgetSetScaledWrap(m_pNextName, 0.54f, buttonWidth - 5.0f);
    m_pStateText = PathWidgetMakeText(m_pButton, font, CVec2(m_pNextIcon->GetX(), 25.0f), SPRITE_ALIGNMENT_CENTRE,
                                      SPRITE_ALIGNMENT_CENTRE, "State");
    m_pStateText->SetWrap(buttonWidth, true);
}

CTowerUpgradeButtons_Tablet::~CTowerUpgradeButtons_Tablet()
{
    // The scene children go with the node; the cell list only borrowed them.
    m_TierCells.clear();
    DeleteChildren();
}

void CTowerUpgradeButtons_Tablet::Refresh(CBaseTower* tower)
{
    // 1. The tower and its level on the path.
    m_pTower = tower;
    if (tower == nullptr)
        return;
    const uint32_t level = tower->m_UpgradeLevels[std::min(m_Path, 1u)];
    CTowerFactory* factory = m_pGamePointers != nullptr ? m_pGamePointers->m_pTowerFactory : nullptr;
    const float boxWidth = m_pCurrentBox->GetW();

    // 2. - 3. The last bought tier, or none.
    if (level >= 1)
    {
        if (factory != nullptr)
            m_pCurrentIcon->SetTexture(factory->GetUpgradeIcon(tower->m_TowerType, {m_Path, level - 1}), false);
        m_pCurrentIcon->m_bVisible = true;
        m_pCurrentBox->SetColour(g_UIGreenText, SPRITE_CORNER_ALL);
        PathWidgetSetScaledWrap(m_pCurrentLabel, 0.75f, boxWidth - 5.0f);
        m_pCurrentLabel->SetText("BOUGHT");
    }
    else
    {
        m_pCurrentIcon->m_bVisible = false;
        m_pCurrentBox->SetColour(kPathWidgetGreyBox, SPRITE_CORNER_ALL);
        PathWidgetSetScaledWrap(m_pCurrentLabel, 0.65f, boxWidth - 5.0f);
        m_pCurrentLabel->SetText("NOT UPGRADED");
    }

    // 4. The next tier, while there is one.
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

void CTowerUpgradeButtons_Tablet::SetAvailability(unsigned int state)
{
    // First, for every state.
    CTowerFactory* factory = m_pGamePointers != nullptr ? m_pGamePointers->m_pTowerFactory : nullptr;
    STowerInfo* info =
        factory != nullptr && m_pTower != nullptr ? factory->GetTowerInfo(m_pTower->m_TowerType) : nullptr;
    m_pExperienceBar->m_bVisible = false;
    SetStateText("");
    const uint32_t level = m_pTower != nullptr ? m_pTower->m_UpgradeLevels[std::min(m_Path, 1u)] : 0;

    auto showPrice = [&](const CRGBA& colour)
    {
        SetCost(CalculateUpgradeCost(m_pTower, info, m_Path));
        m_pCostText->SetColour(colour, 0);
        m_pCostText->m_bVisible = true;
    };
    auto hideNext = [&]()
    {
        m_pNextName->m_bVisible = false;
        m_pCostText->m_bVisible = false;
    };

    switch (state)
    {
    case UPGRADE_AVAILABLE:
        m_pButton->SetColour(g_UIGreenText, SPRITE_CORNER_ALL);
        m_pButton->SetDisabled(false);
        m_pNextName->SetText(factory != nullptr && m_pTower != nullptr
                                 ? factory->GetUpgradeName(m_pTower, SUpgradeLocation{m_Path, level})
                                 : std::string());
        m_pNextName->SetColour(kPathWidgetWhite, 0);
        m_pNextName->m_bVisible = true;
        showPrice(kPathWidgetWhite);
        m_pNextIcon->SetAlphaf(1.0f, SPRITE_CORNER_ALL);
        m_pNextIcon->m_bVisible = true;
        break;
    case UPGRADE_CANT_AFFORD:
        m_pButton->SetColour(g_UIRedText, SPRITE_CORNER_ALL);
        m_pButton->SetDisabled(true);
        m_pNextName->SetText("CAN'T\nAFFORD");
        m_pNextName->SetColour(g_UIRedText, 0);
        m_pNextName->m_bVisible = true;
        showPrice(g_UIRedText);
        m_pNextIcon->SetAlphaf(1.0f, SPRITE_CORNER_ALL);
        m_pNextIcon->m_bVisible = true;
        break;
    case UPGRADE_PATH_CLOSED:
        m_pButton->SetColour(g_UIRedText, SPRITE_CORNER_ALL);
        m_pButton->SetDisabled(true);
        hideNext();
        m_pNextIcon->m_bVisible = false;
        SetStateText("UPGRADE\nPATH\nCLOSED");
        break;
    case UPGRADE_LOCKED:
        m_pButton->SetColour(g_UIRedText, SPRITE_CORNER_ALL);
        m_pButton->SetDisabled(true);
        hideNext();
        m_pNextIcon->SetAlphaf(0.4f, SPRITE_CORNER_ALL);
        m_pNextIcon->m_bVisible = true;
        SetStateText("LOCKED");
        break;
    case UPGRADE_XP_TO_UNLOCK:
        m_pButton->SetColour(g_UIRedText, SPRITE_CORNER_ALL);
        m_pButton->SetDisabled(true);
        hideNext();
        m_pNextIcon->SetAlphaf(0.4f, SPRITE_CORNER_ALL);
        SetStateText("XP TO\nUNLOCK");
        m_pExperienceBar->m_bVisible = true;
        m_pExperienceBar->SetFill(factory != nullptr ? factory->GetUpgradeProgress(m_pTower, info, m_Path) : 0.0f);
        break;
    case UPGRADE_MAX:
        m_pButton->SetColour(kPathWidgetGreyMaxed, SPRITE_CORNER_ALL);
        m_pButton->SetDisabled(true);
        hideNext();
        m_pNextIcon->m_bVisible = false;
        SetStateText("MAX\nUPGRADES");
        break;
    default:
        break;
    }
    if (state == UPGRADE_PATH_CLOSED || state == UPGRADE_LOCKED || state == UPGRADE_XP_TO_UNLOCK ||
        state == UPGRADE_MAX)
        m_pStateText->SetColour(kPathWidgetWhite, 0);

    // Last: a tower that is not upgraded from the menu never names its next tier.
    if (info != nullptr && info->prototype != nullptr && !info->prototype->m_bCanUpgradeInMenu)
        m_pNextName->m_bVisible = false;
}

void CTowerUpgradeButtons_Tablet::SetCost(unsigned int price)
{
    m_pCostText->SetText("$" + std::to_string(price));
}

void CTowerUpgradeButtons_Tablet::SetStateText(const std::string& text)
{
    m_pStateText->SetScale(0.65f, 0.65f);
    m_pStateText->SetWrap(m_pButton->GetW() / 0.65f, true);
    m_pStateText->SetText(text);
}

void CTowerUpgradeButtons_Tablet::SetUpgradeName(const std::string& name)
{
    m_pNextName->SetText(name);
}

unsigned int CTowerUpgradeButtons_Tablet::CalculateUpgradeCost(CBaseTower* tower, STowerInfo* info,
                                                               unsigned int path) const
{
    return PriceOfNextTier(m_pGamePointers, tower, info, path);
}

void CTowerUpgradeButtons_Tablet::Input(const SGameTime& time)
{
    m_pButton->Input(time);
}

void CTowerUpgradeButtons_Tablet::Process(const SGameTime& time)
{
    m_pButton->CSprite::Process(time);
}

void CTowerUpgradeButtons_Tablet::Draw(bool drawChildren)
{
    UpdateTransform(false);
    CBasePositionableObject::Draw(drawChildren);
}

bool CTowerUpgradeButtons_Tablet::ActOnKeyPress(unsigned int key)
{
    return m_pButton->ActOnKeyPress(key);
}
