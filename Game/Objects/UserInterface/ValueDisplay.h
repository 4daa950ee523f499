#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Framework/NewFramework/Graphics/Objects/BasePositionableObject.h"
#include "Framework/NewFramework/Graphics/Objects/RenderableTextureObject.h"
#include "Framework/NewFramework/Math/Types/RGBA.h"

class CFont;
class CGameSystemPointers;
class CSprite;
class CTextObject;
struct SSpriteInfo;

// A number with an icon beside it: energy, medallions, points, clan keys and chest levels, timers,
// multipliers and plain counts. It formats a signed 64-bit value, picks its icon, text colour and
// spacing from a display type, lays icon and text out against an alignment, and can count from the
// shown value to a target with a tween of the shared table. Main thread only.
//
// Its nodes: a root under the display; under the root a background, a centre and a foreground
// node; under the centre the icon and the text. So the background draws first, then the icon, the
// text and the foreground.
class CValueDisplay : public CBasePositionableObject
{
public:
    // What the display shows and how. Callers store these numbers, so they never change.
    enum eValueDisplayType : int32_t
    {
        VALUE_DISPLAY_POINTS = 0,
        VALUE_DISPLAY_MEDALLIONS = 1,
        VALUE_DISPLAY_MEDALLIONS_WHITE = 2,
        VALUE_DISPLAY_MEDALLIONS_WHITE_TIGHT = 3,
        VALUE_DISPLAY_ENERGY = 4,
        VALUE_DISPLAY_ENERGY_WHITE = 5,
        VALUE_DISPLAY_ENERGY_HUD = 6,
        VALUE_DISPLAY_MULTIPLIER = 7, // red when zero
        VALUE_DISPLAY_MULTIPLIER_WHITE = 8,
        VALUE_DISPLAY_DURATION_FULL = 9, // up to three short units
        VALUE_DISPLAY_DURATION = 10,     // the largest unit
        VALUE_DISPLAY_CLAN_KEYS = 11,
        VALUE_DISPLAY_CHEST_LEVEL = 12, // the icon alone
        VALUE_DISPLAY_GROUPED = 13,
        VALUE_DISPLAY_HUNDREDTHS = 14,
        VALUE_DISPLAY_OPEN_TOURNAMENT = 15,
        VALUE_DISPLAY_GROUPED_GREEN = 16,
        VALUE_DISPLAY_GROUPED_CYAN = 17,
        VALUE_DISPLAY_GROUPED_WHITE = 18,
        VALUE_DISPLAY_PLAIN = 19 // and every number above
    };

    // An empty font takes "vudadure_24_black_stroke" from the font manager. The pointers are not
    // owned and must outlive the display.
    CValueDisplay(long long value, std::shared_ptr<CFont> font, CGameSystemPointers* pointers,
                  SPRITE_ALIGNMENT rootAlignX, SPRITE_ALIGNMENT textAlignment, eValueDisplayType type,
                  std::string prefix, std::string postfix, bool allowNegative);
    // Deletes the node tree with the icon and the text.
    ~CValueDisplay() override;

    // --- Set-up ---
    // Icon, text colour, gap and grouping of the type; refreshes the text. A type whose icon cell
    // is not found shows no icon.
    void SetType(eValueDisplayType type, CGameSystemPointers* pointers);
    void SetPrefixString(std::string prefix, bool refresh);
    void SetPostString(std::string postfix, bool refresh);
    void SetUseDigitalGrouping(bool grouping, bool refresh);
    // With show set, a value of 0 shows the text in place of the number.
    void SetStringIfZero(bool show, std::string text, bool refresh);
    void SetTextColour(CRGBA colour);
    void UpdateRootAlignmentX(SPRITE_ALIGNMENT alignment);

    // A new sprite of the cell at the position, centred horizontally, behind the icon and text.
    void AddBackgroundSprite(SSpriteInfo* cell, CVec2 position);
    // The same in front of them.
    void AddForegroundSprite(SSpriteInfo* cell, CVec2 position);

