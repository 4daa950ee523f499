#include "Game/Objects/UserInterface/TowerUpgradeButtons_Tablet.h"

#include <sstream>
#include <string>
#include <vector>

#include "Framework/NewFramework/Graphics/Objects/SpriteButton.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Graphics/Sprites/SpriteInfo.h"
#include "Game/Factories/TowerFactory.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Application/GlobalGameValues.h"
#include "Game/Objects/Towers/BaseTower.h"
#include "Game/Objects/UserInterface/FillBar.h"

namespace
{
const char* const kPathWidgetHudSheet = "in_game_hud";
const char* const kPathWidgetIconSheet = "upgrade_icons";
const char* const kPathWidgetPlaceholderIcon = "dart_razevi_longer_range_icon";
const CRGBA kPathWidgetGreyBox{175, 175, 175, 255};
const CRGBA kPathWidgetGreyMaxed{175, 175, 175, 175};
constexpr float kPathWidgetStateScale = 0.65f;
// The next tier's name hangs from this height on its button, at this scale when it has the room.
constexpr float kNextNameTop = 3.0f;
constexpr float kNextNameScale = 0.54f;

CSprite* PathWidgetMakeSprite(CBasePositionableObject* parent, const CVec2& position, const SSpriteInfo* frame,
                              SPRITE_ALIGNMENT ax, SPRITE_ALIGNMENT ay)
{
    auto* sprite = new CSprite(position, frame, false);
    sprite->SetAlignmentXY(ax, ay);
    sprite->SetParent(parent);
    return sprite;
}

// Wraps at the width on screen whatever the text's own scale.
void PathWidgetSetScaledWrap(CTextObject* text, float scale, float width)
{
    text->SetScale(scale, scale);
    text->SetWrap(width / scale, true);
}

// The words of a text, split at blanks and line breaks.
std::vector<std::string> PathWidgetWords(const std::string& text)
{
    std::vector<std::string> words;
    std::istringstream stream(text);
    for (std::string word; stream >> word;)
        words.push_back(word);
    return words;
}

// Whether the wrapped lines hold the label's words whole.
bool PathWidgetWrapsBetweenWords(const std::string& wrapped, const std::string& label)
{
    return PathWidgetWords(wrapped) == PathWidgetWords(label);
}

// Fits the text that is written to wrap at the width on screen between its words only, and (for a
// height above 0) to stand no higher than the height: from the scale given it shrinks until both hold.
void PathWidgetFitLabel(CTextObject* text, float scale, float width, float height)
{
    const std::string label = text->GetText();
    constexpr int kAttempts = 12;
    for (int attempt = 0; attempt < kAttempts; ++attempt, scale *= 0.9f)
    {
        PathWidgetSetScaledWrap(text, scale, width);
        if (!PathWidgetWrapsBetweenWords(text->GetWrappedText(), label))
            continue;
        if (height <= 0.0f)
            return;
        text->RefreshVertices();
        if (text->GetH() <= height)
            return;
    }
}

// Sets a label that wraps at the width on screen between its words only.
void PathWidgetSetLabel(CTextObject* text, float scale, float width, const std::string& label)
{
    text->SetText(label);
    PathWidgetFitLabel(text, scale, width, 0.0f);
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
    : CTowerUpgradePathWidget(pointers, ownerValue, path)
{
    const SSpriteInfo* boxFrame = Frame(kPathWidgetHudSheet, "upgrade_box_greyscale");
    const SSpriteInfo* buttonFrame = Frame(kPathWidgetHudSheet, "upgrade_box_red_greyscale");
    const SSpriteInfo* placeholder = Frame(kPathWidgetIconSheet, kPathWidgetPlaceholderIcon);
    const float boxWidth = PathWidgetWidthOf(boxFrame);
    const float boxHeight = PathWidgetHeightOf(boxFrame);

    m_pCurrentBox = PathWidgetMakeSprite(this, CVec2(), boxFrame, SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_TOP);
    MakeButton(owner, CVec2(boxWidth, 0.0f), buttonFrame);
    const float buttonWidth = PathWidgetWidthOf(buttonFrame);

    m_pCurrentIcon = new CSprite(CVec2(25.0f, 26.0f), placeholder, false);
    m_pCurrentIcon->SetScale(0.9f, 0.9f);
    m_pCurrentIcon->SetParent(m_pCurrentBox);
    m_pNextIcon = new CSprite(CVec2(25.0f, 26.0f), placeholder, false);
    m_pNextIcon->SetScale(0.9f, 0.9f);
    m_pNextIcon->SetParent(m_pButton);

    const SSpriteInfo* barFrame = Frame(kPathWidgetHudSheet, "upgrade_path_bg");
    const SSpriteInfo* cellFrame = Frame(kPathWidgetHudSheet, "upgrade_path_green_cell");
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

    m_pExperienceBar = new CFillBar(pointers != nullptr ? pointers->m_pTextureManager : nullptr);
    m_pExperienceBar->SetXY(42.0f, 48.0f);
    m_pExperienceBar->SetParent(m_pButton);
    m_pExperienceBar->m_bVisible = false;

    std::shared_ptr<CFont> font = TextFont();
    m_pCostText = MakeText(m_pButton, font, m_pNextIcon->GetXY() + CVec2(0.0f, 10.0f), SPRITE_ALIGNMENT_CENTRE,
                           SPRITE_ALIGNMENT_TOP, "");
    m_pCurrentLabel = MakeText(m_pCurrentBox, font, CVec2(m_pCurrentIcon->GetX(), 3.0f), SPRITE_ALIGNMENT_CENTRE,
                               SPRITE_ALIGNMENT_TOP, "Current");
    PathWidgetSetScaledWrap(m_pCurrentLabel, 0.75f, boxWidth - 5.0f);
    m_pNextName = MakeText(m_pButton, font, CVec2(m_pNextIcon->GetX(), kNextNameTop), SPRITE_ALIGNMENT_CENTRE,
                           SPRITE_ALIGNMENT_TOP, "Next");
    PathWidgetSetScaledWrap(m_pNextName, kNextNameScale, buttonWidth - 5.0f);
    m_pStateText = MakeText(m_pButton, font, CVec2(m_pNextIcon->GetX(), 25.0f), SPRITE_ALIGNMENT_CENTRE,
                            SPRITE_ALIGNMENT_CENTRE, "State");
    m_pStateText->SetWrap(buttonWidth, true);
}

void CTowerUpgradeButtons_Tablet::ShowBoughtTier(unsigned int level)
{
    CTowerFactory* factory = m_pGamePointers != nullptr ? m_pGamePointers->m_pTowerFactory : nullptr;
    const float boxWidth = m_pCurrentBox->GetW();
    // 2. The last bought tier.
    if (level >= 1)
    {
        if (factory != nullptr)
            m_pCurrentIcon->SetTexture(factory->GetUpgradeIcon(m_pTower->m_TowerType, {m_Path, level - 1}), false);
        m_pCurrentIcon->m_bVisible = true;
        m_pCurrentBox->SetColour(g_UIGreenText, SPRITE_CORNER_ALL);
        PathWidgetSetLabel(m_pCurrentLabel, 0.75f, boxWidth - 5.0f, "BOUGHT");
        return;
    }
    // 3. None yet.
    m_pCurrentIcon->m_bVisible = false;
    m_pCurrentBox->SetColour(kPathWidgetGreyBox, SPRITE_CORNER_ALL);
    PathWidgetSetLabel(m_pCurrentLabel, 0.65f, boxWidth - 5.0f, "NOT UPGRADED");
}

void CTowerUpgradeButtons_Tablet::ShowButtonState(unsigned int state, bool enabled)
{
    if (state == UPGRADE_AVAILABLE)
        m_pButton->SetColour(g_UIGreenText, SPRITE_CORNER_ALL);
    else if (state == UPGRADE_MAX)
        m_pButton->SetColour(kPathWidgetGreyMaxed, SPRITE_CORNER_ALL);
    else
        m_pButton->SetColour(g_UIRedText, SPRITE_CORNER_ALL);
    m_pButton->SetDisabled(!enabled);
}

void CTowerUpgradeButtons_Tablet::ShowExperience(bool shown, float fill)
{
    m_pExperienceBar->m_bVisible = shown;
    if (shown)
        m_pExperienceBar->SetFill(fill);
}

void CTowerUpgradeButtons_Tablet::FitNextName()
{
    // A name of two words takes two lines, which at the name's own size ran down under the tier's
    // icon: the name keeps above the icon, a point clear of it.
    const float iconTop = m_pNextIcon->GetY() - m_pNextIcon->GetH() * 0.5f;
    PathWidgetFitLabel(m_pNextName, kNextNameScale, m_pButton->GetW() - 5.0f, iconTop - 1.0f - kNextNameTop);
}

void CTowerUpgradeButtons_Tablet::FitStateText()
{
    m_pStateText->SetScale(kPathWidgetStateScale, kPathWidgetStateScale);
    m_pStateText->SetWrap(m_pButton->GetW() / kPathWidgetStateScale, true);
}
