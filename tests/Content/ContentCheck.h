#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tests/Support/ScopedEnv.h"

class OSXFileIO;

// Loads a content pack (a folder holding "Assets/") through the engine's own readers and lists
// every problem, each starting with the file it is about. A line the engine logs while loading
// a file is a problem of that file.
class CCannedChatDataList;
class CGameSystemPointers;
class CMap;
class CProfileSkinDataList;
class CQuibSetFactory;
class CSparseGraph;
class CTextureManager;
struct SBattleCardInfo;
struct RectStruct;

class CContentCheck
{
public:
    struct SSettings
    {
        std::string archivePassword;
        uint32_t saltA = 0;
        uint64_t saltB = 0;
        uint32_t saltC = 0;
    };

    // The settings the build packed its archive with.
    static SSettings BuildSettings();

    // Points the asset root (KESH5_RESOURCES) at the pack while the check lives.
    CContentCheck(const std::string& root, SSettings settings);
    ~CContentCheck();
    CContentCheck(const CContentCheck&) = delete;
    CContentCheck& operator=(const CContentCheck&) = delete;

    // Every check below, in order; the problems found.
    const std::vector<std::string>& Run();

    // Every JSON file parses, and every XML file and font description.
    void CheckTextFiles();
    // Every actor of every UI layout can be seen: one that states no "Alpha" reads as transparent
    // unless its keyframes change its colour to one that is not. A layout marks a part meant to
    // stay unseen by stating "Alpha": 0.
    void CheckLayouts();
    // Every layout under Assets/ (a JSON object with "actors") loads through the stage loader
    // against the desktop's sheets without a logged message: each actor resolves and a version 1
    // file gives one timeline per actor.
    void CheckLayoutLoading();
    // The sheet list loads for the desktop's class; every sheet description of every class names
    // a page that decodes at the size it states, with every cell inside it.
    void CheckSheets();
    // Every font description imports for its class, its page decodes at the size it states, every
    // glyph lies inside the page and the fallback glyph is there.
    void CheckFonts();
    // Every language loads, and every font it asks for loads through the font manager.
    void CheckLanguages();
    // Every sound effect decodes whole and every music track streams; every file the sound
    // tables name exists.
    void CheckSounds();
    // The sound tables load through the game's sound-effect manager as the splash and match
    // screens load them, and every effect gets a sound for each file it names.
    void CheckSoundTables();
    // Every "CacheList.json" has its "Files" list, and each file it names exists; the definition
    // folders the game reads at start-up load through their lists, and the chat packs pass
    // CheckChatPacks and the profile skins CheckProfileSkins.
    void CheckCacheLists();
    // Every shipped quib, tower, upgrade and weapon definition loads through its factory with
    // nothing logged and reads to its end; the names they give each other resolve; every tower
    // builds at every upgrade combination it allows.
    void CheckDefinitions();
    // Every game mode layers on the default mode and its round files define rounds 10 to 42;
    // rule sets, send sets, labs, hints and the track list load, all with nothing logged.
    void CheckGameModes(CGameSystemPointers& bag);
    // Every sprite a shipped skin names resolves, and the projectile skins apply to the weapons
    // and come off again, with nothing logged.
    void CheckSkins(CGameSystemPointers& bag, CTextureManager& textures);
    // The store catalogue loads through the game's catalogue with nothing logged but the one
    // product-table row whose item the loader always drops; every product it sells has a price,
    // and the skins, decals and items its items name resolve.
    void CheckStoreCatalogue(CGameSystemPointers& bag);
    // Every map in the level folder ("park" and the track list's maps among them) loads both its
    // halves through the game's map, in its side's half of the screen, with nothing logged; each
    // half fits its side's half, and every spawn node and the send path of each half reach an exit.
    void CheckMaps(CGameSystemPointers& bag);
    // Every listed power definition reads through the power factory with nothing logged, is
    // named after its type and has a category; its weapon, its icons, the tower that carries it
    // and the powers it requires resolve.
    void CheckPowers(CGameSystemPointers& bag, CTextureManager& textures);
    // What the shops draw from the sheet list: every tower the fallback settings put in the tower
    // shop, and every shop tower with a definition, has its avatar, and its upgrade icons are on the
    // shop's upgrade sheet; every decal shows on its example quibs; the layouts of the tower cards
    // load. All with nothing logged.
    void CheckShopArt(CGameSystemPointers& bag, CTextureManager& textures);
    // The tower panel's icon files read with nothing logged; every tower, ability and icon they
    // name exists.
    void CheckTowerPanelIcons(CGameSystemPointers& bag, CTextureManager& textures);
    // Every listed battle card reads through the game's card list with nothing logged: named by
    // its number, with the sections its sprite promises, types the factories know and a title;
    // the default deck is full, and the tutorial's cards "0", "1" and "9" are in it;
    // and every face of every card builds with nothing logged and all its layouts and sprites found.
    void CheckBattleCards(CGameSystemPointers& bag, CTextureManager& textures);
    void CheckBattleCardFaces(CGameSystemPointers& bag, CTextureManager& textures, const SBattleCardInfo& card,
                              const std::string& file);
    // The fallback server settings hold every block the game and later subsystems read, with the
    // network and analytics values this platform relies on, and the blocks whose readers exist
    // read with nothing logged.
    void CheckServerSettings();
    void CheckChallenges();
    void CheckNewPlayerRecording();
    // The archive opens, every member reads with the configured password and a good CRC and
    // equals its loose copy.
    void CheckArchive();
    // The digest stored beside the archive equals the one computed from it.
    void CheckDigest();

