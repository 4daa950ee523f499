#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Graphics/Particles/ParticleEmitter.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Game/Audio/GameMusicManager.h"
#include "Game/Factories/GameRuleFactory.h"
#include "Game/Factories/GameSetupFactory.h"
#include "Game/Factories/TowerFactory.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Managers/PathManager.h"
#include "Game/Managers/QuibManager.h"
#include "Game/Managers/RoundManager.h"
#include "Game/Managers/TowerManager.h"
#include "Game/Objects/Game/Game.h"
#include "Game/Objects/Profile/GameProfile.h"
#include "Game/Objects/Maps/Map.h"
#include "Game/Objects/Rules/GameRules.h"
#include "Game/Objects/Towers/BaseTower.h"

namespace
{
// The rank a lottery tower is unlocked to.
constexpr uint32_t kLotteryTowerRank = 4;
// The starting towers' range circle: a faint black.
const CRGBA kStartingTowerRangeColour{0, 0, 0, 64};
} // namespace

bool CGame::ResetGame()
{
    // The bag forgets the previous match.
    if (m_pGamePointers != nullptr)
    {
        CGameProfile* profile = m_pGamePointers->m_pGameProfile;
        m_pGamePointers->UnloadGame();
        m_pGamePointers->m_pGameProfile = profile; // LoadGameProfile replaces it
    }

    // Rules, set-up, map and profile.
    LoadRules(&m_ScreenPacket);
    LoadSetup(&m_ScreenPacket, false);
    if (!LoadMap(m_ScreenPacket.mapName, &m_ScreenPacket, false))
    {
        LOG_ERROR("Side %d cannot start: map \"%s\" did not load", m_ScreenPacket.playerIndex,
                  m_ScreenPacket.mapName.c_str());
        return false;
    }
    LoadGameProfile(&m_ScreenPacket);
    if (!m_pRules || !m_pSetup || GetGameProfile() == nullptr)
    {
        LOG_ERROR("Side %d cannot start: no rules, set-up or profile for its game modes", m_ScreenPacket.playerIndex);
        return false;
    }
    const SGameRulesInfo& rules = m_pRules->GetInfo();

    // The rules start from the set-up's lives.
    m_pRules->GetInfo().StartingHealth = m_pSetup->Health;

    // The life drain, when the rules have one.
    const int32_t drain = rules.LoseLivesTimer + rules.LoseLivesGracePeriod;
    if (drain > 0)
    {
        m_bDrainActive = true;
        m_DrainTimer = static_cast<float>(drain);
    }

    // The round manager: the first round started is the set-up's "StartRound".
    if (CRoundManager* rounds = m_pGamePointers->m_pRoundManager)
    {
        rounds->SetSpawnQuibs(rules.TipsScreen != "CardBattleTutorial");
        rounds->StartGame(true);
        const int32_t round = GetGameProfile()->m_CurrentRound;
        rounds->SetCurrentRound(round >= 1 ? round - 1 : 0);
    }

    // Running again; round over keeps its value.
    m_bPaused = false;
    m_bGameEnded = false;
    GetGameProfile()->m_bGameOver = false;

    // Fresh effects, and the map's weather (the map loaded, or the side would not start).
    ClearEffects();
    if ((m_pMap->GetEffects() & CMap::Effect_Snowfall) != 0)
        AddSnowFall();
    if ((m_pMap->GetEffects() & CMap::Effect_Rainfall) != 0)
        AddRainFall();
    return true;
}

