#include "Game/Screens/Generic/Game/GameScreen.h"
#include "Game/Screens/Generic/Menu/ConfirmationScreen.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <iterator>

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Analytics/REZodedudad.h"
#include "Framework/NewFramework/BaseApplication/App.h"
#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/Debug/BRAssert.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Utilities/RichPresence/RichPresence.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Graphics/Objects/ColouredQuad.h"
#include "Framework/NewFramework/IO/Input.h"
#include "Framework/NewFramework/Math/Maths.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/Networking/BRAPI/Impl/BRSKUSettings.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/LegacyNetworkQueue.h"
#include "Game/Events/QuibBoostFiredEvent.h"
#include "Game/Events/TowerBoostFiredEvent.h"
#include "Game/Factories/PowerFactory.h"
#include "Game/Factories/TowerFactory.h"
#include "Game/GameSystemPointers.h"
#include "Game/Managers/PopManager.h"
#include "Game/Managers/QuibManager.h"
#include "Game/Managers/RoundManager.h"
#include "Game/Managers/TowerManager.h"
#include "Game/Objects/Cards/BattleCardDeal.h"
#include "Game/Objects/Game/CommandQueueGameController.h"
#include "Game/Objects/Game/Game.h"
#include "Game/Objects/Game/GhostGameController.h"
#include "Game/Objects/Game/NetworkGameController.h"
#include "Game/Objects/Game/PlayerGameController.h"
#include "Game/Objects/Multiplayer/DisconnectHelper.h"
#include "Game/Objects/Profile/GameProfile.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/Quibs/QuibSpawnModifier.h"
#include "Game/Objects/Rules/GameRules.h"
#include "Game/Objects/Spectate/SpectateClient.h"
#include "Game/Objects/Towers/BaseTower.h"
#include "Game/Events/MatchNetworkEvents.h"
#include "Game/Screens/Generic/Game/GameHudScreen.h"
#include "Game/Screens/Generic/Game/InGameBorders.h"
#include "Game/Screens/Generic/Game/MatchPurseReport.h"
#include "Game/Screens/Generic/Game/QuibSpawningScreen.h"
#include "Game/Screens/Generic/Game/RemoteSideBag.h"
#include "Game/Screens/Generic/Game/SandboxHud.h"
#include "Game/Screens/Generic/Game/SpectatorHudScreen.h"
#include "Game/Screens/Generic/Game/Tutorial/CardBattleTutorialOverlay.h"
#include "Game/Screens/Generic/Game/Tutorial/TutorialLoading.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyPurse.h"
#include "Game/Screens/Screens.h"

namespace
{
constexpr uint64_t kPowerType_QuibMegaBoost = 23;
// The quib mega boost's modifier lasts this long on the target side's waves.
constexpr float kQuibMegaBoostSeconds = 10.0f;
// The map's height, and the widest a side's half of the layout is.
constexpr float kMapHeight = 320.0f;
constexpr int kMaxPlayWidth = 480;
// The mega boost's generator over the Lehmer modulus.
constexpr uint64_t kMegaBoostMultiplier = 48271;
constexpr uint64_t kLehmerModulus = 2147483647;

bool IsSandbox(const CGameSystemPointers* pointers)
{
    return pointers != nullptr && pointers->m_pGameRules != nullptr &&
           pointers->m_pGameRules->GetInfo().SandboxGame == 1;
}

const std::map<std::string, std::string>& RoomDisplayNames()
{
    static const std::map<std::string, std::string> names = {
        {"Holiday_Easter_1", "Spring Meadow"},
        {"Holiday_Easter_2", "Chocolate box"},
        {"Holiday_Halloween_1", "Haunted House"},
        {"Holiday_Halloween_2", "Frankenquib's Laboratory"},
        {"Holiday_Xmas_1", "North Pole"},
        {"Holiday_Xmas_2", "Winter Wonderland"},
        {"CardBattle_Holiday_Easter_1", "Spring Meadow"},
        {"CardBattle_Holiday_Easter_2", "Chocolate box"},
        {"CardBattle_Holiday_Halloween_1", "Haunted House"},
        {"CardBattle_Holiday_Halloween_2", "Frankenquib's Laboratory"},
        {"CardBattle_Holiday_Xmas_1", "North Pole"},
        {"CardBattle_Holiday_Xmas_2", "Winter Wonderland"},
        {"Assault_ClassicNoPowers", "Old School"},
        {"Current_Tournament", "Tournament"},
        {"CardBattle_Private", ""},
    };
    return names;
}

void EraseFirst(std::string& text, const std::string& word)
{
    const size_t at = text.find(word);
    if (at != std::string::npos)
        text.erase(at, word.size());
}
} // namespace

uint64_t CGameScreen::s_NextGameId = 1;

CGameScreen::CGameScreen(CGameSystemPointers* pointers) : CQuibsBaseScreen("GameScreen", pointers)
{
    // The server may move the duration reports and the wait-timer threshold.
    nlohmann::json settings;
    const BRSKUSettings* sku = BRSKUSettings::GetInstance();
    if (sku != nullptr && sku->HasCompleted())
        settings = sku->GetData("settings", false);
    m_Settings = ReadMatchSettings(settings);

    if (pointers != nullptr && pointers->m_pDisconnectHelper != nullptr)
        pointers->m_pDisconnectHelper->Reset();
    m_GameId = s_NextGameId++;
}

CGameScreen::~CGameScreen()
{
    // Child screens (the HUD and what it holds) listen on the sides' event managers: they go
    // before the sides' bags do.
    while (!m_children.empty())
    {
        CBaseScreen* child = m_children.back();
        RemoveScreen(child);
        delete child;
    }
    m_activeChildren.clear();
    ReleaseSides();
    for (CGameSystemPointers* side : m_SidePointers)
    {
        if (side != nullptr && side->m_pMatchSides == this)
            side->m_pMatchSides = nullptr;
    }
}

