#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Framework/NewFramework/Graphics/Management/Texture.h"

class CBaseFileIO;
class CFont;
class CTextureManager;
class IFile;
class IFontImporter;
struct SFontDefinition;
struct SLocalisedFontInfo;

// Owns every font by name. Builds them from a language's font list, finds each description file
// for the device's size class, caches imported descriptions, updates fonts in place when the
// language changes, and loads and unloads the fonts' page textures as screens start and stop using
// them. Main thread only; texture loads and unloads are queued for the render thread.
class CFontManager
{
public:
    // Where the description files live, in size-class folders.
    static constexpr const char* kFontFolder = "Assets/Fonts/";

    // With the XML importer, and registers the distance-field shaders.
    CFontManager(CTextureManager* textures, CBaseFileIO* fileIO);
    ~CFontManager();
    CFontManager(const CFontManager&) = delete;
    CFontManager& operator=(const CFontManager&) = delete;

    // --- Fonts ---
    // Appends the importer unless it is already in the list.
    void AddImporter(const std::shared_ptr<IFontImporter>& importer);
    // Empty (logged) when there is no font of that name.
    std::shared_ptr<CFont> GetFont(const std::string& name);
    // Imports every description of the list afresh, then updates the fonts that exist and adds
    // the others, in list order.
    void AddFonts(const std::vector<SLocalisedFontInfo>& fonts);
    // A new font over a freshly imported description, replacing any of that name; empty (logged)
    // when the description cannot be imported.
    std::shared_ptr<CFont> AddFont(const SLocalisedFontInfo& info);
    // The existing font takes the new description and settings in place (its count and fallback
    // stay); a missing one is added. On a failed import the font is returned unchanged.
    std::shared_ptr<CFont> UpdateFont(const SLocalisedFontInfo& info);
    // The cached description of the file, else the one imported from the file of the device's
    // size class (or a lower one); empty (logged) when neither exists.
    std::shared_ptr<const SFontDefinition> ImportFontDefinition(const std::string& file, bool greyscale);
    // New fonts, and every existing one, take the white square (true) or no fallback (false).
    void SetCharacterFallbackEnabled(bool enabled);
    bool IsCharacterFallbackEnabled() const { return m_bFallbackEnabled; }

    // The name of the font's first page texture; empty for a missing font or description.
    std::string GetFontTextureName(const std::shared_ptr<CFont>& font) const;
    std::string GetFontTextureName(const std::string& fontName) const;

    // --- Page textures by reference count (the requester does not change the result) ---
    // The new count; the count that becomes 1 loads the page texture. -1 for a missing font.
    int IncFontRefCount(const std::string& fontName, const std::string& requester);
    // The new count; reaching 0 unloads every page texture that no counted font still uses.
    // A never-counted font stays uncounted. 4294967295 for a missing font.
    unsigned int DecFontRefCount(const std::string& fontName, const std::string& requester);
    // Unloads a loaded page texture without touching the count.
    bool SuspendFont(const std::string& fontName);
    // Loads a page texture that is not loaded and is still referenced at the texture manager.
    bool ResumeFont(const std::string& fontName);

    // The description file of the size class, or of the nearest lower class that has one, opened
    // for reading; null when none has it.
    static std::unique_ptr<IFile> FindFontFile(CBaseFileIO* fileIO, eTextureSize size, const std::string& folder,
                                               const std::string& file);

    const std::map<std::string, std::shared_ptr<CFont>>& GetFonts() const { return m_fonts; }

private:
    // A font over the description with this manager's fallback setting.
    std::shared_ptr<CFont> CreateFont(const SLocalisedFontInfo& info,
                                      const std::shared_ptr<const SFontDefinition>& definition) const;
    // Unloads the page textures of every font that is not in use.
    void CleanUpFontTextures();

    std::vector<std::shared_ptr<IFontImporter>> m_importers; // tried in order
    // The only strong owner of the descriptions, by file name.
    std::map<std::string, std::shared_ptr<const SFontDefinition>> m_definitions;
    std::map<std::string, std::shared_ptr<CFont>> m_fonts;
    CTextureManager* m_pTextureManager; // not owned
    CBaseFileIO* m_pFileIO;             // not owned
    bool m_bFallbackEnabled = false;
};
