#include "Game/Screens/Generic/Game/GameScreen.h"

#include <algorithm>
#include <cstdint>

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Analytics/REZodedudad.h"
#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/BaseApplication/ScreenManager.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/LegacyNetworkQueue.h"
#include "Game/Audio/GameSFXManager.h"
#include "Game/Factories/PowerFactory.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Managers/PopManager.h"
#include "Game/Managers/QuibManager.h"
#include "Game/Objects/Cards/BattleCardDeal.h"
#include "Game/Objects/Game/Game.h"
#include "Game/Objects/Game/GameController.h"
#include "Game/Objects/Multiplayer/DisconnectHelper.h"
#include "Game/Objects/Profile/GameProfile.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/Rules/GameRules.h"
#include "Game/Objects/Towers/BaseTower.h"
#include "Game/Screens/Generic/EndGame/EndGameScreen.h"
#include "Game/Screens/Generic/Game/MatchBackdrop.h"
#include "Game/Screens/Generic/Game/MatchBoosts.h"
#include "Game/Screens/Generic/Game/MatchCards.h"
#include "Game/Screens/Generic/Game/MatchClock.h"
#include "Game/Screens/Generic/Game/MatchEnding.h"
#include "Game/Screens/Generic/Game/MatchExit.h"
#include "Game/Screens/Generic/Game/MatchHud.h"
#include "Game/Match/MatchNetwork.h"
#include "Game/Screens/Generic/Game/MatchPopups.h"
#include "Game/Match/MatchPurse.h"
#include "Game/Match/MatchPurseReport.h"
#include "Game/Match/MatchRewards.h"
#include "Game/Match/MatchRounds.h"
#include "Game/Screens/Generic/Game/MatchSideSet.h"
#include "Game/Screens/Generic/Game/MatchStartReport.h"
#include "Game/Match/MatchSuddenDeath.h"
#include "Game/Screens/Generic/Game/QuibSpawningScreen.h"
#include "Game/Screens/Generic/Game/TowerPlacementScreen.h"
#include "Game/Screens/Generic/Game/TowerTargetScreen.h"
#include "Game/Screens/Phone/TowerSelectionScreen_Phone.h"
#include "Game/Screens/Screens.h"

uint64_t CGameScreen::s_NextGameId = 1;

CGameScreen::CGameScreen(CGameSystemPointers* pointers)
    : CQuibsBaseScreen("GameScreen", pointers), m_Match(*this, pointers),
      m_pSides(std::make_unique<CMatchSideSet>(m_Match)), m_pBackdrop(std::make_unique<CMatchBackdrop>()),
      m_pSuddenDeath(std::make_unique<CMatchSuddenDeath>(m_Match)),
      m_pSpectating(std::make_unique<CMatchSpectating>(m_Match)), m_pStatistics(std::make_unique<CMatchStatistics>()),
      m_pOutcome(std::make_unique<CMatchOutcome>()), m_pPurse(std::make_unique<CMatchPurse>()),
      m_pRewards(std::make_unique<CMatchRewards>(m_Match)), m_pBoosts(std::make_unique<CMatchBoosts>(m_Match)),
      m_pExit(std::make_unique<CMatchExit>(m_Match)), m_pNetwork(std::make_unique<CMatchNetwork>(m_Match)),
      m_pRounds(std::make_unique<CMatchRounds>(m_Match)), m_pCards(std::make_unique<CMatchCards>(m_Match)),
      m_pPopups(std::make_unique<CMatchPopups>(m_Match)), m_pClock(std::make_unique<CMatchClock>(m_Match)),
      m_pEnding(std::make_unique<CMatchEnding>(m_Match)), m_pStartReport(std::make_unique<CMatchStartReport>(m_Match)),
      m_pHud(std::make_unique<CMatchHud>(m_Match))
{
    m_Match.parts = {.sides = m_pSides.get(),
                     .suddenDeath = m_pSuddenDeath.get(),
                     .spectating = m_pSpectating.get(),
                     .statistics = m_pStatistics.get(),
                     .outcome = m_pOutcome.get(),
                     .purse = m_pPurse.get(),
                     .rewards = m_pRewards.get(),
                     .boosts = m_pBoosts.get(),
                     .exit = m_pExit.get(),
                     .network = m_pNetwork.get(),
                     .rounds = m_pRounds.get(),
                     .cards = m_pCards.get(),
                     .popups = m_pPopups.get(),
                     .clock = m_pClock.get(),
                     .ending = m_pEnding.get(),
                     .startReport = m_pStartReport.get(),
                     .hud = m_pHud.get()};
    if (pointers != nullptr && pointers->m_pDisconnectHelper != nullptr)
        pointers->m_pDisconnectHelper->Reset();
    // The profile's counter goes on across runs; without a profile the process's own counts.
    CPlayerProfileV1* profile = pointers != nullptr ? pointers->m_pPlayerProfile : nullptr;
    m_Match.gameId = profile != nullptr ? ++profile->LatestGameID : s_NextGameId++;
}