// ---------------------------------------------------------------------------------------------
// Set-up

void CGameScreen::Init(IScreenData* data)
{
    CQuibsBaseScreen::Init(data);
    auto* packet = dynamic_cast<SGameScreenPacket*>(data);
    if (packet == nullptr)
    {
        LOG_ERROR("GameScreen opened without a game-screen packet; no match is built");
        delete data;
        return;
    }
    m_Packet = *packet;
    delete packet;
    // The send screen's switches and wave numbers belong to one match: a new one starts clear,
    // so the opponent never hears a wave id of the last match.
    CQuibSpawningScreen::s_bRegenEnabled = false;
    CQuibSpawningScreen::s_bCamoEnabled = false;
    CQuibSpawningScreen::ResetWaveIds();
    if (m_pGamePointers == nullptr)
    {
        LOG_ERROR("GameScreen has no pointer bag; no match is built");
        return;
    }
    if (m_Packet.playerIndex < kNoLocalSide || m_Packet.playerIndex >= kSideCount)
    {
        LOG_ERROR("GameScreen packet names side %d; playing side 0", m_Packet.playerIndex);
        m_Packet.playerIndex = 0;
    }
    m_LocalSide = m_Packet.playerIndex;
    m_StartLocalTimeMs = BRManager::GetLocalTimeMS();

    StartUsingMatchAssets();
    BuildSides();
    ResetGame();
    battle_cards::deal_match_hands(*this);
    LoadHUD();
    SubscribeObservers();
    SetMatchPresence();
    LOG_WARNING("GameScreen: map %s, local side %d, %s", m_Packet.mapName.c_str(), m_LocalSide,
                m_Packet.networked ? "networked" : "offline");
}

void CGameScreen::Uninit()
{
    // Analytics back as the sandbox found them; the match's bounty and key go.
    CheckReloadAnalytics();
    if (!IsSpectating() && m_pGamePointers != nullptr)
    {
        if (m_pGamePointers->m_pQuibManager != nullptr && m_pGamePointers->m_pQuibManager->GetPopManager() != nullptr)
            m_pGamePointers->m_pQuibManager->GetPopManager()->SetBountyAmount(0);
        REZodedudad::Instance()->SetKey("in_game", "NO");
    }
    // Nothing may hear the sides while they go: every observer leaves before a bag is deleted.
    UnsubscribeObservers();
    CQuibsBaseScreen::Uninit();
    ReleaseSides();
    m_Popups.Clear();
    UnloadAudio();
    if (IsSpectating())
        return;
    // The match connection closes unless the lobby keeps it; a pending save of the profile is
    // written.
    if (m_bDisconnectOnExit)
    {
        if (CLegacyNetworkQueue* queue = GetNetworkQueue())
            queue->Disconnect(CLegacyNetworkQueue::CLEAR_QUEUES);
    }
    if (m_pGamePointers != nullptr && m_pGamePointers->m_pPlayerProfile != nullptr)
        m_pGamePointers->m_pPlayerProfile->ProcessPendingSave(m_pFileIO, nullptr);
}

// The screen's asset bag holds these until Uninit resets it; a sheet the pack lacks is logged by
// the bag and the match draws without it.
std::vector<std::string> CGameScreen::MatchSheets(const SGameScreenPacket& packet)
{
    // Our towers and quibs have sheets of their own ("towers", "quibs"): without them the board
    // draws its towers and quibs with no texture, unless some menu happens to hold the sheet. The
    // ability insets and the round field draw from "in_game_pop_ups".
    // The card faces draw from the three card sheets; a card match's hand, its placement screen and
    // the opponent's hand shown to a spectator all build faces, so the match holds them whatever
    // its rules.
    std::vector<std::string> sheets = {
        "InGame", "InGame_Moabs",    "in_game_hud",  "upgrade_icons", "towers",
        "quibs",  "in_game_pop_ups", "battle_cards", "power_cards",   "card_vornix_quibs"};
    if (!packet.mapName.empty())
        sheets.insert(sheets.begin(), packet.mapName);
    for (const SPlayerPacket& player : packet.players)
    {
        const std::string decal = "Decals/" + player.decal;
        if (!player.decal.empty() && std::find(sheets.begin(), sheets.end(), decal) == sheets.end())
            sheets.push_back(decal);
    }
    return sheets;
}

void CGameScreen::StartUsingMatchAssets()
{
    StartUsingAsset(CAssetBag::ASSET_FONT, "vudadure_30_grey_stroke");
    StartUsingAsset(CAssetBag::ASSET_FONT, "vudadure_24_black_stroke");
    for (const std::string& sheet : MatchSheets(m_Packet))
        StartUsingAsset(CAssetBag::ASSET_TEXTURE, sheet);
}

