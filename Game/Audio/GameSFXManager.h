#pragma once

#include <array>
#include <string>
#include <vector>

#include "Framework/NewFramework/Audio/SoundManager.h"

class CApp;
class CGameSystemPointers;

// The game's sound effects by number; sSFX_Names holds their names in the same order.
enum eSFX_Items : int
{
    SFX_NONE = -1,
    SFX_POPS = 0,
    SFX_EXPLOSION,
    SFX_FROZEN_HIT,
    SFX_CERAMIC_HIT,
    SFX_METAL_HIT,
    SFX_DIVU_HIT,
    SFX_DIVU_DESTROY,
    SFX_TOWER_PLACE,
    SFX_TOWER_SELL,
    SFX_TOWER_UPGRADE,
    SFX_TOWER_UNLOCK,
    SFX_TOWER_LEVEL_UP,
    SFX_GAME_OVER,
    SFX_GAME_WIN,
    SFX_NEW_ROUND,
    SFX_BUY,
    SFX_TAP,
    SFX_PLAYER_FOUND,
    SFX_PLAYER_READY,
    SFX_CUP_MEDALLIONS,
    SFX_SCHWING,
    SFX_TICK,
    SFX_TIMED_OUT,
    SFX_COUNT = 78
};

// The sound-effect tables in "Assets/JSON/Audio/".
enum eSFXFiles : int
{
    SFX_FILE_GLOBAL = 0, // "global.json": stays loaded for the whole run
    SFX_FILE_MENU = 1,   // "menu_sfx.json"
    SFX_FILE_GAME = 2,   // "game_sfx.json"
};

extern const std::array<const char*, SFX_COUNT> sSFX_Names;

// Turns the game's named sound effects into loaded sounds and plays a random variant of one when
// asked, at most once per its minimum interval of game time. Main thread only.
class C_GameSFXManager
{
public:
    // One effect of the tables.
    struct sSFXType
    {
        std::vector<CSoundManager::s_Sound*> variants; // an entry is null when its file gave no sound
        std::string name;
        float minInterval = 0.0f; // seconds
        double lastPlayed = 0.0;  // running game time of the last play
        bool global = false;      // from the global table: survives UnloadAll
        bool initialised = false;
    };

    // The one manager, created on first use.
    static C_GameSFXManager* Instance();
    // Deletes the manager; for tests and shutdown.
    static void DestroyInstance();

    // Keeps the bag, its sound player and application, and takes the profile's switch.
    void SetGamePointers(CGameSystemPointers* pointers);
    // Stores the switch here and in the profile; switching off stops every loaded variant.
    void SetSFXEnabled(bool enabled);
    bool IsSFXEnabled() const { return m_bEnabled; }
    // The number of the name in sSFX_Names (exact), or -1.
    static int GetSFXID(const std::string& name);
    // Plays a random variant unless the effect played within its minimum interval.
    void Play(int number);
    // Play with the manager created when needed; -1 plays nothing.
    static void PlayFromEnum(eSFX_Items item);
    // Loads a table's effects; an unknown effect name ends the table there.
    void PreLoadAll(eSFXFiles file, bool unloadFirst);
    // Unloads every effect except the global ones.
    void UnloadAll();
    void Stop(unsigned int id);
    void PreLoad(const std::string& name);
    void UnLoad(unsigned int /*id*/) {}

    bool IsLoaded() const { return m_bLoaded; }
    // Whether the application has given the manager its bag, and so files to read tables from.
    bool HasGamePointers() const { return m_pGamePointers != nullptr; }
    const std::vector<sSFXType>& GetEffects() const { return m_vEffects; }

private:
    C_GameSFXManager() = default;

    bool m_bEnabled = false;
    CGameSystemPointers* m_pGamePointers = nullptr;
    CSoundManager* m_pSoundManager = nullptr;
    CApp* m_pApp = nullptr;
    std::vector<sSFXType> m_vEffects; // indexed by effect number
    bool m_bLoaded = false;

    static C_GameSFXManager* s_pInstance;
};
