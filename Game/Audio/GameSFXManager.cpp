#include "Game/Audio/GameSFXManager.h"

#include <cstdlib>

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/BaseApplication/App.h"
#include "Framework/NewFramework/Debug/BRAssert.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Math/Random/GlobalRandom.h"
#include "Framework/NewFramework/Utilities/JSON/JSONWrapper.h"
#include "Framework/NewFramework/Utilities/JSON/JSON_PropertyReader.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"

const std::array<const char*, SFX_COUNT> sSFX_Names = {"POPS",
                                                       "EXPLOSION",
                                                       "FROZEN_HIT",
                                                       "CERAMIC_HIT",
                                                       "METAL_HIT",
                                                       "DIVU_HIT",
                                                       "DIVU_DESTROY",
                                                       "TOWER_PLACE",
                                                       "TOWER_SELL",
                                                       "TOWER_UPGRADE",
                                                       "TOWER_UNLOCK",
                                                       "TOWER_LEVEL_UP",
                                                       "GAME_OVER",
                                                       "GAME_WIN",
                                                       "NEW_ROUND",
                                                       "BUY",
                                                       "TAP",
                                                       "PLAYER_FOUND",
                                                       "PLAYER_READY",
                                                       "CUP_MEDALLIONS",
                                                       "SCHWING",
                                                       "TICK",
                                                       "TIMED_OUT",
                                                       "TOWER_BOOST",
                                                       "QUIB_BOOST",
                                                       "BOUNTY",
                                                       "CHAIN_LIGHTNING",
                                                       "JUGGERLANCHE",
                                                       "KIDNAP",
                                                       "RAZEVI_CHILL",
                                                       "PLAY_CARD",
                                                       "PURGE",
                                                       "TAX",
                                                       "POWERS_QUIB_BEEFY_DIVU",
                                                       "POWERS_QUIB_CAMO_REGROW_EFFICIENCY",
                                                       "POWERS_QUIB_CROWDED_QUIBS",
                                                       "POWERS_QUIB_EMPOWERED_MOABS",
                                                       "POWERS_QUIB_IMPROVED_BOOST",
                                                       "POWERS_QUIB_JAM_PACKED",
                                                       "POWERS_QUIB_LONG_BOOST",
                                                       "POWERS_QUIB_DIVU_BOOST",
                                                       "POWERS_QUIB_ONE_SHOT",
                                                       "POWERS_QUIB_SUPER_QUIB_BOOST",
                                                       "POWERS_QUIB_TURBO_MOABS",
                                                       "POWERS_QUIB_UPGRADE_QUIBS",
                                                       "POWERS_SABOTAGE_BLINDNESS",
                                                       "POWERS_SABOTAGE_CRIPPLE",
                                                       "POWERS_SABOTAGE_ECO_CHOKE",
                                                       "POWERS_SABOTAGE_ECO_NERF",
                                                       "POWERS_SABOTAGE_PRICE_GOUGE",
                                                       "POWERS_SABOTAGE_SELL_FREEZE",
                                                       "POWERS_SABOTAGE_SLOW",
                                                       "POWERS_SABOTAGE_KNOCKOUT",
                                                       "POWERS_SABOTAGE_POWERLOCK",
                                                       "POWERS_SABOTAGE_TEAM_TOWER_STUN",
                                                       "POWERS_SABOTAGE_DEACTIVATE",
                                                       "POWERS_TOWER_BIG_QUIB_BEATDOWN",
                                                       "POWERS_TOWER_BIG_QUIB_BUSTER",
                                                       "POWERS_TOWER_BIG_QUIB_SLOW",
                                                       "POWERS_TOWER_QUIB_SNIPE",
                                                       "POWERS_TOWER_CAMO_DETECT",
                                                       "POWERS_TOWER_DAMAGE_BOOST",
                                                       "POWERS_TOWER_EMPOWERED_TOWERS",
                                                       "POWERS_TOWER_IMPROVED_TOWER_BOOST",
                                                       "POWERS_TOWER_INTENSE_TOWER_BOOST",
                                                       "POWERS_TOWER_LONG_TOWER_BOOST",
                                                       "POWERS_TOWER_POP_BOOST",
                                                       "POWERS_TOWER_RANGE_BOOST",
                                                       "POWERS_TRACK_BETTER_BUNDLES",
                                                       "POWERS_TRACK_GLUE_STORM",
                                                       "POWERS_TRACK_RAZEVI_GLUE",
                                                       "POWERS_TRACK_SHIELD_BREAK",
                                                       "POWERS_TRACK_SHIELD_DAMAGED",
                                                       "POWERS_TRACK_SHIELD_PLACE",
                                                       "POWERS_TRACK_SPIKE_STORM",
                                                       "SPIN_COLLECT_PRIZE",
                                                       "SPIN_SHOW_PRIZE",
                                                       "SPIN_SPIN_SPIN"};

C_GameSFXManager* C_GameSFXManager::s_pInstance = nullptr;

namespace
{
const char* const kSFXFileNames[] = {"global.json", "menu_sfx.json", "game_sfx.json"};
} // namespace

C_GameSFXManager* C_GameSFXManager::Instance()
{
    if (!s_pInstance)
        s_pInstance = new C_GameSFXManager();
    return s_pInstance;
}

void C_GameSFXManager::DestroyInstance()
{
    delete s_pInstance;
    s_pInstance = nullptr;
}

void C_GameSFXManager::SetGamePointers(CGameSystemPointers* pointers)
{
    m_pGamePointers = pointers;
    m_pSoundManager = pointers ? pointers->m_pSoundManager : nullptr;
    m_pApp = pointers ? pointers->m_pApp : nullptr;
    m_bEnabled = pointers && pointers->m_pPlayerProfile ? pointers->m_pPlayerProfile->m_bSFXEnabled : false;
}