    // The salted digest of the archive as the game computes it at start-up, or
    // "Couldn't open data file".
    std::string ComputedDataHash();
    // The digest stored in "Assets/data.brz"; empty when it cannot be read.
    std::string ExpectedDataHash();
    // 0 when the two agree; else the computed digest's last 8 hex digits as a number.
    uint64_t PartialDataHash();

    const std::vector<std::string>& Problems() const { return m_problems; }

private:
    void Problem(const std::string& file, const std::string& what);
    // Runs a load with the log captured; each line logged is a problem of the file.
    template <typename Load> void Logged(const std::string& file, Load load);
    // "Assets/..." names of the files below a folder of the pack with the extension, sorted.
    std::vector<std::string> FilesBelow(const std::string& folder, const std::string& extension) const;
    bool ReadText(const std::string& file, std::string& text);
    // Pack 0 is there, every pack's index is its position, every message has its data, is offered
    // somewhere and names face layouts that exist, no place offers more than the panel shows, and
    // every chat-pack product of the store names a pack.
    void CheckChatPacks(CCannedChatDataList& packs);
    // At least one profile skin ships (the store asks for one), and each names a panel layout of
    // the lobby card's folder that exists.
    void CheckProfileSkins(CProfileSkinDataList& skins);
    // The four clan symbol layers and the layouts their pieces and masks name.
    void CheckGuildSymbolComponents(CGameSystemPointers& bag);
    // A map half has something to draw: its props are not empty and one part of them, in the
    // background pass, shows a cell of the map's own sheet at least as large as the half's mask.
    void CheckMapDrawing(const std::string& file, const std::string& name, const CMap& map, CTextureManager* textures);
    // A map half's placement mask lies inside the side's half of the screen, and every point of its
    // routes lies on the mask.
    // Whether one of the rule set's rules is a mode that loads the tutorial's screens.
    bool RuleSetLoadsTheTutorial(const std::string& ruleSet);
    // The tutorial's spots on the park's left half hold the land towers it places there.
    void CheckTutorialSpots(const std::string& file, const CMap& map);
    // A side's command file: each command reads to an event this game plays.
    void CheckCommandFile(const std::string& file, CQuibSetFactory& sets);
    void CheckMapFitsItsHalf(const std::string& file, const CMap& map, const RectStruct& bounds,
                             const CSparseGraph& graph);
    void CheckSheetDescription(const std::string& file);
    void CheckFontDescription(const std::string& file);
    // Decodes a page image; false (a problem of `owner`) when it does not.
    bool DecodePage(const std::string& owner, const std::string& page, const std::string& type, int& width,
                    int& height);

    std::string m_root;
    SSettings m_settings;
    CScopedEnv m_resources;
    std::unique_ptr<OSXFileIO> m_pFileIO;
    std::vector<std::string> m_problems;
};
