#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Framework/NewFramework/Math/Types/RGBA.h"

class CBaseFileIO;

// One font of a language's font list, as the font manager takes it.
struct SLocalisedFontInfo
{
    SLocalisedFontInfo(std::string name, std::string file, float scale, bool gray, bool reverseLineSplit, bool outline,
                       CRGBA outlineColour, float outlineThickness);

    std::string fontName; // the "id" attribute: the name screens ask for
    std::string file;     // the definition file, without folder or extension
    float scale = 1.0f;
    bool gray = false;
    bool reverseLineSplit = false;
    bool outline = false;
    CRGBA outlineColour{0, 0, 0, 255};
    float outlineThickness = 0.04f;
};

// One localised text.
struct SLocalisedText
{
    uint16_t number = 0; // the same text in every language
    std::string key;     // a four-character prefix and a name, as in "LOC_DATEDISPLAY"
    uint16_t l = 0;      // the "l" attribute; nothing depends on it
    std::string text;
};

// One registered language.
struct SLanguage
{
    std::string code; // the "lang" attribute
    std::string file; // the "file" attribute
    std::string name; // the display name
    std::string path; // "Assets/Loc/" + file + ".xml"
    std::vector<SLocalisedFontInfo> fonts;
    bool loaded = false;
    // The number map owns the texts; the key map points at the same records.
    std::map<uint16_t, std::unique_ptr<SLocalisedText>> textsByNumber;
    std::map<std::string, SLocalisedText*, std::less<>> textsByKey;
};

// Localised texts by key and by number in the current language. A language is loaded over a copy
// of the fallback language "en", so a text a translation lacks shows in English under the same
// number. Main thread only.
class CLoc
{
public:
    // Reads "Assets/Loc/Languages.xml", loads and selects "en" and makes it the fallback.
    explicit CLoc(CBaseFileIO* fileIO);
    virtual ~CLoc();
    CLoc(const CLoc&) = delete;
    CLoc& operator=(const CLoc&) = delete;

    // Languages. In every operation that takes a language, null means the current one.
    // Registers the languages listed in the folder's "Languages.xml"; false when it cannot be read.
    bool AddLanguages(const std::string& folder);
    // Registers one language unless its file is missing or it repeats a file or a code.
    bool AddLanguage(std::unique_ptr<SLanguage> language);
    // The registered language for a code such as "en" or "pt_BR" (see the .cpp for the matching).
    SLanguage* GetLanguage(std::string code, bool approximate) const;
    // Reads the language's file over a copy of the fallback's texts.
    bool LoadLanguage(const std::string& code, bool approximate);
    // Frees its texts and fonts; false only when no language is found.
    bool UnloadLanguage(const std::string& code, bool approximate);
    // Makes a loaded language current.
    bool SetLanguage(const std::string& code, bool approximate);
    // The selected language, or null when none is loaded.
    const SLanguage* GetCurrentLanguage() const { return m_pCurrentLanguage; }
    const SLanguage* GetFallbackLanguage() const { return m_pFallbackLanguage; }
    // Every registered language, code to display name.
    std::map<std::string, std::string> GetCodeNameMap() const;

    // Texts. A missing text is an empty string and is not logged.
    std::string GetText(const std::string& key, const SLanguage* language = nullptr) const;
    // Only the low 16 bits of the number count.
    std::string GetText(uint32_t number, const SLanguage* language = nullptr) const;
    SLocalisedText* GetTextStruct(const std::string& key, const SLanguage* language = nullptr) const;
    SLocalisedText* GetTextStruct(uint32_t number, const SLanguage* language = nullptr) const;
    bool TextIdExists(const std::string& key) const;
    // The language's fonts, or null when there is no such language.
    const std::vector<SLocalisedFontInfo>* GetFonts(const SLanguage* language) const;

    // Dates and spans, formatted with the current language's patterns.
    // Day, month and year of a time in seconds since 1970 (UTC).
    std::string GetDateDisplay(int64_t time) const;
    // A countdown in its two largest units: days and hours, hours and minutes, and so on.
    std::string GetTimeDisplay(int64_t seconds) const;
    // The span in its largest unit, as "2 minutes" (or the short form).
    std::string GetDurationDisplay(int seconds, bool shortForm) const;
    // The span in up to `mostParts` units, largest first, joined by blanks.
    std::string GetDurationDisplayFull(int seconds, bool shortForm, int mostParts) const;

    // Building blocks of loading.
    // Merges one text by key: replaces a non-empty text, else takes the next number.
    void AddText(SLanguage* language, std::unique_ptr<SLocalisedText> text);
    void ClearLocalisedText(SLanguage* language);
    // Each backslash followed by "n" becomes a line feed.
    static void ConvertNewLines(std::string& text);
    // Re-reads the date and countdown patterns from the current language.
    void RefreshCachedStrings();

    // Statistics and aids.
    void UpdateStats(const SLanguage* language);
    uint32_t GetCharacterCount() const { return m_uCharacterCount; }
    uint32_t GetWordCount() const { return m_uWordCount; }
    uint32_t GetTextCount() const { return m_uTextCount; }
    uint32_t GetLookupCount() const { return m_uLookupCount; }
    // An estimate in bytes.
    uint32_t GetLanguageMemoryUsage(const SLanguage* language) const;
    // Looks every text up by key, for timing.
    void PerformSpeedTest(const SLanguage* language) const;

    // Display switches; nothing in the game turns them on.
    // Texts show as "LocID:" and their key without its prefix.
    void SetShowKeys(bool on) { m_bShowKeys = on; }
    // Texts show between the mark prefix (the selected language's code) and suffix.
    void SetMarkTexts(bool on) { m_bMarkTexts = on; }
    // Null language arguments mean "en" instead of the current language.
    void SetForceFallback(bool on) { m_bForceFallback = on; }

private:
    // The language a null argument stands for.
    const SLanguage* Resolve(const SLanguage* language) const;
    static SLocalisedText* FindByKey(const SLanguage& language, const std::string& key);
    bool ParseLanguageFile(SLanguage& language, const std::string& text);
    // Drops a translated text whose conversions differ from the fallback's for the same key.
    bool FitsFallback(const SLanguage& language, const SLocalisedText& text) const;
    // The pattern when it takes at most `integers` int values; otherwise the fallback's text for
    // the key when that does, else the key itself. A bad pattern is logged.
    std::string CheckedFormat(const std::string& key, const std::string& format, size_t integers) const;
    std::string DurationPart(bool shortForm, const char* suffix, int value) const;

    CBaseFileIO* m_pFileIO;
    std::vector<std::unique_ptr<SLanguage>> m_languages;
    SLanguage* m_pCurrentLanguage = nullptr;
    SLanguage* m_pFallbackLanguage = nullptr;
    bool m_bShowKeys = false;
    bool m_bMarkTexts = false;
    bool m_bForceFallback = false;
    mutable uint32_t m_uLookupCount = 0;
    std::string m_sMarkPrefix = "LOC ";
    std::string m_sMarkSuffix;
    uint32_t m_uCharacterCount = 0;
    uint32_t m_uWordCount = 0;
    uint32_t m_uTextCount = 0;
    // The current language's patterns, checked when it is selected.
    std::string m_sTimeFormatDH;
    std::string m_sTimeFormatHM;
    std::string m_sTimeFormatMS;
    std::string m_sTimeFormatS;
    std::string m_sDateDisplay;
};