    // --- Value and counting ---
    // Shows the value at once and ends any counting.
    void SetValue(long long value);
    // Counts from the shown value to the target over the duration with a quadratic ease. Unless
    // started now, counting waits for StartTargetTransition or for the delay to run out in Process.
    void SetTargetValue(long long target, bool startNow, float duration, float delay);
    // 0 starts the count at once; another delay is waited out by Process.
    void StartTargetTransition(float delay);
    long long GetValue() const { return m_llCurrentValue; }
    long long GetTargetValue() const { return m_llTargetValue; }

    // --- Refreshing ---
    // Formats the current value into the text, colours it and lays the display out again.
    void UpdateValueDisplay();
    // Places icon and text against the alignments, in whole points.
    void UpdatePosition();

    // --- Look ---
    // Icon and text both.
    virtual void SetAlphaf(float alpha, eSpriteCorner corner);
    void SetAlpha(float alpha);
    using CBasePositionableObject::SetScale;
    // Icon and text both; the gap and icon offset follow the icon's scale.
    virtual void SetScale(float scale);
    void SetScaleIcon(float scale);
    void SetScaleText(float scale);

    // --- Queries ---
    // Icon width plus text width (the gap is not counted).
    float GetW() const override;
    // The taller of icon and text.
    float GetH() const override;
    CVec2 GetWH() const override;

    CSprite* GetIcon() const { return m_pIcon; }
    CTextObject* GetText() const { return m_pText; }
    eValueDisplayType GetType() const { return m_eType; }

    // --- Per frame and tree ---
    // Waits out a start delay, then follows the counting tween.
    void Process(const SGameTime& time) override;
    // Deletes what others attached to the display; its own nodes stay until it is deleted, so an
    // owner's DeleteChildren followed by deleting the display frees each node once.
    void DeleteChildren() override;

    // Abbreviations have no setters; callers write them directly. Values of at least a million
    // (a thousand) that are whole millions (thousands) show as "3M" ("25k"); others show with this
    // many decimals when it is positive, or unabbreviated.
    bool m_bAbbreviateThousands = false;
    bool m_bAbbreviateMillions = false;
    int32_t m_iDecimals = -1;

private:
    // The number as text, before the zero text, prefix and postfix.
    std::string FormatValue(long long value) const;
    // The icon cell of the type for the current value; empty for types without an icon.
    void IconCellOfType(std::string& sheet, std::string& cell, CVec2& position) const;
    // Makes or re-skins the icon, or deletes it when the cell is empty or not found.
    void ApplyIcon(CGameSystemPointers* pointers, const std::string& sheet, const std::string& cell,
                   const CVec2& position, const CVec2& scale);
    void DeleteIcon();
    void AddSprite(CBasePositionableObject* layer, SSpriteInfo* cell, CVec2 position);

    std::unique_ptr<CBasePositionableObject> m_pRoot; // owns the whole tree below it
    CBasePositionableObject* m_pCentre = nullptr;
    CBasePositionableObject* m_pBackground = nullptr;
    CBasePositionableObject* m_pForeground = nullptr;
    CSprite* m_pIcon = nullptr;     // in the tree; null for types without an icon
    CTextObject* m_pText = nullptr; // in the tree
    std::shared_ptr<CFont> m_pFont;
    CGameSystemPointers* m_pPointers;
    long long m_llCurrentValue;
    long long m_llStartValue;
    long long m_llTargetValue;
    float m_fIconOffset = 0.0f; // icon width + gap when the icon pushes the text
    float m_fTextY = 0.0f;
    float m_fGap = 4.0f;
    float m_fIconScale = 1.0f;
    float m_fTextScale = 1.0f;
    int32_t m_iTweenId = -1;
    float m_fStartDelay = -1.0f;
    SPRITE_ALIGNMENT m_eTextAlignment;
    SPRITE_ALIGNMENT m_eRootAlignmentX;
    std::string m_sPrefix;
    std::string m_sPostfix;
    eValueDisplayType m_eType;
    bool m_bDigitGrouping = false;
    bool m_bShowZeroString = false;
    bool m_bCentredIcon = false;
    std::string m_sZeroString;
    CRGBA m_TextColour;
    bool m_bAllowNegative;
};