void CGameScreen::BuildSides()
{
    // The bags: the screen's own for the local side, one of its own for every other side.
    for (int side = 0; side < kSideCount; ++side)
    {
        CGameSystemPointers* bag = m_pGamePointers;
        if (side != m_LocalSide)
        {
            m_RemoteBags[side] = std::make_unique<CRemoteSideBag>(*m_pGamePointers);
            bag = m_RemoteBags[side]->Get();
        }
        InitSide(side, bag);
    }

    // A copy of the packet per side, side 0 hosting.
    for (int side = 0; side < kSideCount; ++side)
    {
        m_SidePackets[side] = m_Packet;
        m_SidePackets[side].playerIndex = side;
        m_SidePackets[side].hostSide = side == 0;
        m_SidePackets[side].spectateClients.reset();
    }

    // The play areas, both halves side by side in the middle of the layout.
    const CGlobalVariables* globals = CGlobalVariables::Instance();
    const int width = globals->screenWidth;
    const float half = static_cast<float>(std::min(width, kMaxPlayWidth)) / 2.0f;
    const float middle = static_cast<float>(width / 2);
    m_SidePackets[0].playArea = {middle - half, middle, 0.0f, kMapHeight};
    m_SidePackets[1].playArea = {middle, middle + half, 0.0f, kMapHeight};

    // The games: the local side's first, then the opponent's; both remote when spectating.
    std::array<int, kSideCount> order = {0, 1};
    if (m_LocalSide == 1)
        order = {1, 0};
    for (const int side : order)
    {
        const CGame::eSimulationType type =
            side == m_LocalSide ? CGame::eSimulationType::Local : CGame::eSimulationType::Remote;
        m_OwnedGames[side] = std::make_unique<CGame>(m_SidePointers[side], type, &m_Packet.players[side]);
        m_OwnedGames[side]->Init(&m_SidePackets[side]);
        m_SideGames[side] = m_OwnedGames[side].get();
    }

    // A red quad over each half, clear until a tower carried over the opponent's half warns.
    for (int side = 0; side < kSideCount; ++side)
    {
        const RectStruct& area = m_SidePackets[side].playArea;
        const CVec2 size(area.maxX - area.minX, area.maxY - area.minY);
        m_SideQuads[side] = std::make_unique<CColouredQuad>(
            CVec2(MATHS::roundf(area.minX + size.x * 0.5f), MATHS::roundf(area.minY + size.y * 0.5f)), size);
        m_SideQuads[side]->SetColourf(1.0f, 0.0f, 0.0f, 0.0f, COLOURED_CORNER_ALL);
    }
}

CColouredQuad* CGameScreen::GetSideQuad(int side) const
{
    return side >= 0 && side < kSideCount ? m_SideQuads[side].get() : nullptr;
}

void CGameScreen::InitSide(int side, CGameSystemPointers* bag)
{
    if (bag->m_pQuibManager != nullptr)
        bag->m_pQuibManager->Load();
    m_SidePointers[side] = bag;
    bag->m_pMatchSides = this;
}

void CGameScreen::ResetGame()
{
    // Both games start afresh.
    for (int side = 0; side < kSideCount; ++side)
    {
        if (m_SideGames[side] != nullptr && !m_SideGames[side]->ResetGame())
            LOG_ERROR("GameScreen: side %d cannot start on map \"%s\"", side, m_Packet.mapName.c_str());
    }

    // A ghost match plays from the packet's lives and cooldown.
    const CGameRules* rules = GetGameRules();
    m_bGhostMatch = rules != nullptr && rules->GetInfo().GhostModeGame;
    if (m_bGhostMatch && !IsSpectating())
    {
        m_ChallengeTargetRound = m_Packet.challengeTargetRound;
        if (CGameProfile* local = GetLocalProfile())
            local->m_Health = static_cast<int32_t>(m_Packet.playerStartingLives);
        CGame* opponent = GetSideGame(OtherSide(m_LocalSide));
        if (opponent != nullptr && opponent->GetGameProfile() != nullptr)
            opponent->GetGameProfile()->m_Health = static_cast<int32_t>(m_Packet.opponentStartingLives);
        for (CGame* game : m_SideGames)
        {
            if (game != nullptr && game->GetGameRules() != nullptr)
                game->GetGameRules()->GetInfo().PowerGlobalCooldown = m_Packet.globalPowerCooldown ? 4.0f : 0.0f;
        }
        if (CGameRules* local = m_pGamePointers->m_pGameRules)
            local->GetInfo().GhostModeScheduleNextRound = m_Packet.mayStartRoundsEarly;
    }

    // The controllers of the match's kind.
    BuildControllers();
}

CGameScreen::eOpponentController CGameScreen::ChooseOpponentController(const std::string& useGameController, bool ghost)
{
    if (!useGameController.empty())
        return eOpponent_CommandQueue;
    return ghost ? eOpponent_Ghost : eOpponent_Network;
}

void CGameScreen::BuildControllers()
{
    for (std::unique_ptr<CGameController>& controller : m_Controllers)
        controller.reset();

    // Watching: each side follows its own feed.
    if (IsSpectating())
    {
        for (int side = 0; side < kSideCount; ++side)
        {
            auto controller = std::make_unique<CNetworkGameController>();
            controller->SetDelegate(side, this);
            controller->Initialise(m_SideGames[side]);
            CEventManager* feed = m_Packet.spectateClients != nullptr
                                      ? (*m_Packet.spectateClients)[static_cast<size_t>(side)].GetEventManager()
                                      : nullptr;
            if (feed == nullptr)
            {
                LOG_ERROR("GameScreen: no feed for side %d of a watched match", side);
                feed = m_SidePointers[side]->m_pEventManager;
            }
            controller->RegisterGlobalObservers(feed);
            m_Controllers[side] = std::move(controller);
        }
        // The screen's own bag shows side 0's profile, rules and map; its own come back when the
        // sides go.
        if (!m_bLendingSideZero)
        {
            m_LentFrom = {m_pGamePointers->m_pGameProfile, m_pGamePointers->m_pGameRules, m_pGamePointers->m_pMap};
            m_bLendingSideZero = true;
        }
        m_pGamePointers->m_pGameProfile = m_SidePointers[0]->m_pGameProfile;
        m_pGamePointers->m_pGameRules = m_SidePointers[0]->m_pGameRules;
        m_pGamePointers->m_pMap = m_SidePointers[0]->m_pMap;
        return;
    }

    // The local player.
    CEventManager* events = GetScreenEvents();
    auto local = std::make_unique<CPlayerGameController>();
    local->Initialise(m_SideGames[m_LocalSide]);
    local->RegisterGlobalObservers(events);
    m_Controllers[m_LocalSide] = std::move(local);

    // The opponent, by what the rules name.
    const int opponent = OtherSide(m_LocalSide);
    const CGameRules* rules = GetGameRules();
    const std::string name = rules != nullptr ? rules->GetInfo().UseGameController : std::string();
    std::unique_ptr<CGameController> controller;
    switch (ChooseOpponentController(name, m_bGhostMatch))
    {
    case eOpponent_CommandQueue:
        controller = std::make_unique<CCommandQueueGameController>(opponent, this, name);
        break;
    case eOpponent_Ghost:
    {
        // The recorded player's actions come from its stream; the ghost keeps its own lives.
        if (m_Packet.spectateClients == nullptr)
        {
            LOG_ERROR("GameScreen: a ghost opponent needs its replay, and the packet brings none; "
                      "the opponent's side stands still");
            return;
        }
        auto ghost = std::make_unique<CGhostGameController>(opponent, this);
        ghost->InitialiseOpponentEvents(m_SideGames[m_LocalSide]);
        ghost->Initialise(m_SideGames[opponent]);
        ghost->RegisterGlobalObservers((*m_Packet.spectateClients)[static_cast<size_t>(opponent)].GetEventManager());
        m_Controllers[opponent] = std::move(ghost);
        return;
    }
    case eOpponent_Network:
    {
        auto network = std::make_unique<CNetworkGameController>();
        network->SetDelegate(opponent, this);
        controller = std::move(network);
        break;
    }
    }
    controller->Initialise(m_SideGames[opponent]);
    controller->RegisterGlobalObservers(events);
    m_Controllers[opponent] = std::move(controller);
}