void CGame::LoadRules(SGameScreenPacket* packet)
{
    if (packet == nullptr)
        return;

    // Every listed mode is read, each layered on the one before it.
    CGameRuleFactory factory;
    factory.SetGameSystemPointers(m_pGamePointers);
    for (const std::string& name : packet->gameModeNames)
    {
        factory.m_pBaseInfo = factory.GetInfo(name);
        factory.m_bCopyBaseInfo = true;
    }

    // The rules: the packet's own, or the match's mode.
    m_pRules.reset();
    if (!packet->additionalRules.empty())
        m_pRules.reset(factory.Construct(packet->additionalRules, "AdditionalRules"));
    else if (!packet->gameModeNames.empty())
        m_pRules.reset(factory.Construct(packet->gameModeNames.back()));
    if (!m_pRules)
    {
        LOG_ERROR("No rules for the side's game mode");
        return;
    }

    // A tournament's own rules win.
    if (packet->tournament.HasId())
    {
        SGameRulesInfo& rules = m_pRules->GetInfo();
        const Tournament::STournamentRules& tournament = packet->tournament.rules;
        if (!tournament.arePowersEnabled)
            rules.DisablePowers = true;
        if (!tournament.powerGlobalCooldown)
            rules.PowerGlobalCooldown = 0.0f;
        rules.SuddenDeathRound = tournament.roundLimit;
        rules.StartingHealth = tournament.initialLives;
        rules.UseCustomInGameHUD = true;
    }

    // Published.
    if (m_pGamePointers != nullptr)
        m_pGamePointers->m_pGameRules = m_pRules.get();
}

void CGame::LoadSetup(SGameScreenPacket* packet, bool skipStartingTowers)
{
    // The previous set-up goes.
    m_pSetup.reset();
    if (packet == nullptr || packet->gameModeNames.empty())
        return;

    // Layered like the rules; the last mode's record is the side's.
    CGameSetupFactory factory;
    factory.SetGameSystemPointers(m_pGamePointers);
    for (const std::string& name : packet->gameModeNames)
    {
        factory.m_pBaseInfo = factory.GetInfo(name);
        factory.m_bCopyBaseInfo = true;
    }
    m_pSetup.reset(factory.Construct(packet->gameModeNames.back()));
    if (!m_pSetup)
    {
        LOG_ERROR("No set-up for the side's game mode");
        return;
    }
    SGameSetup& setup = *m_pSetup;

    // Lives.
    if (packet->tournament.HasId())
        setup.Health = packet->tournament.rules.initialLives;
    else if (m_pRules && m_pRules->GetInfo().UseSingleLife)
        setup.Health = 1;

    // The player's loadout.
    if (m_pPlayerPacket != nullptr)
    {
        setup.LoadoutTowers = m_pPlayerPacket->towers;
        setup.LoadoutPowers = m_pPlayerPacket->powers;
    }

    // The lottery tower's rank.
    setup.TowerRanks.emplace_back(packet->lotteryTower, kLotteryTowerRank);

    // Limited towers and unlocked ranks of the loadout.
    CTowerFactory* towers = m_pGamePointers != nullptr ? m_pGamePointers->m_pTowerFactory : nullptr;
    const int32_t unlockAllRanksTo = m_pRules ? m_pRules->GetInfo().UnlockAllRanksTo : 0;
    if (towers != nullptr)
    {
        for (const std::string& name : setup.LoadoutTowers)
        {
            const uint64_t type = towers->StringToFlag(CTowerFactory::eCategory_TowerType, name);
            if (const STowerInfo* info = towers->GetTowerInfo(type))
            {
                if (info->limitedAmount != 0)
                    setup.TowerAmountLimits.emplace_back(type, info->limitedAmount);
            }
            if (unlockAllRanksTo != 0 && type != packet->lotteryTower)
                setup.TowerRanks.emplace_back(type, static_cast<uint32_t>(unlockAllRanksTo));
        }
    }

    // The round files.
    CRoundManager* rounds = m_pGamePointers != nullptr ? m_pGamePointers->m_pRoundManager : nullptr;
    if (rounds != nullptr)
    {
        for (const std::string& file : setup.RoundFiles)
            rounds->AddRoundHierarchy(file);
    }

    // The starting towers, which cannot be sold.
    CTowerManager* manager = m_pGamePointers != nullptr ? m_pGamePointers->m_pTowerManager : nullptr;
    if (skipStartingTowers || towers == nullptr || manager == nullptr)
        return;
    for (const STowerSetup& start : setup.Towers)
    {
        CBaseTower* tower = towers->Construct(start.Type + ".tower");
        if (tower == nullptr)
        {
            LOG_ERROR("Starting tower %s has no definition", start.Type.c_str());
            continue;
        }
        const float x = start.Position.size() > 0 ? static_cast<float>(start.Position[0]) : 0.0f;
        const float y = start.Position.size() > 1 ? static_cast<float>(start.Position[1]) : 0.0f;
        tower->SetXY(x, y);
        tower->m_bSellable = false;
        for (unsigned int path = 0; path < 2; ++path)
        {
            const int32_t count = start.Upgrades.size() > path ? start.Upgrades[path] : 0;
            for (int32_t i = 0; i < count; ++i)
                manager->UpgradeTower(tower, path, false, true, true);
        }
        tower->SetRangeIndicatorColour(kStartingTowerRangeColour);
        manager->Add(tower);
    }
}

