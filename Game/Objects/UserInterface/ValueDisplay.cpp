#include "Game/Objects/UserInterface/ValueDisplay.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdlib>
#include <utility>

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Graphics/Fonts/Font.h"
#include "Framework/NewFramework/Graphics/Fonts/FontManager.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Loc/Loc.h"
#include "Framework/NewFramework/Math/Maths.h"
#include "Framework/NewFramework/Math/Transitions/Transitions.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"
#include "Framework/NewFramework/Loc/LocText.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Application/GlobalGameValues.h"

namespace
{
const char* const kDefaultFont = "vudadure_24_black_stroke";
// These two fonts sit low in their line, so their text is raised to meet the icon.
const char* const kRaisedFonts[] = {"vudadure_30_grey_stroke", "vudadure_30_yellow_grey_stroke"};
constexpr float kRaisedTextY = -5.0f;

// The localised text that separates digit groups.
constexpr uint32_t kDigitGroupSeparatorText = 2;

const std::array<const char*, 12> kChestLevelCells = {
    "clans_chest_level_icon_no_chest",      "clans_chest_level_icon_stone",
    "clans_chest_level_icon_wood",          "clans_chest_level_icon_bronze",
    "clans_chest_level_icon_bronze_silver", "clans_chest_level_icon_silver",
    "clans_chest_level_icon_silver_gold",   "clans_chest_level_icon_gold",
    "clans_chest_level_icon_diamond",       "clans_chest_level_icon_ruby",
    "clans_chest_level_icon_black_diamond", "clans_chest_level_icon_black_diamond_ruby"};
const char* const kChestLevelUnknownCell = "clans_chest_level_icon";

using VD = CValueDisplay;

// Colours of the types whose text has no shared colour of the game.
constexpr CRGBA kClanKeysGrey(212, 212, 212, 255);
constexpr CRGBA kGroupedGreen(115, 255, 1, 255);
constexpr CRGBA kGroupedCyan(125, 250, 240, 255);

// What each display type looks like and how it writes its number; a type not listed looks like
// the plain one.
struct SValueDisplayRow
{
    enum eFormat
    {
        FORMAT_NUMBER,
        FORMAT_HUNDREDTHS,    // "12.34" for 1234
        FORMAT_DURATION_FULL, // up to three short units
        FORMAT_DURATION       // the largest unit
    };