void CGameScreen::LoadHUD()
{
    const eUserInterfaceParadigm paradigm = CGlobalVariables::Instance()->uiParadigm;
    CGameHudScreen* hud = nullptr;
    if (IsSpectating())
    {
        SSpectatorHudData data;
        data.gameScreen = this;
        data.packet = &m_Packet;
        for (int side = 0; side < 2; ++side)
        {
            data.sidePointers[static_cast<size_t>(side)] = GetSidePointers(side);
            data.sideGames[static_cast<size_t>(side)] = GetSideGame(side);
        }
        if (CQuibsBaseScreen* spectator = GetScreenForParadigm("SpectatorHudScreen", paradigm, m_pGamePointers))
            Load(spectator, &data, -2.0f, SCREEN_FLAG_REPLACE_CHILDREN);
        else
            LOG_ERROR("GameScreen: the spectator HUD could not be made; the match is shown without one");
    }
    else
    {
        // The HUD reads its record in Init, which Load runs at once, so the record can live here.
        SGameHudData data;
        data.gameScreen = this;
        data.packet = &m_Packet;
        for (int side = 0; side < 2; ++side)
        {
            data.sidePointers[static_cast<size_t>(side)] = GetSidePointers(side);
            data.sideGames[static_cast<size_t>(side)] = GetSideGame(side);
        }
        data.localSide = m_LocalSide;
        data.cardInput = CardBattleTutorialInput(*this, m_pCardTutorialInput);
        hud = dynamic_cast<CGameHudScreen*>(GetScreenForParadigm("GameHudScreen", paradigm, m_pGamePointers));
        if (hud != nullptr)
            Load(hud, &data, -2.0f, SCREEN_FLAG_REPLACE_CHILDREN);
        else
            LOG_ERROR("GameScreen: the HUD could not be made; the match is shown without one");
    }

    if (hud != nullptr && IsSandbox(m_pGamePointers))
    {
        SSandboxHudData sandbox;
        sandbox.gameHud = hud;
        sandbox.firstSide = GetSidePointers(0);
        sandbox.secondSide = GetSidePointers(1);
        const RectStruct& play = hud->GetPlayRect();
        sandbox.playfield[0] = play.minX;
        sandbox.playfield[1] = play.minY;
        sandbox.playfield[2] = play.maxX;
        sandbox.playfield[3] = play.maxY;
        if (CQuibsBaseScreen* panel = GetScreenForParadigm("SandboxHud", paradigm, m_pGamePointers))
            Load(panel, &sandbox, -1.0f, {});
    }

    if (hud != nullptr)
    {
        LoadTutorialOverlay(*this, *hud);
        LoadCardBattleTutorialOverlay(*this, *hud, m_pCardTutorialInput.get());
    }

    // The borders of displays wider than the layout.
    Load(new CInGameBorders(m_pGamePointers), nullptr, -6.0f, {});
}

void CGameScreen::SubscribeObservers()
{
    CEventManager* events = GetScreenEvents();
    if (!IsSpectating())
    {
        CObserver<CRoundStartedEvent>::Subscribe(events);
        CObserver<CRoundEndedEvent>::Subscribe(events);
        CObserver<CQuibPoppedEvent>::Subscribe(events);
        CObserver<CTowerSpawnedEvent>::Subscribe(events);
        CObserver<CLostGameEvent>::Subscribe(events);
        CObserver<CWonGameEvent>::Subscribe(events);
        CObserver<CTipPopupEvent>::Subscribe(events);
        CObserver<CTipScreenClosedEvent>::Subscribe(events);
        if (CGameSystemPointers* opponent = GetSidePointers(OtherSide(m_LocalSide)))
            CObserver<CQuibEscapedEvent>::Subscribe(opponent->m_pEventManager);
    }
    else
    {
        if (m_SidePointers[0] != nullptr)
            CObserver<CRoundStartedEvent>::Subscribe(m_SidePointers[0]->m_pEventManager);
        CObserver<CStopSpectatingEvent>::Subscribe(events);
        CObserver<CChangeSimulationSpeedEvent>::Subscribe(events);
    }
    CObserver<CQueueGamePopup>::Subscribe(events);
    m_bObserving = true;
}

