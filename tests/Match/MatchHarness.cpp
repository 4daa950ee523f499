#include "tests/Match/MatchHarness.h"

#include <algorithm>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Analytics/REZodedudad.h"
#include "Framework/NewFramework/BaseApplication/BasePointers.h"
#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Events/Observer.h"
#include "Framework/NewFramework/Graphics/Management/TextureLoader.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/IO/FilePolicy.h"
#include "Framework/NewFramework/Math/Maths.h"
#include "Framework/NewFramework/Math/Random/GlobalRandom.h"
#include "Framework/NewFramework/Platform/OSXFileIO.h"
#include "Game/Events/LostGameEvent.h"
#include "Game/Events/NetworkMessageTranslator.h"
#include "Game/Events/QuibEscapedEvent.h"
#include "Game/Events/RoundEndedEvent.h"
#include "Game/Factories/PowerFactory.h"
#include "Game/Factories/QuibFactory.h"
#include "Game/Factories/QuibSetFactory.h"
#include "Game/Factories/RoundFactory.h"
#include "Game/Factories/TowerFactory.h"
#include "Game/Factories/UpgradeFactory.h"
#include "Game/Factories/WeaponFactory.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Application/GlobalGameValues.h"
#include "Game/Managers/AircraftManager.h"
#include "Game/Managers/ManualWeaponManager.h"
#include "Game/Managers/PathManager.h"
#include "Game/Managers/QuibManager.h"
#include "Game/Managers/RoundManager.h"
#include "Game/Managers/TowerManager.h"
#include "Game/Managers/WeaponTaskManager.h"
#include "Game/Objects/Game/Game.h"
#include "Game/Objects/Game/GameController.h"
#include "Game/Objects/Game/NetworkGameController.h"
#include "Game/Objects/Game/PlayerGameController.h"
#include "Game/Objects/Profile/GameProfile.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/Profile/ProfileTowerNames.h"
#include "Game/Objects/Quibs/Quib.h"
#include "Game/Objects/Rules/GameRules.h"
#include "Game/Objects/Weapons/ModifierStack.h"
#include "Game/Objects/Weapons/Weapon.h"
#include "Game/Objects/Weapons/WeaponSlot.h"
#include "Game/Objects/Weapons/WeaponTasks/Projectile.h"
#include "Game/Objects/Towers/BaseTower.h"

namespace
{
// The other client's side in a match played without the regular income: its events are applied
// as a live opponent's, and its fixed step pays nothing, as the local side's base controller.
class CUnpaidNetworkGameController : public CNetworkGameController
{
public:
    explicit CUnpaidNetworkGameController(int side) : CNetworkGameController(side, nullptr) {}
    void FixedProcess(const SGameTime& /*time*/) override {}
};
} // namespace

