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
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Framework/NewFramework/Utilities/RichPresence/RichPresence.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Graphics/Objects/ColouredQuad.h"
#include "Framework/NewFramework/IO/Input.h"
#include "Framework/NewFramework/Math/Maths.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/Networking/BRAPI/Impl/BRSKUSettings.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/LegacyNetworkQueue.h"
#include "Game/Audio/GameSFXManager.h"
#include "Game/Events/QuibBoostFiredEvent.h"
#include "Game/Events/TowerBoostFiredEvent.h"
#include "Game/Factories/PowerFactory.h"
#include "Game/Factories/ProjectileSkinDataList.h"
#include "Game/Factories/TowerFactory.h"
#include "Game/Factories/WeaponFactory.h"
#include "Game/Factories/RoomDataList.h"
#include "Game/GameSystemPointers.h"
#include "Game/Settings/AnalyticsSettings.h"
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
#include "Game/Screens/Generic/EndGame/EndGameScreen.h"
#include "Game/Screens/Generic/Game/GameHudScreen.h"
#include "Game/Screens/Generic/Game/InGameBorders.h"
#include "Game/Screens/Generic/Game/MatchBoosts.h"
#include "Game/Screens/Generic/Game/MatchCards.h"
#include "Game/Screens/Generic/Game/MatchExit.h"
#include "Game/Screens/Generic/Game/MatchNetwork.h"
#include "Game/Screens/Generic/Game/MatchPopups.h"
#include "Game/Screens/Generic/Game/MatchRounds.h"
#include "Game/Screens/Generic/Game/MatchPurse.h"
#include "Game/Screens/Generic/Game/MatchRewards.h"
#include "Game/Screens/Generic/Game/MatchPurseReport.h"
#include "Game/Screens/Generic/Game/MatchSuddenDeath.h"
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
// The map's height, and the widest a side's half of the layout is.
constexpr float kMapHeight = 320.0f;
constexpr int kMaxPlayWidth = 480;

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

CGameScreen::CGameScreen(CGameSystemPointers* pointers)
    : CQuibsBaseScreen("GameScreen", pointers), m_pSuddenDeath(std::make_unique<CMatchSuddenDeath>(*this)),
      m_pSpectating(std::make_unique<CMatchSpectating>(*this)), m_pStatistics(std::make_unique<CMatchStatistics>()),
      m_pOutcome(std::make_unique<CMatchOutcome>()), m_pPurse(std::make_unique<CMatchPurse>()),
      m_pRewards(std::make_unique<CMatchRewards>(*this)), m_pBoosts(std::make_unique<CMatchBoosts>(*this)),
      m_pExit(std::make_unique<CMatchExit>(*this)), m_pNetwork(std::make_unique<CMatchNetwork>(*this)),
      m_pRounds(std::make_unique<CMatchRounds>(*this)), m_pCards(std::make_unique<CMatchCards>(*this)),
      m_pPopups(std::make_unique<CMatchPopups>(*this))
{
    // The server may move the duration reports and the wait-timer threshold.
    nlohmann::json settings;
    const BRSKUSettings* sku = BRSKUSettings::GetInstance();
    if (sku != nullptr && sku->HasCompleted())
        settings = sku->GetData("settings", false);
    m_Settings = ReadMatchSettings(settings);

    if (pointers != nullptr && pointers->m_pDisconnectHelper != nullptr)
        pointers->m_pDisconnectHelper->Reset();
    // The profile's counter goes on across runs; without a profile the process's own counts.
    CPlayerProfileV1* profile = pointers != nullptr ? pointers->m_pPlayerProfile : nullptr;
    m_GameId = profile != nullptr ? ++profile->LatestGameID : s_NextGameId++;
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
    CheckDisableAnalytics();
    battle_cards::deal_match_hands(
        {&m_Packet, GetGameRules(), GetGamePointers(), {GetSideGame(0), GetSideGame(1)}, GetLocalSideIndex()});
    LoadHUD();
    SubscribeObservers();
    SetMatchPresence();
    if (!IsSpectating())
        SendStartAnalytics();
    m_TimeCheckRounds = Analytics::Settings::vTimeCheckRounds;
    LOG_WARNING("GameScreen: map %s, local side %d, %s", m_Packet.mapName.c_str(), m_LocalSide,
                m_Packet.networked ? "networked" : "offline");
}