void CGameScreen::UnsubscribeObservers()
{
    if (!m_bObserving)
        return;
    CObserver<CRoundStartedEvent>::Subscribe(nullptr);
    CObserver<CRoundEndedEvent>::Subscribe(nullptr);
    CObserver<CQuibPoppedEvent>::Subscribe(nullptr);
    CObserver<CTowerSpawnedEvent>::Subscribe(nullptr);
    CObserver<CQuibEscapedEvent>::Subscribe(nullptr);
    CObserver<CLostGameEvent>::Subscribe(nullptr);
    CObserver<CWonGameEvent>::Subscribe(nullptr);
    CObserver<CStopSpectatingEvent>::Subscribe(nullptr);
    CObserver<CChangeSimulationSpeedEvent>::Subscribe(nullptr);
    CObserver<CGameNetworkEvent<eNET_OpponentDisconnected>>::Subscribe(nullptr);
    CObserver<CGameNetworkEvent<eNET_OpponentLoaded>>::Subscribe(nullptr);
    CObserver<CQueueGamePopup>::Subscribe(nullptr);
    CObserver<CTipPopupEvent>::Subscribe(nullptr);
    CObserver<CTipScreenClosedEvent>::Subscribe(nullptr);
    m_bObserving = false;
}

void CGameScreen::ReleaseSides()
{
    UnsubscribeObservers();
    if (m_bLendingSideZero)
    {
        m_pGamePointers->m_pGameProfile = m_LentFrom.profile;
        m_pGamePointers->m_pGameRules = m_LentFrom.rules;
        m_pGamePointers->m_pMap = m_LentFrom.map;
        m_bLendingSideZero = false;
    }
    // Controllers hear the side's events: they go first, then the games, then the bags.
    for (std::unique_ptr<CGameController>& controller : m_Controllers)
        controller.reset();
    for (int side = 0; side < kSideCount; ++side)
    {
        if (m_OwnedGames[side] == nullptr)
            continue;
        m_OwnedGames[side].reset();
        m_SideGames[side] = nullptr;
    }
    for (int side = 0; side < kSideCount; ++side)
    {
        if (m_RemoteBags[side] == nullptr)
            continue;
        if (m_SidePointers[side] == m_RemoteBags[side]->Get())
            m_SidePointers[side] = nullptr;
        m_RemoteBags[side].reset();
    }
}

// ---------------------------------------------------------------------------------------------
// Sides

void CGameScreen::SetSide(int side, CGameSystemPointers* pointers, CGame* game)
{
    if (side < 0 || side >= kSideCount)
    {
        LOG_ERROR("No side %d in a match", side);
        return;
    }
    m_SidePointers[side] = pointers;
    m_SideGames[side] = game;
    if (pointers != nullptr)
        pointers->m_pMatchSides = this;
}

CGame* CGameScreen::GetSideGame(int side) const
{
    return side >= 0 && side < kSideCount ? m_SideGames[side] : nullptr;
}

CGameSystemPointers* CGameScreen::GetSidePointers(int side) const
{
    return side >= 0 && side < kSideCount ? m_SidePointers[side] : nullptr;
}

CGameController* CGameScreen::GetController(int side) const
{
    return side >= 0 && side < kSideCount ? m_Controllers[side].get() : nullptr;
}

CGameRules* CGameScreen::GetGameRules() const
{
    const CGameSystemPointers* bag = IsSpectating() ? m_SidePointers[0] : m_pGamePointers;
    return bag != nullptr ? bag->m_pGameRules : nullptr;
}

CGameProfile* CGameScreen::GetLocalProfile() const
{
    const CGameSystemPointers* bag = IsSpectating() ? m_SidePointers[0] : GetSidePointers(m_LocalSide);
    return bag != nullptr ? bag->m_pGameProfile : nullptr;
}

double CGameScreen::GetLocalGameTime() const
{
    const CGameProfile* profile = GetLocalProfile();
    return profile != nullptr ? profile->m_TimePlayed : 0.0;
}

CEventManager* CGameScreen::GetScreenEvents() const
{
    return m_pGamePointers != nullptr ? m_pGamePointers->m_pEventManager : nullptr;
}

CLegacyNetworkQueue* CGameScreen::GetNetworkQueue() const
{
    return m_pGamePointers != nullptr ? m_pGamePointers->m_pNetworkQueue : nullptr;
}

CDisconnectHelper* CGameScreen::GetDisconnectHelper() const
{
    return m_pGamePointers != nullptr ? m_pGamePointers->m_pDisconnectHelper : nullptr;
}

// ---------------------------------------------------------------------------------------------
// Pure rules

std::string CGameScreen::GetRoomDisplayName(const std::string& room)
{
    const auto known = RoomDisplayNames().find(room);
    if (known != RoomDisplayNames().end())
        return known->second;

    // Drop the mode words, turn underscores into blanks, then space the capitals and drop digits.
    std::string text = room;
    EraseFirst(text, "Assault");
    EraseFirst(text, "CardBattle");
    EraseFirst(text, "Defense");
    std::replace(text.begin(), text.end(), '_', ' ');
    if (text.empty())
        return text;
    std::string shown(1, text[0]);
    for (size_t at = 1; at < text.size(); ++at)
    {
        const char letter = text[at];
        if (letter >= '0' && letter <= '9')
            continue;
        if (letter >= 'A' && letter <= 'Z')
            shown += ' ';
        shown += letter;
    }
    return shown;
}

std::string CGameScreen::GetGameModeString(int mode, bool ghost)
{
    static const char* const kModes[] = {"Assault", "Defense", "Arena", "CardBattle", "Training", "Sandbox"};
    const std::string name =
        mode >= 0 && mode < static_cast<int>(std::size(kModes)) ? kModes[mode] : std::string("Unknown");
    return ghost ? "Challenge_" + name : name;
}