namespace
{
// The design size: the quib grid and the weather read it from the display globals.
constexpr int32_t kDesignWidth = 512;
constexpr int32_t kDesignHeight = 384;
// The in-game screen starts the next round this long after a round has ended on every side.
constexpr float kNextRoundDelay = 4.5f;
// A side's play area on the design screen.
constexpr float kPlayAreaWidth = 445.0f;
constexpr float kPlayAreaHeight = 384.0f;

// The process clock of a scripted match: the harness's own, so tower seeds repeat.
uint32_t s_HarnessClock = 0;
uint32_t ReadHarnessClock()
{
    return s_HarnessClock;
}

// FNV-1a over the bytes of each value, in order.
class CDigest
{
public:
    template <class T> void Add(const T& value)
    {
        unsigned char bytes[sizeof(T)];
        std::memcpy(bytes, &value, sizeof(T));
        for (unsigned char byte : bytes)
        {
            m_Value ^= byte;
            m_Value *= 1099511628211ull;
        }
    }
    uint64_t Get() const { return m_Value; }

private:
    uint64_t m_Value = 14695981039346656037ull;
};

bool ReadActions(const nlohmann::json& list, std::vector<SMatchAction>& actions, std::string& error)
{
    for (const nlohmann::json& entry : list)
    {
        SMatchAction action;
        if (!entry.is_object() || !entry.contains("step") || !entry.contains("do"))
        {
            error = "an action needs \"step\" and \"do\": " + entry.dump();
            return false;
        }
        action.step = entry.value("step", 0);
        action.side = entry.value("side", 0);
        const std::string kind = entry.value("do", std::string());
        if (kind == "place")
            action.kind = SMatchAction::Place;
        else if (kind == "upgrade")
            action.kind = SMatchAction::Upgrade;
        else if (kind == "sell")
            action.kind = SMatchAction::Sell;
        else if (kind == "send")
            action.kind = SMatchAction::Send;
        else if (kind == "touch")
            action.kind = SMatchAction::Touch;
        else if (kind == "ability")
            action.kind = SMatchAction::Ability;
        else if (kind == "firePower")
            action.kind = SMatchAction::FirePower;
        else
        {
            error = "unknown action \"" + kind + "\"";
            return false;
        }
        action.tower = entry.value("tower", std::string());
        action.set = entry.value("set", std::string());
        action.x = entry.value("x", 0.0f);
        action.y = entry.value("y", 0.0f);
        action.placed = entry.value("placed", 0u);
        action.path = entry.value("path", 0u);
        action.slot = entry.value("slot", 0u);
        action.held = entry.value("held", true);
        action.regrow = entry.value("regrow", false);
        action.camo = entry.value("camo", false);
        action.power = entry.value("power", std::string());
        action.seed = entry.value("seed", 0u);
        actions.push_back(action);
    }
    std::stable_sort(actions.begin(), actions.end(),
                     [](const SMatchAction& a, const SMatchAction& b) { return a.step < b.step; });
    return true;
}
} // namespace

bool LoadMatchScript(const std::string& path, SMatchScript& script, std::string& error)
{
    std::ifstream file(path);
    if (!file)
    {
        error = "cannot open " + path;
        return false;
    }
    std::stringstream text;
    text << file.rdbuf();
    const nlohmann::json document = nlohmann::json::parse(text.str(), nullptr, false);
    if (!document.is_object())
    {
        error = path + " is not a JSON object";
        return false;
    }
    script.map = document.value("map", script.map);
    if (document.contains("modes") && document["modes"].is_array())
        script.modes = document["modes"].get<std::vector<std::string>>();
    script.sides = std::clamp(document.value("sides", script.sides), 1, 2);
    script.rounds = document.value("rounds", script.rounds);
    script.digestEvery = std::max(1, document.value("digestEvery", script.digestEvery));
    script.maxSteps = document.value("maxSteps", script.maxSteps);
    if (document.contains("matchSeed"))
    {
        if (!document["matchSeed"].is_number_unsigned() || document["matchSeed"].get<uint64_t>() > UINT32_MAX)
        {
            error = path + ": \"matchSeed\" must be an unsigned 32-bit number";
            return false;
        }
        script.matchSeed = document["matchSeed"].get<uint32_t>();
    }
    if (document.contains("assets"))
    {
        if (!document["assets"].is_string())
        {
            error = path + ": \"assets\" must be a folder name";
            return false;
        }
        std::filesystem::path assets = document["assets"].get<std::string>();
        if (assets.is_relative())
            assets = std::filesystem::path(path).parent_path() / assets;
        script.assets = assets.lexically_normal().string();
    }
    if (document.contains("loadout"))
    {
        const nlohmann::json& loadout = document["loadout"];
        if (loadout == "new-player")
            script.newPlayerLoadout = true;
        else if (loadout.is_array() && std::all_of(loadout.begin(), loadout.end(),
                                                   [](const nlohmann::json& name) { return name.is_string(); }))
            script.loadout = loadout.get<std::vector<std::string>>();
        else
        {
            error = path + ": \"loadout\" must be \"new-player\" or a list of tower names";
            return false;
        }
    }
    if (document.contains("localSide"))
    {
        if (!document["localSide"].is_number_integer() || document["localSide"].get<int64_t>() < 0 ||
            document["localSide"].get<int64_t>() >= script.sides)
        {
            error = path + ": \"localSide\" must name one of the script's sides";
            return false;
        }
        script.localSide = document["localSide"].get<int32_t>();
    }
    if (document.contains("income"))
    {
        if (!document["income"].is_boolean())
        {
            error = path + ": \"income\" must be true or false";
            return false;
        }
        script.income = document["income"].get<bool>();
    }
    if (document.contains("actions") && !ReadActions(document["actions"], script.actions, error))
        return false;
    return true;
}