void CGameScreen::SendStartAnalytics()
{
    const CPlayerProfileV1* profile = m_pGamePointers->m_pPlayerProfile;
    CGameProfile* local = GetLocalProfile();
    const SPlayerPacket& player = m_Packet.players[static_cast<size_t>(m_LocalSide)];
    const SPlayerPacket& opponent = m_Packet.players[static_cast<size_t>(OtherSide(m_LocalSide))];
    CRoomDataList* rooms = m_pGamePointers->m_pRoomDataList;
    const RoomInfo* room =
        rooms != nullptr && !m_Packet.roomName.empty() ? rooms->GetRoomByName(m_Packet.roomName) : nullptr;
    const std::string ruleSet = room != nullptr ? room->ruleSet : m_Packet.ruleSetName;
    const CGameRules* rules = GetGameRules();
    const auto towerAt = [&player](size_t index)
    { return index < player.towers.size() ? player.towers[index] : std::string("NONE"); };
    const CTowerFactory* towers = m_pGamePointers->m_pTowerFactory;

    // 13. The match's start.
    REZodedudadData start("startGame");
    start.AddPair("game_id", static_cast<unsigned long long>(m_GameId));
    start.AddPair("game_type", GetGameModeString(static_cast<int>(m_Packet.gameMode), m_bGhostMatch));
    start.AddPair("league", m_Packet.roomName);
    start.AddPair("ruleset", ruleSet);
    start.AddPair("map_name", m_Packet.mapName);
    start.AddPair("private_match", m_Packet.privateMatch ? 1 : 0);
    start.AddPair("wins", static_cast<unsigned long long>(profile != nullptr ? profile->Wins : 0));
    start.AddPair("losses", static_cast<unsigned long long>(profile != nullptr ? profile->Losses : 0));
    start.AddPair("battle_score", static_cast<unsigned long long>(profile != nullptr ? profile->BattleScore : 0));
    start.AddPair("current_energy", static_cast<unsigned long long>(profile != nullptr ? profile->m_uEnergy : 0));
    start.AddPair("current_medallions", static_cast<unsigned long long>(profile != nullptr ? profile->Medallions : 0));
    start.AddPair("tower_one", towerAt(0));
    start.AddPair("tower_two", towerAt(1));
    start.AddPair("tower_three", towerAt(2));
    start.AddPair("tower_random",
                  m_Packet.lotteryTower == 0 || towers == nullptr
                      ? std::string("none")
                      : towers->FlagToString(CTowerFactory::eCategory_TowerType, m_Packet.lotteryTower));
    start.AddPair("spy_used", m_Packet.spyUsed ? 1 : 0);
    start.AddPair("tower_rerolls", m_Packet.towerRerolls);
    start.AddPair("map_rerolls", static_cast<unsigned long long>(m_Packet.mapRerolls));
    start.AddPair("opponent", opponent.stats.BRID.empty() ? std::string("UNKNOWN") : opponent.stats.BRID);
    start.AddPair("match_id", m_Packet.matchData.matchId);
    start.AddPair("selected_deck",
                  rules != nullptr && rules->GetInfo().UseCards && profile != nullptr ? profile->GetCurrentDeck() : -1);
    start.AddPair("club", profile != nullptr && profile->HasCurrentClubRoomMembership() ? 1 : 0);
    start.AddPair("tournament", m_Packet.tournament.HasId() ? m_Packet.tournament.id : std::string());
    REZodedudad::Instance()->SendDataEvent(start, true, AnalyticsEventGroups::Global, 2);

    // 15. The powers the player brought, by category.
    std::string powers;
    for (const std::string& power : player.powers)
        powers += (powers.empty() ? "" : ",") + power;
    REZodedudadData loadout("powerLoadout");
    loadout.AddPair("powers", powers);
    const CPowerFactory* powerNames = m_pGamePointers->m_pPowerFactory;
    static const std::pair<const char*, uint64_t> kCategories[] = {
        {"track_power", 2}, {"tower_power", 3}, {"quib_power", 4}, {"sabotage_power", 5}, {"economoy_power", 6}};
    for (const auto& [key, category] : kCategories)
    {
        const PowerUseTracker* tracker = local != nullptr ? local->GetPowerUseTrackerForCategory(category) : nullptr;
        loadout.AddPair(key, tracker == nullptr || powerNames == nullptr
                                 ? std::string("NONE")
                                 : powerNames->FlagToString(CPowerFactory::eCategory_PowerType, tracker->Type()));
    }
    loadout.AddPair("match_id", m_Packet.matchData.matchId);
    REZodedudad::Instance()->SendDataEvent(loadout, true, AnalyticsEventGroups::Global, 2);

    // 16. The rooms at the top of the ladder and tournament matches are counted apart.
    const bool highTier =
        room != nullptr && (room->roomTypes.count("Extreme") != 0 || room->roomTypes.count("Boss") != 0);
    if (highTier && !m_Packet.privateMatch && !m_Packet.tournament.HasId())
        REZodedudad::Instance()->SendDataEvent(REZodedudadData("highTierPlay"), true, AnalyticsEventGroups::Global, 16);
    else if (m_Packet.tournament.HasId())
        REZodedudad::Instance()->SendDataEvent(REZodedudadData("tournamentPlay"), true, AnalyticsEventGroups::Global,
                                               16);
}