std::pair<std::string, std::string> CGameScreen::ComposePresenceTexts(const std::string& gameType,
                                                                      const std::string& room)
{
    // The mode: underscores as blanks, a blank before each further capital.
    std::string mode;
    for (size_t at = 0; at < gameType.size(); ++at)
    {
        const char letter = gameType[at] == '_' ? ' ' : gameType[at];
        if (at > 0 && letter >= 'A' && letter <= 'Z')
            mode += ' ';
        mode += letter;
    }
    if (mode == "Challenge  Assault")
        mode = "Battle Challenge";
    std::string shown = GetRoomDisplayName(room);
    if (mode == "Sandbox")
        shown.clear();
    if (shown == "New Player Room")
    {
        mode = "Assault";
        shown.clear();
    }
    if (shown == mode)
        shown.clear();
    return {mode, shown};
}

void CGameScreen::SetMatchPresence()
{
    const auto [mode, room] =
        ComposePresenceTexts(GetGameModeString(static_cast<int>(m_Packet.gameMode), m_bGhostMatch), m_Packet.roomName);
    RichPresence::PresenceInfo info;
    info.mode = mode;
    info.room = room;
    info.map = m_Packet.mapName;
    info.mapDetail = m_Packet.mapDisplayName;
    std::string ruleSet = m_Packet.ruleSetName.substr(0, 32);
    std::transform(ruleSet.begin(), ruleSet.end(), ruleSet.begin(),
                   [](unsigned char letter) { return static_cast<char>(std::tolower(letter)); });
    info.ruleSet = ruleSet;
    info.ruleSetDetail = m_Packet.ruleSetName;
    info.inMatch = true;
    RichPresence::Instance()->SetPresence(info);
}

CGameScreen::SMatchSettings CGameScreen::ReadMatchSettings(const nlohmann::json& settings)
{
    SMatchSettings read;
    if (settings.is_object())
    {
        const auto network = settings.find("network");
        if (network != settings.end() && network->is_object())
        {
            const auto thresholds = network->find("duration_update_thresholds");
            if (thresholds != network->end() && thresholds->is_array())
            {
                for (const nlohmann::json& value : *thresholds)
                {
                    if (value.is_number())
                        read.durationThresholds.push_back(value.get<float>());
                }
            }
        }
        const auto matchmaking = settings.find("matchmaking");
        if (matchmaking != settings.end() && matchmaking->is_object())
        {
            const auto wait = matchmaking->find("wait_timer_reset_threshold");
            if (wait != matchmaking->end() && wait->is_number())
                read.waitTimerResetThreshold = wait->get<float>();
        }
    }
    if (read.durationThresholds.empty())
        read.durationThresholds = {60.0f, 480.0f};
    return read;
}

// ---------------------------------------------------------------------------------------------
// Boosts

CVec2 CGameScreen::GetBoostPosition(uint32_t side)
{
    const CGlobalVariables* globals = CGlobalVariables::Instance();
    const int width = globals->screenWidth;
    const int height = globals->screenHeight;
    return CVec2(static_cast<float>(width - static_cast<int>(side) * width), static_cast<float>(height / 2));
}

void CGameScreen::ActivateTowerBoost(uint32_t side, uint32_t seed, bool confirmed)
{
    CGameSystemPointers* pointers = GetSidePointers(static_cast<int>(side));
    const SPowerInfo* power = pointers != nullptr && pointers->m_pGameProfile != nullptr
                                  ? pointers->m_pGameProfile->GetPowerInfoForCategory(ePowerCategory_Tower)
                                  : nullptr;
    if (!BR_ASSERT(power != nullptr, "No tower boost power set!"))
        return;
    ActivateTowerBoost(power, side, seed, confirmed);
}

void CGameScreen::ActivateTowerBoost(const SPowerInfo* power, uint32_t side, uint32_t seed, bool confirmed)
{
    if (!BR_ASSERT(power != nullptr, "No tower boost power set for sandbox!"))
        return;
    CGameSystemPointers* pointers = GetSidePointers(static_cast<int>(side));
    if (pointers == nullptr)
    {
        LOG_ERROR("No side %u for a tower boost", side);
        return;
    }
    CEventManager* events = pointers->m_pEventManager;

    // The mega boost upgrades towers first; a remote side's is counted here.
    if (power->TypeName == kPowerType_TowerMegaBoost)
    {
        if (static_cast<int>(side) == m_LocalSide)
        {
            // The local boost's seed is the frame's clock; it travels to the opponent with it.
            ActivateTowerMegaBoost(side, static_cast<uint32_t>(CApp::m_gameTime.tWallClock), false);
        }
        else
        {
            ActivateTowerMegaBoost(side, seed, confirmed);
            CEventManager::SendEvent(events, new CTowerBoostFiredEvent);
        }
    }

    // The power's own tasks, unless the rules keep the boost to its upgrades.
    const bool ignoreDefault =
        pointers->m_pGameRules != nullptr && pointers->m_pGameRules->GetInfo().TowerBoostIgnoreDefaultBehaviour;
    if (ignoreDefault)
        return;
    FirePowerTasks(power->TypeName, GetBoostPosition(side), static_cast<int>(side), static_cast<int>(side));
    CEventManager::SendEvent(events, new CTowerBoostFiredEvent);
}

uint32_t CGameScreen::StartMegaBoostDraws(uint32_t seed)
{
    const uint32_t start = static_cast<uint32_t>(seed % kLehmerModulus);
    return start != 0 ? start : 1;
}

uint32_t CGameScreen::NextMegaBoostDraw(uint32_t& state)
{
    state = static_cast<uint32_t>(static_cast<uint64_t>(state) * kMegaBoostMultiplier % kLehmerModulus);
    return state;
}