// What both sides share: the content and the definition factories over it.
struct CMatchHarness::SShared
{
    explicit SShared(const std::string& assets)
        : bag(IBasePointers()), textureLoader(nullptr), textures(&textureLoader, &fileIO)
    {
        // Fixture content is found before the shipped content.
        if (!assets.empty())
            fileIO.m_assetPolicy.AddPath(CFilePolicy::ePolicyItem_Path, assets);
        bag.m_pFileIO = &fileIO;
        bag.m_pTextureManager = &textures;
        bag.m_pWeaponFactory = &weapons;
        bag.m_pUpgradeFactory = &upgrades;
        bag.m_pQuibFactory = &quibs;
        bag.m_pTowerFactory = &towers;
        bag.m_pQuibSetFactory = &quibSets;
        bag.m_pPowerFactory = &powers;
        weapons.SetGameSystemPointers(&bag);
        upgrades.SetGameSystemPointers(&bag);
        quibs.SetGameSystemPointers(&bag);
        towers.SetGameSystemPointers(&bag);
        quibSets.SetGameSystemPointers(&bag);
        powers.SetGameSystemPointers(&bag);
    }
    ~SShared()
    {
        towers.StopCacheThread();
        bag.Nullify();
    }

    OSXFileIO fileIO;
    CGameSystemPointers bag;
    // Headless: sheet descriptions and layouts are read, nothing is uploaded.
    CTextureLoader textureLoader;
    CTextureManager textures;
    CWeaponFactory weapons;
    CUpgradeFactory upgrades;
    CQuibFactory quibs;
    CTowerFactory towers;
    CQuibSetFactory quibSets;
    CPowerFactory powers;
};

// One side: its own event bus and managers lent to its own bag, its simulation and controller,
// and what the harness counts of it.
struct CMatchHarness::SSide : public CObserver<CRoundEndedEvent>,
                              public CObserver<CLostGameEvent>,
                              public CObserver<CQuibEscapedEvent>
{
    SSide() : bag(IBasePointers()) {}
    ~SSide() override
    {
        // Fired powers' weapons go first: their tasks still run in the side's task manager.
        powers.reset();
        controller.reset();
        game.reset();
        bag.Nullify();
    }

    void HandleEvent(CRoundEndedEvent* event, bool& /*handled*/) override
    {
        ++roundsEnded;
        lastRoundEnded = event->m_Round;
    }
    void HandleEvent(CLostGameEvent* /*event*/, bool& /*handled*/) override { lost = true; }
    void HandleEvent(CQuibEscapedEvent* event, bool& /*handled*/) override
    {
        if (event->m_pQuib != nullptr && game && !game->m_bGameEnded)
            escapedRBE += event->m_pQuib->GetRBE();
    }

    CEventManager events;
    CQuibManager quibs;
    CWeaponTaskManager tasks;
    CTowerManager towers;
    CRoundManager rounds;
    CPathManager paths;
    CAircraftManager aircraft;
    CManualWeaponManager manualWeapons;
    CRoundFactory roundFactory;
    CGameSystemPointers bag;
    std::unique_ptr<CPowerFactory> powers; // the side's clone of the shared definitions
    SPlayerPacket player;
    std::vector<uint32_t> placed; // ids of the towers the script placed, in order
    std::unique_ptr<CGame> game;
    std::unique_ptr<CGameController> controller;
    uint64_t escapedRBE = 0;
    int32_t roundsEnded = 0;
    int32_t lastRoundEnded = -1;
    bool lost = false;
};

