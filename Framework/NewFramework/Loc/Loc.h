#pragma once

#include <string>
#include <vector>

class CBaseFileIO;
struct SLocalisedFontInfo;

// One registered language.
struct SLanguage
{
    std::string code; // the "lang" attribute
    std::string file; // the "file" attribute
    std::string name; // the display name
    std::string path; // "Assets/Loc/" + file + ".xml"
    bool loaded = false;
};

// Localised texts by key and by number in the current language, over the fallback language.
class CLoc
{
public:
    explicit CLoc(CBaseFileIO* fileIO);
    virtual ~CLoc() = default;
    CLoc(const CLoc&) = delete;
    CLoc& operator=(const CLoc&) = delete;

    // The selected language, or null when none is loaded.
    const SLanguage* GetCurrentLanguage() const { return m_pCurrentLanguage; }
    // The fonts of a language (null: the current one), or null when there is none.
    const std::vector<SLocalisedFontInfo>* GetFonts(const SLanguage* language) const;

private:
    CBaseFileIO* m_pFileIO;
    const SLanguage* m_pCurrentLanguage = nullptr;
};