int CGameScreen::GetTowerUpgradePathForTowerBoostActivation(uint32_t p0, uint32_t p1, int hint, int fallback)
{
    int path = hint;
    if (hint != 0 && hint != 1)
    {
        if (p0 == 4 || p1 == 4)
            path = p1 < p0 ? 1 : 0;
        else if (p0 == 3 && p1 == 2)
            path = 0;
        else if (p0 == 2 && p1 == 3)
            path = 1;
        else if (hint == -1 || p0 == p1)
            path = fallback;
        else if (hint == -2)
            path = p0 < p1 ? 1 : 0;
        else
            path = p0 >= p1 ? 1 : 0;
    }
    if (path != 0 && path != 1)
        return -1;
    // A path grows to tier 3 at most, and past tier 1 only while the other stays at 2 or below.
    const uint32_t tier = path == 0 ? p0 : p1;
    const uint32_t other = path == 0 ? p1 : p0;
    if (tier > 3 || (tier >= 2 && other > 2))
        return -1;
    return path;
}

std::vector<size_t> CGameScreen::PickMegaBoostTowers(uint32_t& state, const std::vector<bool>& upgradable, int limit)
{
    std::vector<size_t> candidates(upgradable.size());
    for (size_t index = 0; index < candidates.size(); ++index)
        candidates[index] = index;
    if (limit <= 0 || static_cast<size_t>(limit) >= candidates.size())
        return candidates;

    // Drawn from the boost's own sequence, never the process generator: the opponent's client
    // must pick the same towers.
    std::vector<size_t> chosen;
    while (chosen.size() < static_cast<size_t>(limit) && !candidates.empty())
    {
        const size_t at = NextMegaBoostDraw(state) % candidates.size();
        if (upgradable[candidates[at]])
            chosen.push_back(candidates[at]);
        candidates.erase(candidates.begin() + static_cast<std::ptrdiff_t>(at));
    }
    return chosen;
}

void CGameScreen::ActivateTowerMegaBoost(uint32_t side, uint32_t seed, bool confirmed)
{
    CGameSystemPointers* pointers = GetSidePointers(static_cast<int>(side));
    if (pointers == nullptr || pointers->m_pTowerManager == nullptr)
    {
        LOG_ERROR("No side %u for a tower mega boost", side);
        return;
    }
    const CGameRules* rules = GetGameRules();
    const int hint = rules != nullptr ? rules->GetInfo().TowerBoostUpgradePath : -1;
    const int limit = rules != nullptr ? rules->GetInfo().TowerBoostUpgradeTowerCount : -1;

    // The candidates, in list order, and which of them may grow.
    const std::vector<CBaseTower*> candidates = pointers->m_pTowerManager->GetTowers();
    std::vector<bool> upgradable;
    upgradable.reserve(candidates.size());
    for (const CBaseTower* tower : candidates)
        upgradable.push_back(tower->m_bCanUpgradeInMenu &&
                             GetTowerUpgradePathForTowerBoostActivation(tower->m_UpgradeLevels[0],
                                                                        tower->m_UpgradeLevels[1], hint, 0) != -1);

    // The choice, from the boost's own sequence.
    uint32_t state = StartMegaBoostDraws(seed);
    std::vector<CBaseTower*> chosen;
    for (const size_t index : PickMegaBoostTowers(state, upgradable, limit))
        chosen.push_back(candidates[index]);

    // A local boost that would sacrifice around a tower asks first; the opponent hears of it only
    // once it is applied.
    const bool local = static_cast<int>(side) == m_LocalSide;
    const bool asks = std::any_of(chosen.begin(), chosen.end(),
                                  [](const CBaseTower* tower)
                                  { return tower->m_bConfirmLevel4FirstUpgrade && tower->m_UpgradeLevels[0] == 3; });
    if (local && asks && !confirmed && !IsSpectating())
    {
        m_PendingTowerBoost = SPendingTowerBoost{side, seed, state, std::move(chosen)};
        SConfirmationScreenData data(
            this, nullptr, "Temple Sacrifice",
            "The Temple demands a heavy price. All nearby towers will be sacrificed, enhancing "
            "the Temple's already awesome power in different ways. Proceed at your own risk.");
        data.yesText = "DO IT!";
        data.noText = "CANCEL";
        data.buttonNameSuffix = "_TowerBoostConfirm";
        CQuibsBaseScreen* confirmation =
            GetScreenForParadigm("ConfirmationScreen", CGlobalVariables::Instance()->uiParadigm, m_pGamePointers);
        CBaseScreen* parent = GetParent() != nullptr ? GetParent() : this;
        if (confirmation != nullptr)
            parent->Load(confirmation, &data, -20.0f, {});
        return;
    }
    UpgradeTowersFromBoostActivation(side, chosen, confirmed, seed, state, local);
}

void CGameScreen::UpgradeTowersFromBoostActivation(uint32_t side, const std::vector<CBaseTower*>& towers,
                                                   bool confirmed, uint32_t seed, uint32_t state, bool notify)
{
    CGameSystemPointers* pointers = GetSidePointers(static_cast<int>(side));
    if (pointers == nullptr || pointers->m_pTowerManager == nullptr)
        return;
    const CGameRules* rules = GetGameRules();
    const int hint = rules != nullptr ? rules->GetInfo().TowerBoostUpgradePath : -1;

    // The opponent hears of a local boost with its seed and the player's answer.
    if (notify && !IsSpectating())
    {
        SOpponentActivatedTowerMegaBoost boost;
        boost.confirmed = confirmed;
        boost.seed = seed;
        SendNetworkEvent(boost, GetNetworkQueue());
    }

    // Each chosen tower's path, from the same sequence as the choice.
    for (CBaseTower* tower : towers)
    {
        if (tower->m_bConfirmLevel4FirstUpgrade && tower->m_UpgradeLevels[0] == 3 && !confirmed)
            continue;
        const int fallback = static_cast<int>(NextMegaBoostDraw(state) % 2);
        if (!tower->m_bCanUpgradeInMenu || GetTowerUpgradePathForTowerBoostActivation(
                                               tower->m_UpgradeLevels[0], tower->m_UpgradeLevels[1], hint, 0) == -1)
            continue;
        const int path = GetTowerUpgradePathForTowerBoostActivation(tower->m_UpgradeLevels[0],
                                                                    tower->m_UpgradeLevels[1], hint, fallback);
        if (path != -1)
            pointers->m_pTowerManager->UpgradeTower(tower, static_cast<unsigned>(path), false, false, true);
    }
}