CMatchHarness::CMatchHarness(const SMatchScript& script) : m_Script(script)
{
    // Every process-wide counter and seed the simulation reads starts afresh.
    CModifierStack::ResetIdCounter();
    CProjectile::ResetProjIDs();
    CQuib::ResetIdPool();
    CGlobalRandom::Reset();
    s_HarnessClock = 0;
    CGame::SetProcessClock(&ReadHarnessClock);
    g_bSkipGameConnection = false;
    SetNetworkEventRecorder(&m_Sent);
    CGlobalVariables* globals = CGlobalVariables::Instance();
    globals->screenWidth = kDesignWidth;
    globals->screenHeight = kDesignHeight;

    m_pShared = std::make_unique<SShared>(m_Script.assets);
    if (m_Script.newPlayerLoadout)
        m_Script.loadout = NewPlayerLoadout();
    for (int index = 0; index < m_Script.sides; ++index)
    {
        if (!BuildSide(index))
        {
            m_bOver = true;
            return;
        }
    }

    // The first round starts after the modes' initial delay.
    const int32_t delay =
        GetSide(0).GetGameRules() != nullptr ? GetSide(0).GetGameRules()->GetInfo().InitialRoundDelay : 0;
    m_NextRoundStep = static_cast<int32_t>(static_cast<float>(delay) / kStep);
}

CMatchHarness::~CMatchHarness()
{
    m_Sides.clear();
    m_pShared.reset();
    SetNetworkEventRecorder(nullptr);
    CGame::SetProcessClock(nullptr);
    // Damage reports to analytics, whose instance the first report creates.
    REZodedudad::DestroyInstance();
}

bool CMatchHarness::BuildSide(int index)
{
    auto side = std::make_unique<SSide>();
    CGameSystemPointers& bag = side->bag;
    bag.m_pFileIO = &m_pShared->fileIO;
    bag.m_pTextureManager = &m_pShared->textures;
    bag.m_pEventManager = &side->events;
    bag.m_pQuibManager = &side->quibs;
    bag.m_pWeaponTaskManager = &side->tasks;
    bag.m_pTowerManager = &side->towers;
    bag.m_pRoundManager = &side->rounds;
    bag.m_pPathManager = &side->paths;
    bag.m_pAircraftManager = &side->aircraft;
    bag.m_pManualWeaponManager = &side->manualWeapons;
    bag.m_pRoundFactory = &side->roundFactory;
    bag.m_pQuibFactory = &m_pShared->quibs;
    bag.m_pQuibSetFactory = &m_pShared->quibSets;
    bag.m_pTowerFactory = &m_pShared->towers;
    bag.m_pWeaponFactory = &m_pShared->weapons;
    bag.m_pUpgradeFactory = &m_pShared->upgrades;
    side->powers.reset(m_pShared->powers.Clone(&bag));
    bag.m_pPowerFactory = side->powers.get();
    side->quibs.SetGameSystemPointers(&bag);
    side->tasks.SetGameSystemPointers(&bag);
    side->towers.SetGameSystemPointers(&bag);
    side->rounds.SetGameSystemPointers(&bag);
    side->paths.SetGameSystemPointers(&bag);
    side->aircraft.SetGameSystemPointers(&bag);
    side->manualWeapons.SetGameSystemPointers(&bag);
    side->roundFactory.SetGameSystemPointers(&bag);
    side->towers.SetIsRemote(index != m_Script.localSide);
    side->quibs.Load();
    side->player.towers = m_Script.loadout;

    // The harness's own counts hear the side's events after the side itself.
    SGameScreenPacket packet;
    packet.playerIndex = index;
    packet.gameModeNames = m_Script.modes;
    packet.mapName = m_Script.map;
    packet.playArea.maxX = kPlayAreaWidth;
    packet.playArea.maxY = kPlayAreaHeight;
    const CGame::eSimulationType type = index == m_Script.localSide ? CGame::Local : CGame::Remote;
    side->game = std::make_unique<CGame>(&bag, type, &side->player);
    side->game->Init(&packet);
    if (!side->game->ResetGame())
    {
        m_Error = "side " + std::to_string(index) + " cannot start on map \"" + m_Script.map + "\" (see the log)";
        m_Sides.push_back(std::move(side)); // torn down with the others
        return false;
    }
    bag.m_pMatchSides = this;
    if (CQuibManager* quibs = bag.m_pQuibManager)
        quibs->SetQuibAdjustmentSeed(static_cast<int32_t>(m_Script.matchSeed));
    if (CGameProfile* profile = side->game->GetGameProfile())
        profile->SeedShuffle(m_Script.matchSeed, static_cast<uint32_t>(index));
    // The host's freeplay generator starts from the match seed, as if its clock had read it; the
    // other side follows the host's seed at each round announcement.
    if (index == 0)
    {
        side->roundFactory.m_Seed = m_Script.matchSeed;
        side->roundFactory.Seed(m_Script.matchSeed);
    }
    if (m_Script.networked && index != m_Script.localSide && m_Script.income)
        side->controller = std::make_unique<CNetworkGameController>(index, nullptr);
    else if (m_Script.networked && index != m_Script.localSide)
        side->controller = std::make_unique<CUnpaidNetworkGameController>(index);
    else if (!m_Script.income)
        side->controller = std::make_unique<CGameController>();
    else if (index == m_Script.localSide)
        side->controller = std::make_unique<CPlayerGameController>();
    else
        side->controller = std::make_unique<CNetworkGameController>();
    side->controller->Initialise(side->game.get());
    side->controller->RegisterGlobalObservers(&side->events);
    side->CObserver<CRoundEndedEvent>::Subscribe(&side->events);
    side->CObserver<CLostGameEvent>::Subscribe(&side->events);
    side->CObserver<CQuibEscapedEvent>::Subscribe(&side->events);
    m_Sides.push_back(std::move(side));
    return true;
}