void CGameScreen::SetPurseForTests(ILobbyPurse* purse)
{
    m_pPurse->SetTestPurse(purse);
}

const CMatchPurseReport* CGameScreen::GetPurseReport() const
{
    return m_pPurse->GetReport();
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
    m_pSides->Unlink();
}

// ---------------------------------------------------------------------------------------------
// Set-up

void CGameScreen::Init(IScreenData* data)
{
    CQuibsBaseScreen::Init(data);
    auto* packet = ReceivedData(data);
    if (packet == nullptr)
    {
        LOG_ERROR("GameScreen opened without a game-screen packet; no match is built");
        delete data;
        return;
    }
    m_Match.packet = *packet;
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
    if (m_Match.packet.playerIndex < kNoLocalSide || m_Match.packet.playerIndex >= kSideCount)
    {
        LOG_ERROR("GameScreen packet names side %d; playing side 0", m_Match.packet.playerIndex);
        m_Match.packet.playerIndex = 0;
    }
    m_Match.localSide = m_Match.packet.playerIndex;
    m_pClock->MarkOpened();

    StartUsingMatchAssets();
    BuildSides();
    ResetGame();
    CheckDisableAnalytics();
    battle_cards::deal_match_hands(
        {&m_Match.packet, GetGameRules(), GetGamePointers(), {GetSideGame(0), GetSideGame(1)}, GetLocalSideIndex()});
    LoadHUD();
    SubscribeObservers();
    if (!IsSpectating())
        m_pStartReport->ReportTournamentMapInGame();
    m_pStartReport->SetMatchPresence();
    if (!IsSpectating())
        m_pStartReport->SendStartAnalytics();
    m_pNetwork->ArmTimeChecks();
    LOG_WARNING("GameScreen: map %s, local side %d, %s", m_Match.packet.mapName.c_str(), m_Match.localSide,
                m_Match.packet.networked ? "networked" : "offline");
}