void CGameScreen::Uninit()
{
    // Analytics back as the sandbox found them, the match's skins off; the match's bounty and key go.
    CheckReloadAnalytics();
    ClearSkins();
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
    // The bags: the screen's own for the local side, one of its own for every other side. The
    // remote bags clone the screen's factories before any side's skin is applied to them.
    for (int side = 0; side < kSideCount; ++side)
    {
        if (side != m_LocalSide)
            m_RemoteBags[side] = std::make_unique<CRemoteSideBag>(*m_pGamePointers);
    }
    for (int side = 0; side < kSideCount; ++side)
        InitSide(side, side != m_LocalSide ? m_RemoteBags[side]->Get() : m_pGamePointers);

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
    if (!m_Packet.forbiddenAreaOverlay)
    {
        SCompoundSprite* layout =
            m_pTextureManager != nullptr
                ? m_pTextureManager->LoadCompound("Assets/JSON/UILayout/", "do_not_cross_area.json", false)
                : nullptr;
        if (layout == nullptr)
            LOG_ERROR("GameScreen: no layout \"do_not_cross_area.json\"; the opponent's half is not hatched");
        const CColouredQuad* opponent = m_SideQuads[static_cast<size_t>(OtherSide(m_LocalSide))].get();
        m_pForbiddenOverlay = std::make_unique<CCompoundSprite>(opponent->GetXY(), layout, GetScreenEvents());
    }
    m_pBackground = std::make_unique<CColouredQuad>(
        CVec2(static_cast<float>(width) * 0.5f, static_cast<float>(globals->screenHeight) * 0.5f),
        CVec2(static_cast<float>(width), static_cast<float>(globals->screenHeight)));
    m_pBackground->SetColour(100, 149, 237, 255, COLOURED_CORNER_ALL);
}

CColouredQuad* CGameScreen::GetSideQuad(int side) const
{
    return side >= 0 && side < kSideCount ? m_SideQuads[side].get() : nullptr;
}