std::vector<std::string> CMatchHarness::Run(float frameDelta)
{
    std::vector<std::string> lines;
    if (!IsReady())
        return lines;
    m_pDigestLines = &lines;
    while (RunFrame(frameDelta))
    {
    }
    m_pDigestLines = nullptr;
    char line[64];
    std::snprintf(line, sizeof(line), "%d %016" PRIx64, m_Step, Digest());
    lines.emplace_back(line);
    return lines;
}

bool CMatchHarness::Step()
{
    return RunFrame(kStep);
}

bool CMatchHarness::RunFrame(float frameDelta)
{
    if (m_bOver)
        return false;

    // As the in-game screen runs a frame: the controllers, the fixed steps, then the powers that
    // finished are let go.
    SGameTime frame;
    frame.fDeltaTime = frameDelta;
    CMatchLoop::Sides sides;
    for (size_t index = 0; index < m_Sides.size() && index < sides.size(); ++index)
        sides[index] = {m_Sides[index]->game.get(), m_Sides[index]->controller.get()};
    CMatchLoop::ProcessControllers(sides, frame);
    m_Loop.RunFrame(frame, 1.0f, [this, &sides](const SGameTime& step) { return RunStep(sides, step); });
    for (const std::unique_ptr<SSide>& side : m_Sides)
        side->powers->CleanUpFiredPowers();
    return !m_bOver;
}

bool CMatchHarness::RunStep(const CMatchLoop::Sides& sides, const SGameTime& step)
{
    // The player actions due before this step; a networked client plays its own side only.
    for (const SMatchAction& action : m_Script.actions)
    {
        if (action.step == m_Step && (!m_Script.networked || action.side == m_Script.localSide))
            Perform(action);
    }

    // Rounds start when the screen would start them.
    ScheduleRounds();

    if (m_BeforeSides)
        m_BeforeSides();
    CMatchLoop::StepSides(sides, step);
    if (m_AfterSides)
        m_AfterSides();
    ++m_Step;
    s_HarnessClock += 16667; // the C library's ticks of one step

    // A loss decides the match for both sides; so do the script's rounds and its step limit.
    const bool lost = std::any_of(m_Sides.begin(), m_Sides.end(), [](const auto& side) { return side->lost; });
    const bool played = std::all_of(m_Sides.begin(), m_Sides.end(),
                                    [this](const auto& side) { return side->roundsEnded >= m_Script.rounds; });
    if (lost || played || m_Step >= m_Script.maxSteps)
    {
        for (const std::unique_ptr<SSide>& side : m_Sides)
            side->game->EndGame();
        m_bOver = true;
        return false;
    }
    if (m_pDigestLines != nullptr && m_Step % m_Script.digestEvery == 0)
    {
        char line[64];
        std::snprintf(line, sizeof(line), "%d %016" PRIx64, m_Step, Digest());
        m_pDigestLines->emplace_back(line);
    }
    return true;
}