    VD::eValueDisplayType type = VD::VALUE_DISPLAY_PLAIN;
    const char* sheet = nullptr; // null: no icon
    const char* cell = nullptr;
    CVec2 iconPosition = CVec2(4.0f, 0.0f);
    const CRGBA* textColour = nullptr; // null: the game's white text
    float gap = 4.0f;                  // between icon and text, before the icon's scale
    float iconScale = 1.0f;
    bool digitGrouping = false;
    bool centredIcon = false;           // the icon alone, centred; the text is hidden
    bool cellByChestLevel = false;      // the cell is the chest level's, from the value
    bool iconXOnlyWithLeftText = false; // the icon's x is 0 unless the text is left-aligned
    bool multiplierPrefix = false;      // "x" in front unless a prefix is set
    bool redWhenZero = false;           // white text, red at 0
    bool noTextFallback = false;        // the text does not fall back to another font
    eFormat format = FORMAT_NUMBER;
};

const SValueDisplayRow kValueDisplayRows[] = {
    {.type = VD::VALUE_DISPLAY_POINTS, .sheet = "lobby_screen", .cell = "points_icon", .textColour = &g_MoneyTextGreen},
    {.type = VD::VALUE_DISPLAY_MEDALLIONS,
     .sheet = "lobby_screen",
     .cell = "medallion_icon_small",
     .textColour = &g_TokenTextOrange,
     .digitGrouping = true},
    {.type = VD::VALUE_DISPLAY_MEDALLIONS_WHITE,
     .sheet = "lobby_screen",
     .cell = "medallion_icon_small",
     .digitGrouping = true},
    {.type = VD::VALUE_DISPLAY_MEDALLIONS_WHITE_TIGHT,
     .sheet = "lobby_screen",
     .cell = "medallion_icon_small",
     .iconPosition = CVec2(2.0f, 0.0f),
     .gap = 1.0f,
     .digitGrouping = true},
    {.type = VD::VALUE_DISPLAY_ENERGY,
     .sheet = "lobby_screen",
     .cell = "energy_icon",
     .iconPosition = CVec2(2.0f, 2.0f),
     .textColour = &g_EnergyTextBlue,
     .gap = 1.0f,
     .iconXOnlyWithLeftText = true},
    {.type = VD::VALUE_DISPLAY_ENERGY_WHITE,
     .sheet = "lobby_screen",
     .cell = "energy_icon",
     .iconPosition = CVec2(2.0f, 2.0f),
     .gap = 1.0f,
     .iconXOnlyWithLeftText = true},
    {.type = VD::VALUE_DISPLAY_ENERGY_HUD,
     .sheet = "in_game_hud",
     .cell = "energy_icon",
     .iconPosition = CVec2(2.0f, 2.0f),
     .gap = 1.0f,
     .iconXOnlyWithLeftText = true},
    {.type = VD::VALUE_DISPLAY_MULTIPLIER, .multiplierPrefix = true, .redWhenZero = true},
    {.type = VD::VALUE_DISPLAY_MULTIPLIER_WHITE, .multiplierPrefix = true},
    {.type = VD::VALUE_DISPLAY_DURATION_FULL,
     .sheet = "lobby_screen",
     .cell = "lobby_stopwatch",
     .iconPosition = CVec2(-7.0f, -3.0f),
     .format = SValueDisplayRow::FORMAT_DURATION_FULL},
    {.type = VD::VALUE_DISPLAY_DURATION,
     .sheet = "lobby_screen",
     .cell = "lobby_stopwatch",
     .format = SValueDisplayRow::FORMAT_DURATION},
    {.type = VD::VALUE_DISPLAY_CLAN_KEYS,
     .sheet = "clans_sheet",
     .cell = "clans_key_icon",
     .textColour = &kClanKeysGrey},
    {.type = VD::VALUE_DISPLAY_CHEST_LEVEL,
     .sheet = "clans_sheet",
     .iconPosition = CVec2(0.0f, 0.0f),
     .centredIcon = true,
     .cellByChestLevel = true},
    {.type = VD::VALUE_DISPLAY_GROUPED, .digitGrouping = true},
    {.type = VD::VALUE_DISPLAY_HUNDREDTHS, .noTextFallback = true, .format = SValueDisplayRow::FORMAT_HUNDREDTHS},
    {.type = VD::VALUE_DISPLAY_OPEN_TOURNAMENT,
     .sheet = "shared_sheet",
     .cell = "br_open_icon_small",
     .iconScale = 0.8f,
     .digitGrouping = true},
    {.type = VD::VALUE_DISPLAY_GROUPED_GREEN, .textColour = &kGroupedGreen, .digitGrouping = true},
    {.type = VD::VALUE_DISPLAY_GROUPED_CYAN, .textColour = &kGroupedCyan, .digitGrouping = true},
    {.type = VD::VALUE_DISPLAY_GROUPED_WHITE, .digitGrouping = true},
    {.type = VD::VALUE_DISPLAY_PLAIN},
};

const SValueDisplayRow& RowOfType(VD::eValueDisplayType type)
{
    for (const SValueDisplayRow& row : kValueDisplayRows)
    {
        if (row.type == type)
            return row;
    }
    static const SValueDisplayRow plain;
    return plain;
}

// Truncates toward zero, holding values a float rounds beyond the 64-bit range at its ends.
long long TruncateToInt64(float value)
{
    if (value >= 9.2233720368547758e18f)
        return LLONG_MAX;
    if (value <= -9.2233720368547758e18f)
        return LLONG_MIN;
    return static_cast<long long>(value);
}

int ClampToInt(long long value)
{
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

// "12.34" for 1234 and "0.05" for 5. A negative value keeps its sign in front, which the plain
// split into quotient and last two digits would lose (-50 would read "0.50").
std::string FormatHundredths(long long value)
{
    const unsigned long long magnitude =
        value < 0 ? 0ULL - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
    const std::string digits = StringHelper::Format("%02llu", magnitude % 100);
    return StringHelper::Format("%s%01llu.%s", value < 0 ? "-" : "", magnitude / 100, digits.c_str());
}

// The value over the unit with the unit's letter: whole units plainly, others with the decimals
// when there are any; empty when the value is below the unit or the rule gives nothing.
std::string Abbreviate(long long value, long long unit, const char* letter, int32_t decimals)
{
    if (value < unit)
        return "";
    if (value % unit == 0)
        return StringHelper::Format("%lli%s", value / unit, letter);
    if (decimals > 0)
    {
        const float units = static_cast<float>(value) / static_cast<float>(unit);
        return StringHelper::Format("%.*f%s", decimals, static_cast<double>(units), letter);
    }
    return "";
}
} // namespace

CValueDisplay::CValueDisplay(long long value, std::shared_ptr<CFont> font, CGameSystemPointers* pointers,
                             SPRITE_ALIGNMENT rootAlignX, SPRITE_ALIGNMENT textAlignment, eValueDisplayType type,
                             std::string prefix, std::string postfix, bool allowNegative)
    : m_pRoot(std::make_unique<CBasePositionableObject>()), m_pFont(std::move(font)), m_pPointers(pointers),
      m_llCurrentValue(value), m_llStartValue(value), m_llTargetValue(value), m_eTextAlignment(textAlignment),
      m_eRootAlignmentX(rootAlignX), m_sPrefix(std::move(prefix)), m_sPostfix(std::move(postfix)), m_eType(type),
      m_bAllowNegative(allowNegative)
{
    AddChild(m_pRoot.get());
    m_pBackground = m_pRoot->AddChild(std::make_unique<CBasePositionableObject>());
    m_pCentre = m_pRoot->AddChild(std::make_unique<CBasePositionableObject>());
    m_pForeground = m_pRoot->AddChild(std::make_unique<CBasePositionableObject>());

    if (!m_pFont && m_pPointers && m_pPointers->m_pFontManager)
        m_pFont = m_pPointers->m_pFontManager->GetFont(kDefaultFont);
    if (m_pFont &&
        std::find(std::begin(kRaisedFonts), std::end(kRaisedFonts), m_pFont->GetName()) != std::end(kRaisedFonts))
        m_fTextY = kRaisedTextY;

    m_pText = m_pCentre->AddChild(std::make_unique<CTextObject>(m_pFont, ""));

    SetType(type, m_pPointers);
}

CValueDisplay::~CValueDisplay()
{
    m_pRoot->DeleteChildren();
}

void CValueDisplay::DeleteChildren()
{
    RemoveChild(m_pRoot.get());
    CBasePositionableObject::DeleteChildren();
    AddChild(m_pRoot.get());
}

// --- Set-up ---

void CValueDisplay::SetType(eValueDisplayType type, CGameSystemPointers* pointers)
{
    // Take the type's text colour, gap, grouping and icon placement.
    m_eType = type;
    const SValueDisplayRow& row = RowOfType(type);
    m_TextColour = row.textColour ? *row.textColour : g_UIWhiteText;
    m_fIconOffset = 0.0f;
    m_fGap = row.gap;
    m_bDigitGrouping = row.digitGrouping;
    // Only the chest icon is centred over a hidden text; a display switched away from it shows its
    // number again.
    m_bCentredIcon = row.centredIcon;
    m_pText->m_bVisible = !row.centredIcon;
    if (row.multiplierPrefix && m_sPrefix.empty())
        m_sPrefix = "x";
    if (row.noTextFallback)
        m_pText->SetUseFallback(false);

    // Make, re-skin or drop the icon.
    std::string sheet;
    std::string cell;
    CVec2 position;
    IconCellOfType(sheet, cell, position);
    ApplyIcon(pointers ? pointers : m_pPointers, sheet, cell, position, CVec2(row.iconScale, row.iconScale));

    // Colour the text and show the value.
    m_pText->SetColour(m_TextColour, 0);
    UpdateValueDisplay();
}

void CValueDisplay::IconCellOfType(std::string& sheet, std::string& cell, CVec2& position) const
{
    const SValueDisplayRow& row = RowOfType(m_eType);
    position = row.iconPosition;
    if (row.iconXOnlyWithLeftText && m_eTextAlignment != SPRITE_ALIGNMENT_LEFT)
        position.x = 0.0f;
    if (!row.sheet)
        return;
    sheet = row.sheet;
    if (!row.cellByChestLevel)
        cell = row.cell;
    else if (m_llCurrentValue >= 0 && m_llCurrentValue < static_cast<long long>(kChestLevelCells.size()))
        cell = kChestLevelCells[static_cast<size_t>(m_llCurrentValue)];
    else
        cell = kChestLevelUnknownCell;
}

void CValueDisplay::ApplyIcon(CGameSystemPointers* pointers, const std::string& sheet, const std::string& cell,
                              const CVec2& position, const CVec2& scale)
{
    SSpriteInfo* info = nullptr;
    if (!cell.empty())
    {
        if (pointers && pointers->m_pTextureManager)
            info = pointers->m_pTextureManager->GetSpriteInfoPtr(sheet, cell);
        else
            LOG_ERROR("No texture manager to find the value display's icon '%s' in '%s'.", cell.c_str(), sheet.c_str());
    }
    if (!info)
    {
        DeleteIcon();
        m_fGap = 0.0f;
        return;
    }

    if (m_pIcon)
    {
        m_pIcon->SetTexture(info, false);
    }
    else
    {
        m_pIcon = m_pCentre->AddChild(std::make_unique<CSprite>(position, info, false));
        m_pIcon->SetAlignmentXY(m_bCentredIcon ? SPRITE_ALIGNMENT_CENTRE : SPRITE_ALIGNMENT_LEFT,
                                SPRITE_ALIGNMENT_CENTRE);
        m_pIcon->SetScale(scale);
    }
    m_fIconOffset = m_bCentredIcon ? 0.0f : m_pIcon->GetW() + m_fGap;
}

void CValueDisplay::DeleteIcon()
{
    // The sprite takes itself out of the centre node's children when deleted.
    delete m_pIcon;
    m_pIcon = nullptr;
}

void CValueDisplay::SetPrefixString(std::string prefix, bool refresh)
{
    m_sPrefix = std::move(prefix);
    if (refresh)
        UpdateValueDisplay();
}

void CValueDisplay::SetPostString(std::string postfix, bool refresh)
{
    m_sPostfix = std::move(postfix);
    if (refresh)
        UpdateValueDisplay();
}

void CValueDisplay::SetUseDigitalGrouping(bool grouping, bool refresh)
{
    m_bDigitGrouping = grouping;
    if (refresh)
        UpdateValueDisplay();
}

void CValueDisplay::SetStringIfZero(bool show, std::string text, bool refresh)
{
    m_bShowZeroString = show;
    m_sZeroString = std::move(text);
    if (refresh)
        UpdateValueDisplay();
}

void CValueDisplay::SetTextColour(CRGBA colour)
{
    m_TextColour = colour;
    UpdateValueDisplay();
}

void CValueDisplay::UpdateRootAlignmentX(SPRITE_ALIGNMENT alignment)
{
    m_eRootAlignmentX = alignment;
    UpdatePosition();
}

void CValueDisplay::AddBackgroundSprite(SSpriteInfo* cell, CVec2 position)
{
    AddSprite(m_pBackground, cell, position);
}

void CValueDisplay::AddForegroundSprite(SSpriteInfo* cell, CVec2 position)
{
    AddSprite(m_pForeground, cell, position);
}

void CValueDisplay::AddSprite(CBasePositionableObject* layer, SSpriteInfo* cell, CVec2 position)
{
    auto* sprite = layer->AddChild(std::make_unique<CSprite>(position, cell, false));
    sprite->SetAlignmentX(SPRITE_ALIGNMENT_CENTRE);
}

// --- Value and counting ---

void CValueDisplay::SetValue(long long value)
{
    m_llCurrentValue = value;
    m_llTargetValue = value;
    UpdateValueDisplay();
}

void CValueDisplay::SetTargetValue(long long target, bool startNow, float duration, float delay)
{
    m_fStartDelay = delay;
    m_llStartValue = m_llCurrentValue;
    CTransitions* tweens = m_pPointers ? m_pPointers->m_pTransitions : nullptr;
    m_iTweenId =
        tweens ? tweens->CreateTransition(0.0f, 1.0f, TRANSITION_STEP_TIME, duration, TRANSITION_QUAD_IN_OUT, 0, true)
               : -1;
    m_llTargetValue = target;
    if (!startNow && tweens)
        tweens->Pause(m_iTweenId);
    UpdateValueDisplay();
}

void CValueDisplay::StartTargetTransition(float delay)
{
    if (delay != 0.0f)
    {
        m_fStartDelay = delay;
        return;
    }
    if (m_pPointers && m_pPointers->m_pTransitions)
        m_pPointers->m_pTransitions->Resume(m_iTweenId);
}

void CValueDisplay::Process(const SGameTime& time)
{
    if (m_llCurrentValue == m_llTargetValue)
        return;

    CTransitions* tweens = m_pPointers ? m_pPointers->m_pTransitions : nullptr;
    // Without its tween (no table, or the table was full) a count could never finish; the target
    // is shown instead.
    if (!tweens || !tweens->GetTransition(m_iTweenId))
    {
        m_llCurrentValue = m_llTargetValue;
        UpdateValueDisplay();
        return;
    }

    if (tweens->IsPaused(m_iTweenId))
    {
        if (m_fStartDelay > 0.0f)
        {
            m_fStartDelay -= time.fDeltaTime;
            if (m_fStartDelay <= 0.0f)
                tweens->Resume(m_iTweenId);
        }
        return;
    }

    const float t = tweens->GetCurrentValue(m_iTweenId);
    m_llCurrentValue =
        TruncateToInt64(MATHS::lerp(static_cast<float>(m_llStartValue), static_cast<float>(m_llTargetValue), t));
    // Single precision loses the low digits of large values; the count still ends on the target.
    if (t >= 1.0f || tweens->IsEnded(m_iTweenId))
        m_llCurrentValue = m_llTargetValue;
    UpdateValueDisplay();
}

// --- Refreshing ---

std::string CValueDisplay::FormatValue(long long value) const
{
    // Hidden negatives show as a bare dash whatever the type.
    if (value < 0 && !m_bAllowNegative)
        return "-";
    std::string text = StringHelper::Format("%lli", value);

    // Hundredths show two decimals.
    const SValueDisplayRow& row = RowOfType(m_eType);
    if (row.format == SValueDisplayRow::FORMAT_HUNDREDTHS)
        text = FormatHundredths(value);

    // Abbreviate millions, then thousands, when asked.
    std::string abbreviated;
    if (m_bAbbreviateMillions)
        abbreviated = Abbreviate(value, 1000000, "M", m_iDecimals);
    if (abbreviated.empty() && m_bAbbreviateThousands)
        abbreviated = Abbreviate(value, 1000, "k", m_iDecimals);
    if (!abbreviated.empty())
        text = abbreviated;

    // Group the digits of an unabbreviated number.
    if (abbreviated.empty() && m_bDigitGrouping)
    {
        const std::string separator = LocText(m_pPointers ? m_pPointers->m_pLoc : nullptr, kDigitGroupSeparatorText);
        text = StringHelper::AddDigitGrouping(text, separator);
    }

    // Durations replace all of it with the localised units.
    if (m_pPointers && m_pPointers->m_pLoc)
    {
        if (row.format == SValueDisplayRow::FORMAT_DURATION_FULL)
            text = m_pPointers->m_pLoc->GetDurationDisplayFull(ClampToInt(value), true, 3);
        else if (row.format == SValueDisplayRow::FORMAT_DURATION)
            text = m_pPointers->m_pLoc->GetDurationDisplay(ClampToInt(value), false);
    }
    return text;
}

void CValueDisplay::UpdateValueDisplay()
{
    // Format the value.
    const long long value = m_llCurrentValue;
    const std::string text = FormatValue(value);

    // Add the prefix and postfix, or the zero text.
    const std::string shown = m_sPrefix + (value == 0 && m_bShowZeroString ? m_sZeroString : text) + m_sPostfix;

    // Show and colour the text, then lay the display out.
    m_pText->SetText(shown);
    // A multiplier's colour only says whether it is zero, so a colour set on the display is ignored.
    if (RowOfType(m_eType).redWhenZero)
        m_pText->SetColour(value == 0 ? g_UIRedText : g_UIWhiteText, 0);
    else
        m_pText->SetColour(m_TextColour, 0);
    // Re-attaching puts the text after the icon, so it draws over it.
    m_pCentre->AddChild(m_pText);
    UpdatePosition();
}

void CValueDisplay::UpdatePosition()
{
    // The gap, icon offset and text width at the icon's scale.
    const int gap = static_cast<int>(m_fGap * m_fIconScale);
    const int offset = static_cast<int>(m_fIconOffset * m_fIconScale);
    m_pText->RefreshVertices();
    const int textWidth = static_cast<int>(m_pText->GetW());

    // The whole width.
    const int width = m_pIcon ? static_cast<int>(static_cast<float>(textWidth + gap) + m_pIcon->GetW()) : textWidth;

    // The node itself is left-aligned.
    CBasePositionableObject::SetAlignmentX(SPRITE_ALIGNMENT_LEFT);

    // A centred display starts half its width to the left.
    int x0 = m_eRootAlignmentX == SPRITE_ALIGNMENT_CENTRE && !m_bCentredIcon ? -(width / 2) : 0;

    // Place icon and text by the text's alignment.
    const float offsetX = static_cast<float>(offset);
    if (m_pIcon)
    {
        if (m_eTextAlignment == SPRITE_ALIGNMENT_LEFT)
        {
            m_pText->SetAlignmentXY(SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_CENTRE);
            m_pText->SetXY(offsetX, m_fTextY);
            m_pIcon->SetX(0.0f);
            if (m_eRootAlignmentX == SPRITE_ALIGNMENT_RIGHT)
                x0 -= width;
        }
        else if (m_eTextAlignment == SPRITE_ALIGNMENT_RIGHT)
        {
            m_pText->SetAlignmentXY(SPRITE_ALIGNMENT_RIGHT, SPRITE_ALIGNMENT_CENTRE);
            m_pText->SetXY(-offsetX, m_fTextY);
            m_pIcon->SetX(static_cast<float>(gap - offset));
        }
        else
        {
            m_pText->SetXY(0.0f, m_fTextY);
        }
    }
    else
    {
        m_pText->SetAlignmentX(m_eRootAlignmentX);
        m_pText->SetXY(-offsetX, m_fTextY);
        x0 = 0;
    }

    // Move the centre and foreground to the start.
    m_pCentre->SetX(static_cast<float>(x0));
    m_pForeground->SetX(static_cast<float>(x0));
}

// --- Look ---

void CValueDisplay::SetAlphaf(float alpha, eSpriteCorner corner)
{
    if (m_pIcon)
        m_pIcon->SetAlpha(static_cast<unsigned char>(static_cast<int>(alpha * 255.0f)), corner);
    m_pText->SetAlpha(alpha);
}

void CValueDisplay::SetAlpha(float alpha)
{
    if (m_pIcon)
        m_pIcon->SetAlphaf(alpha, SPRITE_CORNER_ALL);
    m_pText->SetAlpha(alpha);
}

void CValueDisplay::SetScale(float scale)
{
    m_fIconScale = scale;
    m_fTextScale = scale;
    if (m_pIcon)
        m_pIcon->SetScale(scale, scale);
    m_pText->SetScale(scale, scale);
    UpdatePosition();
}

void CValueDisplay::SetScaleIcon(float scale)
{
    m_fIconScale = scale;
    if (m_pIcon)
        m_pIcon->SetScale(scale, scale);
    UpdatePosition();
}

void CValueDisplay::SetScaleText(float scale)
{
    m_fTextScale = scale;
    m_pText->SetScale(scale, scale);
    UpdatePosition();
}

// --- Queries ---

float CValueDisplay::GetW() const
{
    return (m_pIcon ? m_pIcon->GetW() : 0.0f) + m_pText->GetW();
}

float CValueDisplay::GetH() const
{
    return std::max(m_pIcon ? m_pIcon->GetH() : 0.0f, m_pText->GetH());
}

CVec2 CValueDisplay::GetWH() const
{
    return CVec2(GetW(), GetH());
}