void CGameScreen::InitSide(int side, CGameSystemPointers* bag)
{
    const SPlayerPacket& player = m_Packet.players[static_cast<size_t>(side)];
    const SPlayerPacket& other = m_Packet.players[static_cast<size_t>(OtherSide(side))];
    if (bag->m_pQuibManager != nullptr)
        bag->m_pQuibManager->Load();

    // 2. A remote side's profile goes by its player's name.
    if (side != m_LocalSide && bag->m_pPlayerProfile != nullptr)
        bag->m_pPlayerProfile->Name = player.stats.Name;

    // 3. The side's own quibs wear its decal, the ones it is sent the other side's.
    if (bag->m_pQuibManager != nullptr)
    {
        bag->m_pQuibManager->m_OwnDecal = player.decal;
        bag->m_pQuibManager->m_OpponentDecal = other.decal;
    }

    // 4. The side's projectile skin with its parts, on the side's weapons and towers.
    m_CombinedSkins[side].reset();
    if (CProjectileSkinDataList* skins = bag->m_pProjectileSkins;
        skins != nullptr && (!player.projectileSkin.empty() || !player.skinParts.empty()))
    {
        const SProjectileSkinInfo* base =
            player.projectileSkin.empty() ? nullptr : skins->GetInfo(player.projectileSkin, false);
        if (base == nullptr && !player.projectileSkin.empty())
            LOG_ERROR("GameScreen: side %d's projectile skin \"%s\" is not known; its parts alone apply", side,
                      player.projectileSkin.c_str());
        m_CombinedSkins[side].reset(skins->BuildCombinedSkinData(base, player.skinParts));
        if (bag->m_pWeaponFactory != nullptr)
            bag->m_pWeaponFactory->ApplySkin(m_CombinedSkins[side].get());
        if (bag->m_pTowerFactory != nullptr)
            bag->m_pTowerFactory->ApplySkin(m_CombinedSkins[side].get(), static_cast<unsigned int>(side));
    }

    // 5. The bag is the side's.
    m_SidePointers[side] = bag;
    bag->m_pMatchSides = this;
}

void CGameScreen::ClearSkins()
{
    // Both sides' factories, then the screen's own, which a played match's local side shares.
    std::vector<CGameSystemPointers*> bags(m_SidePointers.begin(), m_SidePointers.end());
    bags.push_back(m_pGamePointers);
    for (CGameSystemPointers* bag : bags)
    {
        if (bag == nullptr)
            continue;
        if (bag->m_pWeaponFactory != nullptr)
            bag->m_pWeaponFactory->ClearSkins();
        if (bag->m_pTowerFactory != nullptr)
            bag->m_pTowerFactory->ClearSkins();
    }
    for (std::unique_ptr<SProjectileSkinInfo>& skin : m_CombinedSkins)
        skin.reset();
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

    // 6. The match's sounds; the HUD follows.
    LoadAudio();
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
        data.cardInput = m_pCards->TutorialInput();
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
        m_pCards->LoadTutorialOverlay(*hud);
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
        CObserver<CTowerBoostFiredEvent>::Subscribe(events);
        CObserver<CLostGameEvent>::Subscribe(events);
        CObserver<CWonGameEvent>::Subscribe(events);
        CObserver<CTipPopupEvent>::Subscribe(events);
        CObserver<CTipScreenClosedEvent>::Subscribe(events);
        // What gets through on the opponent's side, and the quib boosts the local side fires,
        // which land there.
        if (CGameSystemPointers* opponent = GetSidePointers(OtherSide(m_LocalSide)))
        {
            CObserver<CQuibEscapedEvent>::Subscribe(opponent->m_pEventManager);
            CObserver<CQuibBoostFiredEvent>::Subscribe(opponent->m_pEventManager);
        }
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
    // The profile's names, clamped: a mode below the first is "Assault", one past the last "Sandbox".
    const std::string name = ToString(static_cast<eGameModes>(mode));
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

CVec2 CGameScreen::GetBoostPosition(uint32_t side)
{
    return CMatchBoosts::GetBoostPosition(side);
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

void CGameScreen::CheckDisableAnalytics()
{
    const CGameRules* rules = GetGameRules();
    if (rules == nullptr || rules->GetInfo().SandboxGame != 1)
        return;
    REZodedudad::Instance()->EnableAnalyticsGroup(false, AnalyticsEventGroups::Global);
    REZodedudad::Instance()->EnableAnalyticsGroup(false, AnalyticsEventGroups::Gameplay);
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
    for (CGame* game : m_SideGames)
    {
        if (game != nullptr)
            game->LoadAudio();
    }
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

void CGameScreen::QueuePopup(CPopupEvent* popup)
{
    m_pPopups->QueuePopup(popup);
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