void CMatchHarness::ScheduleRounds()
{
    // The next round waits until the last one has ended on every side.
    if (m_NextRoundStep < 0)
    {
        const bool allEnded = std::all_of(m_Sides.begin(), m_Sides.end(),
                                          [this](const auto& side) { return side->roundsEnded >= m_RoundsStarted; });
        if (allEnded && m_RoundsStarted < m_Script.rounds)
            m_NextRoundStep = m_Step + static_cast<int32_t>(kNextRoundDelay / kStep);
        return;
    }
    if (m_Step < m_NextRoundStep)
        return;
    // As the host announces a round: its freeplay seed goes to the other side's generator.
    const uint32_t seed = m_Sides.front()->roundFactory.m_Seed;
    for (size_t index = 1; index < m_Sides.size(); ++index)
        m_Sides[index]->roundFactory.Seed(seed);
    for (const std::unique_ptr<SSide>& side : m_Sides)
        side->rounds.StartNextRound();
    ++m_RoundsStarted;
    m_NextRoundStep = -1;
}

void CMatchHarness::Perform(const SMatchAction& action)
{
    if (action.side < 0 || action.side >= static_cast<int>(m_Sides.size()))
        return;
    SSide& side = *m_Sides[static_cast<size_t>(action.side)];
    switch (action.kind)
    {
    case SMatchAction::Place:
    {
        // A player places only the towers they brought.
        if (!m_Script.loadout.empty() &&
            std::find(m_Script.loadout.begin(), m_Script.loadout.end(), action.tower) == m_Script.loadout.end())
        {
            LOG_WARNING("Match script: %s is not in the loadout; not placed", action.tower.c_str());
            return;
        }
        CBaseTower* tower = m_pShared->towers.Construct(action.tower + ".tower");
        if (tower == nullptr)
            return;
        tower->SetGameSystemPointers(&side.bag);
        tower->SetXY(action.x, action.y);
        // As the player drops it: where the map allows it, and paid for.
        if (!side.towers.BuyTower(tower))
        {
            delete tower;
            Refuse(action, "placement");
            return;
        }
        side.placed.push_back(tower->m_Id);
        return;
    }
    case SMatchAction::Send:
    {
        SQuibSetInfo* set = m_pShared->quibSets.GetInfo(action.set + ".quibset");
        if (set == nullptr)
            return;
        const bool alone = m_Sides.size() < 2;
        SSide& target = alone ? side : *m_Sides[static_cast<size_t>(1 - action.side)];
        target.rounds.SendQuibWave(m_NextSendId++, set, action.regrow, action.camo, false, alone);
        return;
    }
    case SMatchAction::Touch:
        // The pointer as the in-game screen records it for the side's next steps.
        side.towers.RecordStepPointer(action.held, CVec2(action.x, action.y));
        return;
    case SMatchAction::FirePower:
        FirePower(action);
        return;
    case SMatchAction::Upgrade:
    case SMatchAction::Sell:
    case SMatchAction::Ability:
        break;
    }
    // A tower that is gone, or was never placed, takes no action.
    if (action.placed >= side.placed.size())
        return;
    CBaseTower* tower = side.towers.GetTowerByID(side.placed[action.placed]);
    if (tower == nullptr)
        return;
    if (action.kind == SMatchAction::Ability)
    {
        // As the ability button does: an idle manual weapon begins firing with no target.
        CWeapon* weapon = action.slot < tower->m_WeaponSlots.size() && tower->m_WeaponSlots[action.slot]
                              ? tower->m_WeaponSlots[action.slot]->GetWeapon()
                              : nullptr;
        if (weapon != nullptr && weapon->m_bManuallyFired && weapon->m_State == CWeapon::eState_Idle)
        {
            weapon->m_pTarget = nullptr;
            weapon->BeginFiring(nullptr);
        }
    }
    else if (action.kind == SMatchAction::Upgrade)
    {
        if (!side.towers.BuyUpgrade(tower, action.path))
            Refuse(action, "upgrade");
    }
    else if (!side.towers.SellTower(tower))
        Refuse(action, "sale");
}