bool CGame::LoadMap(const std::string& mapName, SGameScreenPacket* packet, bool loadFlag)
{
    // A new map on the bag.
    m_pMap = std::make_unique<CMap>(m_pGamePointers);
    m_RegionBoundaries.clear();
    if (packet == nullptr || m_pGamePointers == nullptr)
    {
        LOG_ERROR("LoadMap: no screen packet or pointer bag for map \"%s\"", mapName.c_str());
        return false;
    }

    // The level files; a map that does not load is not published.
    const auto flag = static_cast<CMap::eLoadFlag>(loadFlag ? 1 : 0);
    const auto side = static_cast<CMap::eSide>(packet->playerIndex);
    const bool canSendQuibs = m_pRules ? m_pRules->GetInfo().CanSendQuibs : true;
    if (!m_pMap->Load(mapName, flag, packet->playArea, side, canSendQuibs))
        return false;

    // Published, with the distance buckets of every path.
    m_pGamePointers->m_pMap = m_pMap.get();
    if (m_pGamePointers->m_pPathManager != nullptr)
    {
        for (float length : m_pGamePointers->m_pPathManager->GetPathLengths())
            m_RegionBoundaries.push_back(CalculateRegionBoundaries(length));
    }
    return true;
}

void CGame::LoadGameProfile(SGameScreenPacket* packet)
{
    if (m_pGamePointers == nullptr || packet == nullptr)
        return;

    // A new profile for the side, the previous one gone first.
    m_pGamePointers->m_pGameProfile = nullptr;
    m_pGameProfile.reset();
    m_pGameProfile = std::make_unique<CGameProfile>(m_pGamePointers);
    CGameProfile* profile = m_pGameProfile.get();
    profile->m_PlayerIndex = packet->playerIndex;
    m_pGamePointers->m_pGameProfile = profile;

    // Started from the set-up.
    const std::string mapName = GetMap() != nullptr ? GetMap()->GetName() : packet->mapName;
    if (m_pSetup)
        profile->StartGame(mapName, packet->missionId, packet->gameType, packet->gameDifficulty, packet->gameMode,
                           *m_pSetup);

    // Income, and no lives gained with a single life.
    if (!m_pRules)
        return;
    profile->SetIncome(m_pRules->GetInfo().GiveCashAmount);
    if (m_pRules->GetInfo().UseSingleLife)
        profile->m_LivesGainMultiplier = 0.0f;
}

void CGame::LoadAudio()
{
    // A map that names no music leaves the track that plays.
    const CMap* map = GetMap();
    if (map != nullptr && !map->GetMusic().empty())
    {
        if (C_GameMusicManager* music = C_GameMusicManager::Instance())
            music->StartNewTrack(map->GetMusic());
    }
    if (m_pGamePointers == nullptr)
        return;
    if (m_pGamePointers->m_pQuibManager != nullptr)
        m_pGamePointers->m_pQuibManager->InitAudio();
    if (m_pGamePointers->m_pTowerManager != nullptr)
        m_pGamePointers->m_pTowerManager->InitAudio();
}