void CGameScreen::AnswerTowerBoostConfirmation(bool accept)
{
    if (!m_PendingTowerBoost)
        return;
    SPendingTowerBoost pending = std::move(*m_PendingTowerBoost);
    m_PendingTowerBoost.reset();
    // A tower sold or destroyed while the question was open is no longer there to boost.
    const CGameSystemPointers* side = GetSidePointers(static_cast<int>(pending.side));
    if (side == nullptr || side->m_pTowerManager == nullptr)
        return;
    const std::vector<CBaseTower*>& standing = side->m_pTowerManager->GetTowers();
    std::erase_if(pending.towers, [&standing](const CBaseTower* tower)
                  { return std::find(standing.begin(), standing.end(), tower) == standing.end(); });
    UpgradeTowersFromBoostActivation(pending.side, pending.towers, accept, pending.seed, pending.state, true);
    if (!accept)
        return;
    // The boost's own power fires once the sacrifice is accepted.
    const SPowerInfo* power =
        side->m_pGameProfile != nullptr ? side->m_pGameProfile->GetPowerInfoForCategory(ePowerCategory_Tower) : nullptr;
    if (power != nullptr)
        FirePowerTasks(power->TypeName, GetBoostPosition(pending.side), static_cast<int>(pending.side),
                       static_cast<int>(pending.side));
}

void CGameScreen::ActivateQuibBoost(uint32_t side)
{
    CGameSystemPointers* pointers = GetSidePointers(static_cast<int>(side));
    const SPowerInfo* power = pointers != nullptr && pointers->m_pGameProfile != nullptr
                                  ? pointers->m_pGameProfile->GetPowerInfoForCategory(ePowerCategory_Quib)
                                  : nullptr;
    if (!BR_ASSERT(power != nullptr, "No tower boost power set!"))
        return;
    ActivateQuibBoost(power, side);
}

void CGameScreen::ActivateQuibBoost(const SPowerInfo* power, uint32_t side)
{
    if (power == nullptr)
        return;
    CGameSystemPointers* firing = GetSidePointers(static_cast<int>(side));
    if (firing == nullptr)
    {
        LOG_ERROR("No side %u for a quib boost", side);
        return;
    }

    // The boost lands on the opponent, or on the firing side itself in the sandbox.
    const bool sandbox = IsSandbox(firing);
    const int target = sandbox ? static_cast<int>(side) : OtherSide(static_cast<int>(side));
    CGameSystemPointers* targetPointers = GetSidePointers(target);

    // The mega boost upgrades what the target side spawns and is sent for a while.
    if (power->TypeName == kPowerType_QuibMegaBoost && targetPointers != nullptr)
    {
        SQuibSpawnModifier modifier;
        modifier.duration = kQuibMegaBoostSeconds;
        modifier.remainingTime = kQuibMegaBoostSeconds;
        modifier.upgradeCount = 1;
        modifier.id = -1;
        modifier.affects = SQuibSpawnModifier::kAffectsNatural | SQuibSpawnModifier::kAffectsSent;
        if (targetPointers->m_pQuibManager != nullptr)
            targetPointers->m_pQuibManager->AddQuibSpawnModifier(modifier);
        if (targetPointers->m_pRoundManager != nullptr)
            targetPointers->m_pRoundManager->ApplyModifierToWaves(modifier);
    }

    // The tasks act where the power says, counted from the boost's target.
    int taskTarget = target;
    if (power->TargetingSide == ePowerTargetingSide_Self)
        taskTarget = OtherSide(target);
    else if (power->TargetingSide != ePowerTargetingSide_Opponent)
        BR_ASSERT(false, "INVALID TARGET SIDE");
    if (sandbox)
        taskTarget = static_cast<int>(side);

    // Fire, at the target side's edge.
    FirePowerTasks(power->TypeName, GetBoostPosition(static_cast<uint32_t>(target)), static_cast<int>(side),
                   taskTarget);

    // The target side counts it.
    CEventManager::SendEvent(targetPointers != nullptr ? targetPointers->m_pEventManager : nullptr,
                             new CQuibBoostFiredEvent);
}

void CGameScreen::FirePowerTasks(uint64_t power, const CVec2& position, int firingSide, int targetSide)
{
    CGameSystemPointers* firing = GetSidePointers(firingSide);
    if (firing == nullptr || firing->m_pPowerFactory == nullptr)
    {
        LOG_ERROR("No power factory on side %d to fire power %llu", firingSide, static_cast<unsigned long long>(power));
        return;
    }
    firing->m_pPowerFactory->FirePowerTasks(power, position, firingSide, targetSide, 0, false);
}

// ---------------------------------------------------------------------------------------------
// Rewards

uint32_t CGameScreen::ComputeRewardKeys(uint64_t medallions, uint64_t medallionsPerKey, bool rematch)
{
    if (rematch)
        return 0;
    if (medallionsPerKey == 0)
    {
        LOG_ERROR("GameScreen: the clan settings price a key at 0 medallions; no keys are paid");
        return 0;
    }
    if (medallions < medallionsPerKey)
        return 1;
    return static_cast<uint32_t>(std::min<uint64_t>(medallions / medallionsPerKey, UINT32_MAX));
}

int64_t CGameScreen::LowestLadderPlacing(const std::vector<NBadges::SBadgeWinData>& badges)
{
    int64_t lowest = INT64_MAX;
    for (const NBadges::SBadgeWinData& badge : badges)
    {
        if (badge.type == "LADDER_RATING" && badge.rank >= 0)
            lowest = std::min(lowest, badge.rank);
    }
    return lowest;
}