void CGameScreen::Uninit()
{
    // Analytics back as the sandbox found them, the match's skins off; the match's bounty and key go.
    CheckReloadAnalytics();
    m_pSides->ClearSkins();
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
    m_pPopups->GetQueue().Clear();
    UnloadAudio();
    if (IsSpectating())
        return;
    // The match connection closes unless the lobby keeps it; a pending save of the profile is
    // written.
    if (m_pExit->GetDisconnectOnExit())
    {
        if (CLegacyNetworkQueue* queue = m_Match.GetNetworkQueue())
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
    for (const std::string& sheet : MatchSheets(m_Match.packet))
        StartUsingAsset(CAssetBag::ASSET_TEXTURE, sheet);
}

void CGameScreen::BuildSides()
{
    m_pSides->Build();
    CTextureManager* textures = m_pTextureManager;
    m_pBackdrop->Build(m_pSides->PlayAreas(), !m_Match.packet.forbiddenAreaOverlay, OtherSide(m_Match.localSide),
                       textures, m_Match.GetScreenEvents());
}

CColouredQuad* CGameScreen::GetSideQuad(int side) const
{
    return m_pBackdrop->GetSideQuad(side);
}

CCompoundSprite* CGameScreen::GetForbiddenAreaOverlay() const
{
    return m_pBackdrop->GetForbiddenAreaOverlay();
}

CColouredQuad* CGameScreen::GetBackground() const
{
    return m_pBackdrop->GetBackground();
}

void CGameScreen::ResetGame()
{
    // Both games start afresh.
    m_pSides->ResetGames();

    // A ghost match plays from the packet's lives and cooldown.
    const CGameRules* rules = GetGameRules();
    m_Match.ghostMatch = rules != nullptr && rules->GetInfo().GhostModeGame;
    if (m_Match.ghostMatch && !IsSpectating())
    {
        m_Match.challengeTargetRound = m_Match.packet.challengeTargetRound;
        if (CGameProfile* local = m_Match.GetLocalProfile())
            local->m_Health = static_cast<int32_t>(m_Match.packet.playerStartingLives);
        CGame* opponent = GetSideGame(OtherSide(m_Match.localSide));
        if (opponent != nullptr && opponent->GetGameProfile() != nullptr)
            opponent->GetGameProfile()->m_Health = static_cast<int32_t>(m_Match.packet.opponentStartingLives);
        for (CGame* game : m_pSides->Games())
        {
            if (game != nullptr && game->GetGameRules() != nullptr)
                game->GetGameRules()->GetInfo().PowerGlobalCooldown = m_Match.packet.globalPowerCooldown ? 4.0f : 0.0f;
        }
        if (CGameRules* local = m_pGamePointers->m_pGameRules)
            local->GetInfo().GhostModeScheduleNextRound = m_Match.packet.mayStartRoundsEarly;
    }

    // The controllers of the match's kind.
    m_pSides->BuildControllers();

    // The match's sounds; the HUD follows.
    LoadAudio();
}

CGameScreen::eOpponentController CGameScreen::ChooseOpponentController(const std::string& useGameController, bool ghost)
{
    if (!useGameController.empty())
        return eOpponent_CommandQueue;
    return ghost ? eOpponent_Ghost : eOpponent_Network;
}

void CGameScreen::LoadHUD()
{
    m_pHud->Load();
}

void CGameScreen::OpenKeyboard(ITextInputScreenDelegate* delegate, int limit,
                               TextInputRules::Capitalisation capitalisation)
{
    m_pHud->OpenKeyboard(delegate, limit, capitalisation);
}

void CGameScreen::SubscribeObservers()
{
    CEventManager* events = m_Match.GetScreenEvents();
    if (!IsSpectating())
    {
        CObserver<CRoundStartedEvent>::Subscribe(events);
        CObserver<CRoundEndedEvent>::Subscribe(events);
        CObserver<CQuibPoppedEvent>::Subscribe(events);
        CObserver<CTowerSpawnedEvent>::Subscribe(events);
        CObserver<CTowerBoostFiredEvent>::Subscribe(events);
        CObserver<CLostGameEvent>::Subscribe(events);
        CObserver<CWonGameEvent>::Subscribe(events);
        CObserver<CTipPopupEvent>::Subscribe(events);
        CObserver<CTipScreenClosedEvent>::Subscribe(events);
        // What gets through on the opponent's side, and the quib boosts the local side fires,
        // which land there.
        if (CGameSystemPointers* opponent = GetSidePointers(OtherSide(m_Match.localSide)))
        {
            CObserver<CQuibEscapedEvent>::Subscribe(opponent->m_pEventManager);
            CObserver<CQuibBoostFiredEvent>::Subscribe(opponent->m_pEventManager);
        }
    }
    else
    {
        if (CGameSystemPointers* first = GetSidePointers(0))
            CObserver<CRoundStartedEvent>::Subscribe(first->m_pEventManager);
        CObserver<CStopSpectatingEvent>::Subscribe(events);
        CObserver<CChangeSimulationSpeedEvent>::Subscribe(events);
    }
    CObserver<CQueueGamePopup>::Subscribe(events);
    m_Match.observing = true;
}

void CGameScreen::UnsubscribeObservers()
{
    if (!m_Match.observing)
        return;
    CObserver<CRoundStartedEvent>::Subscribe(nullptr);
    CObserver<CRoundEndedEvent>::Subscribe(nullptr);
    CObserver<CQuibPoppedEvent>::Subscribe(nullptr);
    CObserver<CTowerSpawnedEvent>::Subscribe(nullptr);
    CObserver<CTowerBoostFiredEvent>::Subscribe(nullptr);
    CObserver<CQuibBoostFiredEvent>::Subscribe(nullptr);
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
    m_Match.observing = false;
}

void CGameScreen::ReleaseSides()
{
    UnsubscribeObservers();
    m_pSides->Release();
}

// ---------------------------------------------------------------------------------------------
// Sides

void CGameScreen::SetSide(int side, CGameSystemPointers* pointers, CGame* game)
{
    m_pSides->SetSide(side, pointers, game);
}

CGame* CGameScreen::GetSideGame(int side) const
{
    return m_Match.GetSideGame(side);
}

CGameSystemPointers* CGameScreen::GetSidePointers(int side) const
{
    return m_Match.GetSidePointers(side);
}

CGameController* CGameScreen::GetController(int side) const
{
    return m_Match.GetController(side);
}

CGameRules* CGameScreen::GetGameRules() const
{
    return m_Match.GetGameRules();
}

// ---------------------------------------------------------------------------------------------
// Pure rules

CGameScreen::SMatchSettings CGameScreen::ReadMatchSettings(const nlohmann::json& settings)
{
    return CMatchClock::ReadMatchSettings(settings);
}

std::string CGameScreen::GetRoomDisplayName(const std::string& room)
{
    return CMatchStartReport::GetRoomDisplayName(room);
}

std::string CGameScreen::GetGameModeString(int mode, bool ghost)
{
    return CMatchStartReport::GetGameModeString(mode, ghost);
}

std::pair<std::string, std::string> CGameScreen::ComposePresenceTexts(const std::string& gameType,
                                                                      const std::string& room)
{
    return CMatchStartReport::ComposePresenceTexts(gameType, room);
}

void CGameScreen::CheckDisableAnalytics()
{
    m_pStartReport->CheckDisableAnalytics();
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
// Rewards, paid by their own part

void CGameScreen::GiveGameCompletedReward(bool won, uint64_t& medallions, uint64_t& battlePoints, int reason)
{
    m_pRewards->GiveGameCompletedReward(won, medallions, battlePoints, reason);
}

void CGameScreen::UpdateLockedCardProgress(const RoomInfo& room)
{
    m_pRewards->UpdateLockedCardProgress(room);
}

void CGameScreen::TestAchievementProgress()
{
    m_pRewards->TestAchievementProgress();
}

void CGameScreen::CheckForNewUnlockableItems(const uint64_t& battleScoreBefore, const uint64_t& battleScoreAfter)
{
    m_pRewards->CheckForNewUnlockableItems(battleScoreBefore, battleScoreAfter);
}

void CGameScreen::SendBankData()
{
    m_pRewards->SendBankData();
}

void CGameScreen::SendBattleScore()
{
    m_pRewards->SendBattleScore();
}

void CGameScreen::SendWins()
{
    m_pRewards->SendWins();
}

void CGameScreen::SubmitProfileScore(const char* board, int64_t score)
{
    m_pRewards->SubmitProfileScore(board, score);
}

const char* CGameScreen::GetPowerXPReasonName(bool won, int reason)
{
    return CMatchRewards::GetPowerXPReasonName(won, reason);
}

uint32_t CGameScreen::ComputeRoundKeys(uint32_t round, float keysPerRound, uint32_t cap, uint32_t minRound)
{
    return CMatchRewards::ComputeRoundKeys(round, keysPerRound, cap, minRound);
}

uint32_t CGameScreen::ComputeRewardKeys(uint64_t medallions, uint64_t medallionsPerKey, bool rematch)
{
    return CMatchRewards::ComputeRewardKeys(medallions, medallionsPerKey, rematch);
}

int64_t CGameScreen::LowestLadderPlacing(const std::vector<NBadges::SBadgeWinData>& badges)
{
    return CMatchRewards::LowestLadderPlacing(badges);
}

// ---------------------------------------------------------------------------------------------
// Boosts, fired by their own part

void CGameScreen::ActivateTowerBoost(uint32_t side, uint32_t seed, bool confirmed)
{
    m_pBoosts->ActivateTowerBoost(side, seed, confirmed);
}

void CGameScreen::ActivateTowerBoost(const SPowerInfo* power, uint32_t side, uint32_t seed, bool confirmed)
{
    m_pBoosts->ActivateTowerBoost(power, side, seed, confirmed);
}

void CGameScreen::ActivateTowerMegaBoost(uint32_t side, uint32_t seed, bool confirmed)
{
    m_pBoosts->ActivateTowerMegaBoost(side, seed, confirmed);
}

void CGameScreen::UpgradeTowersFromBoostActivation(uint32_t side, const std::vector<CBaseTower*>& towers,
                                                   bool confirmed, uint32_t seed, uint32_t state, bool notify)
{
    m_pBoosts->UpgradeTowersFromBoostActivation(side, towers, confirmed, seed, state, notify);
}

void CGameScreen::AnswerTowerBoostConfirmation(bool accept)
{
    m_pBoosts->AnswerTowerBoostConfirmation(accept);
}

std::vector<CBaseTower*> CGameScreen::GetPendingBoostTowers() const
{
    return m_pBoosts->GetPendingBoostTowers();
}

void CGameScreen::ActivateQuibBoost(uint32_t side)
{
    m_pBoosts->ActivateQuibBoost(side);
}

void CGameScreen::ActivateQuibBoost(const SPowerInfo* power, uint32_t side)
{
    m_pBoosts->ActivateQuibBoost(power, side);
}

bool CGameScreen::OpenTowerPlacement(CGameSystemPointers* own, const std::string& towerName, const CVec2& pointer,
                                     int side, bool followMouse)
{
    CQuibsBaseScreen* placement =
        GetScreenForParadigm("TowerPlacementScreen", CGlobalVariables::Instance()->uiParadigm, own);
    if (placement == nullptr)
        return false;
    STowerPlacementData data;
    data.towerName = towerName;
    data.pointerPosition = pointer;
    data.side = side;
    data.followMouse = followMouse;
    data.answeredByOpener = true;
    // The narrow phone's tower panel covers the map: it steps aside until this placement ends.
    const CGlobalVariables* globals = CGlobalVariables::Instance();
    const float layoutScale = globals->layoutScale > 0.0f ? globals->layoutScale : 1.0f;
    if (globals->uiParadigm == UIParadigm_Phone &&
        static_cast<float>(globals->screenWidth.load()) / layoutScale < static_cast<float>(globals->wideLayoutWidth))
    {
        if (auto* panel = GetScreenRecursive<CTowerSelectionScreen_Phone>("TowerSelectionScreen"))
            panel->HideUntilTowerPlacementDone();
    }
    LoadWithData(placement, data, 0.0f, {});
    return true;
}

bool CGameScreen::OpenTowerTarget(CGameSystemPointers* own, const std::string& prompt, CGameSystemPointers* pickSide)
{
    CScreenManager* screens = own != nullptr ? own->m_pScreenManager : nullptr;
    CBaseScreen* hud = screens != nullptr ? screens->GetScreenRecursive("GameHudScreen") : nullptr;
    CQuibsBaseScreen* target =
        hud != nullptr ? GetScreenForParadigm("TowerTargetScreen", CGlobalVariables::Instance()->uiParadigm, own)
                       : nullptr;
    if (target == nullptr)
        return false;
    STowerTargetScreenData data;
    data.prompt = prompt;
    data.sidePointers = pickSide;
    hud->LoadWithData(target, data, 0.0f, {});
    return true;
}

uint32_t CGameScreen::StartMegaBoostDraws(uint32_t seed)
{
    return CMatchBoosts::StartMegaBoostDraws(seed);
}

uint32_t CGameScreen::NextMegaBoostDraw(uint32_t& state)
{
    return CMatchBoosts::NextMegaBoostDraw(state);
}

int CGameScreen::GetTowerUpgradePathForTowerBoostActivation(uint32_t p0, uint32_t p1, int hint, int fallback)
{
    return CMatchBoosts::GetTowerUpgradePathForTowerBoostActivation(p0, p1, hint, fallback);
}

std::vector<size_t> CGameScreen::PickMegaBoostTowers(uint32_t& state, const std::vector<bool>& upgradable, int limit)
{
    return CMatchBoosts::PickMegaBoostTowers(state, upgradable, limit);
}

// ---------------------------------------------------------------------------------------------
// Leaving, by its own part

void CGameScreen::ReturnPlayersToLobby()
{
    m_pExit->ReturnPlayersToLobby();
}

void CGameScreen::ReturnToFrontEnd(bool plain, bool tournament)
{
    m_pExit->ReturnToFrontEnd(plain, tournament);
}

void CGameScreen::ReturnToTournament()
{
    m_pExit->ReturnToTournament();
}

void CGameScreen::ReturnToUpgrades()
{
    m_pExit->ReturnToUpgrades();
}

void CGameScreen::CheckReloadAnalytics()
{
    m_pExit->CheckReloadAnalytics();
}

std::string CGameScreen::SanitiseAnalyticsUrl(const std::string& url)
{
    return CMatchExit::SanitiseAnalyticsUrl(url);
}

bool CGameScreen::GetDisconnectOnExit() const
{
    return m_pExit->GetDisconnectOnExit();
}

void CGameScreen::LoadAudio()
{
    // Without the application's bag the manager has no files to read the table from.
    C_GameSFXManager* effects = C_GameSFXManager::Instance();
    if (effects->HasGamePointers())
        effects->PreLoadAll(SFX_FILE_GAME, true);
    m_pSides->LoadAudio();
}

void CGameScreen::UnloadAudio()
{
    m_pExit->UnloadAudio();
}

// ---------------------------------------------------------------------------------------------
// Loading and the opponent, by their own part

void CGameScreen::StartLoading()
{
    m_pNetwork->StartLoading();
}

bool CGameScreen::HasCompletedLoading()
{
    return m_pNetwork->HasCompletedLoading();
}

bool CGameScreen::IsReady()
{
    return m_pNetwork->IsReady();
}

void CGameScreen::SendLoadedEvent()
{
    m_pNetwork->SendLoadedEvent();
}

void CGameScreen::UpdateMatchMetadata()
{
    m_pNetwork->UpdateMatchMetadata();
}

void CGameScreen::OnDisconnect(int player)
{
    m_pNetwork->OnDisconnect(player);
}

void CGameScreen::ApplicationWillResignActive()
{
    CQuibsBaseScreen::ApplicationWillResignActive();
    m_pNetwork->ApplicationWillResignActive();
}

void CGameScreen::ApplicationWillTerminate()
{
    CQuibsBaseScreen::ApplicationWillTerminate();
    m_pNetwork->ApplicationWillTerminate();
}

void CGameScreen::HandleEvent(CGameNetworkEvent<eNET_OpponentDisconnected>* event, bool& handled)
{
    m_pNetwork->HandleEvent(event, handled);
}

void CGameScreen::HandleEvent(CGameNetworkEvent<eNET_OpponentLoaded>* event, bool& handled)
{
    m_pNetwork->HandleEvent(event, handled);
}

void CGameScreen::HandleActivatedTowerBoost(int side, const SOpponentActivatedTowerBoost& payload)
{
    m_pNetwork->HandleActivatedTowerBoost(side, payload);
}

void CGameScreen::HandleActivatedTowerMegaBoost(int side, const SOpponentActivatedTowerMegaBoost& payload)
{
    m_pNetwork->HandleActivatedTowerMegaBoost(side, payload);
}

void CGameScreen::HandleActivatedQuibBoost(int side, const SOpponentActivatedQuibBoost& payload)
{
    m_pNetwork->HandleActivatedQuibBoost(side, payload);
}

void CGameScreen::HandleDied(int side)
{
    m_pNetwork->HandleDied(side);
}

void CGameScreen::HandleDisconnected(int side)
{
    m_pNetwork->HandleDisconnected(side);
}

void CGameScreen::HandleDisconnectGone(int side)
{
    m_pNetwork->HandleDisconnectGone(side);
}

void CGameScreen::HandleSurrendered(int side, const SOpponentSurrendered& payload)
{
    m_pNetwork->HandleSurrendered(side, payload);
}

void CGameScreen::HandleHostStartingARound(int side, const SHostStartingARound& payload)
{
    m_pNetwork->HandleHostStartingARound(side, payload);
}

void CGameScreen::HandleRoundComplete(int side, const SOpponentRoundComplete& payload)
{
    m_pNetwork->HandleRoundComplete(side, payload);
}

float CGameScreen::SpeedForExcess(double excess)
{
    return CMatchNetwork::SpeedForExcess(excess);
}

bool CGameScreen::IsTickSane(const LegacyNet::CGameNetTickMessage& tick)
{
    return CMatchNetwork::IsTickSane(tick);
}

void CGameScreen::HandleGameNetTick(int side, const LegacyNet::CGameNetTickMessage& tick)
{
    m_pNetwork->HandleGameNetTick(side, tick);
}

void CGameScreen::HandleDisconnectHostResume(int side, const SDisconnectHostResume& payload)
{
    m_pNetwork->HandleDisconnectHostResume(side, payload);
}

void CGameScreen::HandleLoaded(int side, const SOpponentLoaded& payload)
{
    m_pNetwork->HandleLoaded(side, payload);
}

void CGameScreen::HandleSentQuibWave(int side, const SOpponentSentQuibWave& payload)
{
    m_pNetwork->HandleSentQuibWave(side, payload);
}

void CGameScreen::HandleRemovedQuibWave(int side, const SOpponentRemovedQuibWave& payload)
{
    m_pNetwork->HandleRemovedQuibWave(side, payload);
}

void CGameScreen::HandleDeclaredEmptyRegions(int side, const SOpponentDeclaredEmptyRegions& payload)
{
    m_pNetwork->HandleDeclaredEmptyRegions(side, payload);
}

void CGameScreen::HandleDeclaredLoadout(int side, const SOpponentDeclaredLoadout& payload)
{
    m_pNetwork->HandleDeclaredLoadout(side, payload);
}

void CGameScreen::HandleRoundLimitHit(int side, const SOpponentRoundLimitHit& payload)
{
    m_pNetwork->HandleRoundLimitHit(side, payload);
}

bool CGameScreen::HasOpponentLoaded() const
{
    return m_pNetwork->HasOpponentLoaded();
}

bool CGameScreen::IsMetadataSent() const
{
    return m_pNetwork->IsMetadataSent();
}

// ---------------------------------------------------------------------------------------------
// Rounds, by their own part

void CGameScreen::StartRound()
{
    m_pRounds->StartRound();
}

void CGameScreen::AddTimer(std::vector<SRoundTimer>& timers, const SRoundTimer& timer)
{
    CMatchRounds::AddTimer(timers, timer);
}

void CGameScreen::UpdateRoundStartTimer(const SGameTime& step)
{
    m_pRounds->UpdateRoundStartTimer(step);
}

void CGameScreen::ReSeedTowers(unsigned unused)
{
    m_pRounds->ReSeedTowers(unused);
}

void CGameScreen::StartSandboxRound(int round)
{
    m_pRounds->StartSandboxRound(round);
}

const std::vector<CGameScreen::SRoundTimer>& CGameScreen::GetRoundTimers() const
{
    return m_pRounds->GetRoundTimers();
}

void CGameScreen::AnnounceNextRound(float delay)
{
    m_pRounds->AnnounceNextRound(delay);
}

uint32_t CGameScreen::NextTowerSeed(uint32_t& state)
{
    return CMatchRounds::NextTowerSeed(state);
}

void CGameScreen::HandleEvent(CRoundEndedEvent* event, bool& handled)
{
    m_pRounds->HandleEvent(event, handled);
}

void CGameScreen::HandleEvent(CRoundStartedEvent* event, bool& handled)
{
    m_pRounds->HandleEvent(event, handled);
}

void CGameScreen::HandleSentCardQuibWave(int side, const SOpponentSentCardQuibWave& payload)
{
    m_pCards->HandleSentCardQuibWave(side, payload);
}

// ---------------------------------------------------------------------------------------------
// Popups, by their own part

void CGameScreen::ProcessPopUps()
{
    m_pPopups->ProcessPopUps();
}

int CGameScreen::GetAllowedChildScreenCount(CBaseScreen* hud) const
{
    return m_pPopups->GetAllowedChildScreenCount(hud);
}

void CGameScreen::QueuePopup(std::unique_ptr<CPopupEvent> popup)
{
    m_pPopups->QueuePopup(std::move(popup));
}

const CGamePopupQueue& CGameScreen::GetPopupQueue() const
{
    return m_pPopups->GetQueue();
}

SEndGameScreenData CGameScreen::BuildEndGameScreenData(const CPopupEvent& popup) const
{
    return m_pPopups->BuildEndGameScreenData(popup);
}

void CGameScreen::HandleEvent(CQueueGamePopup* event, bool& handled)
{
    m_pPopups->HandleEvent(event, handled);
}

void CGameScreen::HandleEvent(CTipPopupEvent* event, bool& handled)
{
    m_pPopups->HandleEvent(event, handled);
}

void CGameScreen::HandleEvent(CTipScreenClosedEvent* event, bool& handled)
{
    m_pPopups->HandleEvent(event, handled);
}

namespace
{
const CScreenRegistration kGameScreenRegistration("GameScreen", MakeScreen<CGameScreen>);
} // namespace