void CMatchHarness::Refuse(const SMatchAction& action, const char* what)
{
    const CGameProfile* profile = m_Sides[static_cast<size_t>(action.side)]->game->GetGameProfile();
    char line[256];
    std::snprintf(line, sizeof(line), "step %d side %d: %s of %s at (%g, %g) refused with %.0f money", action.step,
                  action.side, what, action.tower.empty() ? "placed tower" : action.tower.c_str(),
                  static_cast<double>(action.x), static_cast<double>(action.y),
                  profile != nullptr ? profile->GetMoney() : 0.0);
    m_Refusals.emplace_back(line);
    LOG_WARNING("Match script: %s", line);
}

void CMatchHarness::FirePower(const SMatchAction& action)
{
    SSide& side = *m_Sides[static_cast<size_t>(action.side)];
    const ePowerType type = side.powers->StringToFlag(CPowerFactory::eCategory_PowerType, action.power);
    const SPowerInfo* info = type != 0 ? side.powers->GetPowerInfo(type) : nullptr;
    if (info == nullptr)
    {
        LOG_WARNING("Match script: %s is not a power; not fired", action.power.c_str());
        return;
    }
    // A power aimed at the opponent acts on the other side, when there is one.
    const bool atOpponent = info->TargetingSide == ePowerTargetingSide_Opponent && m_Sides.size() > 1;
    const int target = atOpponent ? IMatchSides::OtherSide(action.side) : action.side;
    const CVec2 position(action.x, action.y);
    if (action.side == m_Script.localSide)
    {
        side.powers->FirePowerTasks(type, position, action.side, target, action.seed, true);
        return;
    }
    // The opponent's copy fires it from the opponent's event 51, relative to the map's centre.
    SOpponentPlayedAPower payload;
    payload.powerType = type;
    payload.seed = action.seed;
    const auto area = side.game->GetMapArea();
    payload.x = position.x - MATHS::lerp(area.first.first, area.first.second, 0.5f);
    payload.y = position.y - MATHS::lerp(area.second.first, area.second.second, 0.5f);
    payload.targetSide = target;
    ReceivePlayedPower(action.side, payload);
}

bool CMatchHarness::ReceivePlayedPower(int side, const SOpponentPlayedAPower& payload)
{
    CGameSystemPointers* pointers = GetSidePointers(side);
    if (pointers == nullptr)
        return false;
    CNetworkEventWriter writer;
    payload.Serialise(writer);
    CNetworkMessage message;
    message.Add("GE");
    message.Add(std::string(writer.GetBytes().begin(), writer.GetBytes().end()));
    const LegacyNet::CGameNetTickMessage tick;
    return NetworkMessageTranslator(pointers->m_pEventManager, message, tick);
}

void CMatchHarness::SetNetworkQueue(CLegacyNetworkQueue* queue)
{
    if (CGameSystemPointers* local = GetSidePointers(m_Script.localSide))
        local->m_pNetworkQueue = queue;
}

bool CMatchHarness::ReceiveMessage(const CNetworkMessage& message)
{
    CGameSystemPointers* remote = GetSidePointers(IMatchSides::OtherSide(m_Script.localSide));
    if (remote == nullptr)
        return false;
    // The bus keeps the last merged tick through its kind 38 event; here the harness keeps it.
    LegacyNet::CGameNetTickMessage merged;
    if (merged.Deserialize(message, m_LastTick))
        m_LastTick = merged;
    return NetworkMessageTranslator(remote->m_pEventManager, message, m_LastTick);
}

void CMatchHarness::WarmTowerCache()
{
    m_pShared->towers.BeginASyncCacheBuild();
    m_pShared->towers.WaitForCacheBuild();
}