void C_GameSFXManager::SetSFXEnabled(bool enabled)
{
    m_bEnabled = enabled;
    if (m_pGamePointers && m_pGamePointers->m_pPlayerProfile)
        m_pGamePointers->m_pPlayerProfile->m_bSFXEnabled = enabled;
    if (enabled || !m_pSoundManager)
        return;
    for (const sSFXType& effect : m_vEffects)
    {
        for (const CSoundManager::s_Sound* sound : effect.variants)
        {
            if (sound)
                m_pSoundManager->Stop(sound->sourceId);
        }
    }
}

int C_GameSFXManager::GetSFXID(const std::string& name)
{
    for (size_t i = 0; i < sSFX_Names.size(); ++i)
    {
        if (name == sSFX_Names[i])
            return static_cast<int>(i);
    }
    return -1;
}

void C_GameSFXManager::Play(int number)
{
    // Nothing to play.
    if (number < 0 || !m_bEnabled || static_cast<size_t>(number) >= m_vEffects.size())
        return;
    sSFXType& effect = m_vEffects[static_cast<size_t>(number)];

    // An effect no table has loaded.
    if (!effect.initialised)
    {
        BR_ASSERT(false,
                  StringHelper::Format("SFX UNINITIALIZED: %s", sSFX_Names[static_cast<size_t>(number)]).c_str());
        return;
    }

    // Not again within its minimum interval.
    const double now = CApp::m_gameTime.dTotalTime;
    if (now - effect.lastPlayed < static_cast<double>(effect.minInterval))
        return;

    // A random variant; loading refuses effects without any, so the pick never divides by 0.
    if (effect.variants.empty())
        return;
    const size_t pick = static_cast<size_t>(std::abs(CGlobalRandom::Rand())) % effect.variants.size();
    const CSoundManager::s_Sound* sound = effect.variants[pick];
    if (!sound)
    {
        LOG_ERROR("Playing SFX that should exist");
        return;
    }
    if (m_pSoundManager)
        m_pSoundManager->Play(sound->sourceId);
    effect.lastPlayed = now;
}

void C_GameSFXManager::PlayFromEnum(eSFX_Items item)
{
    if (item == SFX_NONE)
        return;
    Instance()->Play(item);
}

void C_GameSFXManager::PreLoadAll(eSFXFiles file, bool unloadFirst)
{
    // Unload first when asked.
    if (unloadFirst)
        UnloadAll();

    const std::string path = std::string("Assets/JSON/Audio/") + kSFXFileNames[file];
    try
    {
        // The table.
        CJSONWrapper wrapper(m_pGamePointers ? m_pGamePointers->m_pFileIO : nullptr);
        const JSONObject table = wrapper.ReadObject(path, false);
        JSON_PropertyReader reader;
        reader.m_pObject = &table;
        JSONArray entries;
        reader.Read(entries, "SFX");

        // Each entry: name, minimum interval, sound files.
        for (const JSONValue& entry : entries)
        {
            if (!entry.is_array())
                throw JSON_PropertyException("SFX", "an entry is not an array");
            const JSONArray& fields = entry.get_ref<const JSONArray&>();
            JSON_PropertyReader fieldReader;
            fieldReader.m_pArray = &fields;
            std::string name;
            fieldReader.Read(name, 0);
            const int number = GetSFXID(name);
            if (number < 0)
            {
                BR_ASSERT(false, StringHelper::Format("NO SFX ENUM FOUND FOR SFX NAME %s", name.c_str()).c_str());
                return;
            }
            float interval = 0.0f;
            fieldReader.Read(interval, 1);
            std::vector<std::string> files;
            fieldReader.Read(files, 2);
            // An effect without sounds would make the random pick divide by zero.
            if (files.empty())
            {
                LOG_ERROR("%s: the effect %s names no sound files; it is left out", path.c_str(), name.c_str());
                continue;
            }

            // Each effect loads its files under its own names: the player gives no sound for a name
            // it holds already, and the tables share files between effects.
            sSFXType record;
            for (const std::string& soundFile : files)
            {
                const std::string soundName = name + "/" + soundFile;
                record.variants.push_back(m_pSoundManager ? m_pSoundManager->LoadSound(soundName, soundFile) : nullptr);
            }
            record.name = name;
            record.minInterval = interval;
            record.lastPlayed = 0.0;
            record.global = file == SFX_FILE_GLOBAL;
            record.initialised = true;
            if (m_vEffects.size() < static_cast<size_t>(number) + 1)
                m_vEffects.resize(static_cast<size_t>(number) + 1);
            m_vEffects[static_cast<size_t>(number)] = std::move(record);
        }

        // The whole table loaded.
        m_bLoaded = true;
    }
    catch (const JSON_PropertyException& error)
    {
        // A missing or mistyped key.
        LOG_ERROR("There was a problem pre-loading the SFX: %s", error.what());
        BR_ASSERT(false, StringHelper::Format("There was a problem pre-loading the SFX: %s", error.what()).c_str());
    }
}

void C_GameSFXManager::UnloadAll()
{
    for (sSFXType& effect : m_vEffects)
    {
        if (effect.global)
            continue;
        for (CSoundManager::s_Sound* sound : effect.variants)
        {
            if (sound && m_pSoundManager)
                m_pSoundManager->UnloadSound(sound);
        }
        effect.variants.clear();
        effect.name.clear();
        effect.initialised = false;
    }
}

void C_GameSFXManager::Stop(unsigned int id)
{
    if (m_pSoundManager)
        m_pSoundManager->Stop(id);
}

void C_GameSFXManager::PreLoad(const std::string& name)
{
    if (m_pSoundManager)
        m_pSoundManager->LoadSound(name, name);
}