uint64_t CMatchHarness::Digest() const
{
    CDigest digest;
    digest.Add(m_Step);
    for (const std::unique_ptr<SSide>& side : m_Sides)
    {
        const CGameProfile* profile = side->game->GetGameProfile();
        digest.Add(side->rounds.GetCurrentRound());
        if (profile != nullptr)
        {
            digest.Add(profile->m_Health);
            digest.Add(profile->GetMoney());
            digest.Add(profile->m_CurrentRound);
        }
        digest.Add(static_cast<uint64_t>(side->quibs.GetQuibs().size()));
        for (const CQuib* quib : side->quibs.GetQuibs())
        {
            digest.Add(quib->GetId());
            digest.Add(quib->GetType());
            digest.Add(quib->GetXY().x);
            digest.Add(quib->GetXY().y);
            digest.Add(quib->m_Health);
            digest.Add(quib->m_Distance);
        }
        digest.Add(static_cast<uint64_t>(side->towers.GetTowers().size()));
        for (const CBaseTower* tower : side->towers.GetTowers())
        {
            digest.Add(tower->m_Id);
            digest.Add(tower->m_TowerType);
            digest.Add(tower->GetXY().x);
            digest.Add(tower->GetXY().y);
            digest.Add(tower->m_UpgradeLevels[0]);
            digest.Add(tower->m_UpgradeLevels[1]);
            digest.Add(tower->m_RandomSeed);
        }
        // Interface locks and shown-price multipliers only while a side has some in force, so
        // matches without them keep their digests.
        if (profile != nullptr && (!profile->m_UITowerCostMultipliers.empty() ||
                                   std::any_of(profile->m_UIFeatureLocks.begin(), profile->m_UIFeatureLocks.end(),
                                               [](int32_t count) { return count != 0; })))
        {
            for (const int32_t count : profile->m_UIFeatureLocks)
                digest.Add(count);
            digest.Add(static_cast<uint64_t>(profile->m_UITowerCostMultipliers.size()));
            for (const float multiplier : profile->m_UITowerCostMultipliers)
                digest.Add(multiplier);
        }
        // Aircraft only where a side has some, so matches without them keep their digests.
        if (!side->aircraft.GetTowers().empty())
        {
            digest.Add(static_cast<uint64_t>(side->aircraft.GetTowers().size()));
            for (const CBaseTower* aircraft : side->aircraft.GetTowers())
            {
                digest.Add(aircraft->m_Id);
                digest.Add(aircraft->m_TowerType);
                digest.Add(aircraft->GetXY().x);
                digest.Add(aircraft->GetXY().y);
                digest.Add(aircraft->GetPopCount());
            }
        }
    }
    return digest.Get();
}

CGame& CMatchHarness::GetSide(int index) const
{
    return *m_Sides.at(static_cast<size_t>(index))->game;
}

CGameSystemPointers& CMatchHarness::GetBag(int index) const
{
    return m_Sides.at(static_cast<size_t>(index))->bag;
}

CGame* CMatchHarness::GetSideGame(int side) const
{
    if (side < 0 || static_cast<size_t>(side) >= m_Sides.size())
        return nullptr;
    return m_Sides[static_cast<size_t>(side)]->game.get();
}

CGameSystemPointers* CMatchHarness::GetSidePointers(int side) const
{
    if (side < 0 || static_cast<size_t>(side) >= m_Sides.size())
        return nullptr;
    return &m_Sides[static_cast<size_t>(side)]->bag;
}

void CMatchHarness::ReceiveQuibLeaks(int side, const SOpponentQuibLeaks& report)
{
    if (CGameSystemPointers* pointers = GetSidePointers(side))
        CEventManager::SendEvent(pointers->m_pEventManager,
                                 std::make_unique<CGameNetworkEvent<eNET_OpponentQuibLeaks>>(&report));
}

uint64_t CMatchHarness::GetEscapedRBE(int index) const
{
    return m_Sides.at(static_cast<size_t>(index))->escapedRBE;
}

int32_t CMatchHarness::GetRoundsEnded(int index) const
{
    return m_Sides.at(static_cast<size_t>(index))->roundsEnded;
}

const std::vector<std::string>& CMatchHarness::GetLoadout(int index) const
{
    return m_Sides.at(static_cast<size_t>(index))->player.towers;
}

std::vector<std::string> CMatchHarness::NewPlayerLoadout() const
{
    // A new profile unlocks its starter towers; those the content defines make the loadout.
    const CPlayerProfileV1 profile;
    const CProfileTowerNames names(&m_pShared->towers);
    std::vector<std::string> loadout;
    for (const uint64_t type : profile.UnlockedTowers)
    {
        const std::string name = names.FlagToString(type);
        if (m_pShared->fileIO.FileExists("Assets/JSON/TowerDefinitions/" + name + ".tower",
                                         m_pShared->fileIO.m_assetPolicy))
            loadout.push_back(name);
    }
    return loadout;
}

bool CMatchHarness::HasLost(int index) const
{
    return m_Sides.at(static_cast<size_t>(index))->lost;
}
