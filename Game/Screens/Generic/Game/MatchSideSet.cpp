#include "Game/Screens/Generic/Game/MatchSideSet.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Game/Factories/PowerFactory.h"
#include "Game/Factories/ProjectileSkinDataList.h"
#include "Game/Factories/TowerFactory.h"
#include "Game/Factories/WeaponFactory.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Managers/QuibManager.h"
#include "Game/Objects/Game/CommandQueueGameController.h"
#include "Game/Objects/Game/Game.h"
#include "Game/Objects/Game/GhostGameController.h"
#include "Game/Objects/Game/NetworkGameController.h"
#include "Game/Objects/Game/PlayerGameController.h"
#include "Game/Objects/Profile/GameProfile.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/Rules/GameRules.h"
#include "Game/Objects/Replays/SpectateClient.h"
#include "Game/Screens/Generic/Game/GameScreen.h"
#include "Game/Screens/Generic/Game/RemoteSideBag.h"
#include "Game/Screens/Generic/Game/MatchContext.h"

namespace
{
// The map's height, and the widest a side's half of the layout is.
constexpr float kMapHeight = 320.0f;
constexpr int kMaxPlayWidth = 480;
// The layers a side's game draws, from the map up.
constexpr int kTopDrawLayer = 8;
// A profile's side while its player watches the match.
constexpr int kWatchingSideIndex = 2;
} // namespace

CMatchSideSet::CMatchSideSet(CMatchContext& match) : m_Match(match) {}

CMatchSideSet::~CMatchSideSet() = default;

// ---------------------------------------------------------------------------------------------
// Building

void CMatchSideSet::Build()
{
    BuildBags();
    BuildSidePackets();
    BuildGames();
}

void CMatchSideSet::BuildBags()
{
    // The remote bags clone the screen's factories before any side's skin is applied to them.
    const int localSide = m_Match.localSide;
    CGameSystemPointers* own = m_Match.pointers;
    for (int side = 0; side < kSideCount; ++side)
    {
        if (side != localSide)
            m_RemoteBags[side] = std::make_unique<CRemoteSideBag>(*own);
    }
    for (int side = 0; side < kSideCount; ++side)
        InitSide(side, side != localSide ? m_RemoteBags[side]->Get() : own);
}

void CMatchSideSet::InitSide(int side, CGameSystemPointers* bag)
{
    const SGameScreenPacket& packet = m_Match.packet;
    const SPlayerPacket& player = packet.players[static_cast<size_t>(side)];
    const SPlayerPacket& other = packet.players[static_cast<size_t>(IMatchSides::OtherSide(side))];
    if (bag->m_pQuibManager != nullptr)
        bag->m_pQuibManager->Load();

    // The profile knows its side (2 when watching); a remote side's goes by its player's name.
    if (bag->m_pPlayerProfile != nullptr)
        bag->m_pPlayerProfile->SideIndex = m_Match.IsSpectating() ? kWatchingSideIndex : side;
    if (side != m_Match.localSide && bag->m_pPlayerProfile != nullptr)
        bag->m_pPlayerProfile->Name = player.stats.Name;

    // The side's own quibs wear its decal, the ones it is sent the other side's.
    if (bag->m_pQuibManager != nullptr)
    {
        bag->m_pQuibManager->m_OwnDecal = player.decal;
        bag->m_pQuibManager->m_OpponentDecal = other.decal;
    }

    // The side's projectile skin with its parts, on the side's weapons and towers.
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

    // The bag is the side's.
    m_SidePointers[side] = bag;
    bag->m_pMatchSides = &m_Match.screen;
}

void CMatchSideSet::BuildSidePackets()
{
    // A copy of the packet per side, side 0 hosting.
    for (int side = 0; side < kSideCount; ++side)
    {
        m_SidePackets[side] = m_Match.packet;
        m_SidePackets[side].playerIndex = side;
        m_SidePackets[side].hostSide = side == 0;
        m_SidePackets[side].spectateClients.reset();
    }

    // The play areas, both halves side by side in the middle of the layout.
    const int width = CGlobalVariables::Instance()->screenWidth;
    const float half = static_cast<float>(std::min(width, kMaxPlayWidth)) / 2.0f;
    const float middle = static_cast<float>(width / 2);
    m_SidePackets[0].playArea = {middle - half, middle, 0.0f, kMapHeight};
    m_SidePackets[1].playArea = {middle, middle + half, 0.0f, kMapHeight};
}

void CMatchSideSet::BuildGames()
{
    // The local side's first, then the opponent's; both remote when spectating.
    const int localSide = m_Match.localSide;
    std::array<int, kSideCount> order = {0, 1};
    if (localSide == 1)
        order = {1, 0};
    SGameScreenPacket& packet = m_Match.packet;
    for (const int side : order)
    {
        const CGame::eSimulationType type =
            side == localSide ? CGame::eSimulationType::Local : CGame::eSimulationType::Remote;
        m_OwnedGames[side] = std::make_unique<CGame>(m_SidePointers[side], type, &packet.players[side]);
        m_OwnedGames[side]->Init(&m_SidePackets[side]);
        m_SideGames[side] = m_OwnedGames[side].get();
    }
}

std::array<RectStruct, CMatchSideSet::kSideCount> CMatchSideSet::PlayAreas() const
{
    return {m_SidePackets[0].playArea, m_SidePackets[1].playArea};
}

void CMatchSideSet::ResetGames()
{
    for (int side = 0; side < kSideCount; ++side)
    {
        if (m_SideGames[side] != nullptr && !m_SideGames[side]->ResetGame())
            LOG_ERROR("GameScreen: side %d cannot start on map \"%s\"", side, m_Match.packet.mapName.c_str());
    }
}

// ---------------------------------------------------------------------------------------------
// Controllers

void CMatchSideSet::BuildControllers()
{
    for (std::unique_ptr<CGameController>& controller : m_Controllers)
        controller.reset();

    if (m_Match.IsSpectating())
    {
        BuildSpectatorControllers();
        LendSideZero();
        return;
    }

    // The local player.
    const int localSide = m_Match.localSide;
    const SGameScreenPacket& packet = m_Match.packet;
    CEventManager* events = m_Match.GetScreenEvents();
    auto local = std::make_unique<CPlayerGameController>();
    local->Initialise(m_SideGames[localSide]);
    local->RegisterGlobalObservers(events);
    m_Controllers[localSide] = std::move(local);

    // The opponent, by what the rules name.
    const int opponent = IMatchSides::OtherSide(localSide);
    const CGameRules* rules = m_Match.GetGameRules();
    const std::string name = rules != nullptr ? rules->GetInfo().UseGameController : std::string();
    std::unique_ptr<CGameController> controller;
    switch (CGameScreen::ChooseOpponentController(name, m_Match.ghostMatch))
    {
    case CGameScreen::eOpponent_CommandQueue:
        controller = std::make_unique<CCommandQueueGameController>(opponent, &m_Match.screen, name);
        break;
    case CGameScreen::eOpponent_Ghost:
    {
        // The recorded player's actions come from its stream; the ghost keeps its own lives.
        if (packet.spectateClients == nullptr)
        {
            LOG_ERROR("GameScreen: a ghost opponent needs its replay, and the packet brings none; "
                      "the opponent's side stands still");
            return;
        }
        auto ghost = std::make_unique<CGhostGameController>(opponent, &m_Match.screen);
        ghost->InitialiseOpponentEvents(m_SideGames[localSide]);
        ghost->Initialise(m_SideGames[opponent]);
        ghost->RegisterGlobalObservers((*packet.spectateClients)[static_cast<size_t>(opponent)].GetEventManager());
        m_Controllers[opponent] = std::move(ghost);
        return;
    }
    case CGameScreen::eOpponent_Network:
    {
        auto network = std::make_unique<CNetworkGameController>();
        network->SetDelegate(opponent, &m_Match.screen);
        controller = std::move(network);
        break;
    }
    }
    controller->Initialise(m_SideGames[opponent]);
    controller->RegisterGlobalObservers(events);
    m_Controllers[opponent] = std::move(controller);
}

void CMatchSideSet::BuildSpectatorControllers()
{
    // Each side follows its own feed.
    const SGameScreenPacket& packet = m_Match.packet;
    for (int side = 0; side < kSideCount; ++side)
    {
        auto controller = std::make_unique<CNetworkGameController>();
        controller->SetDelegate(side, &m_Match.screen);
        controller->Initialise(m_SideGames[side]);
        CEventManager* feed = packet.spectateClients != nullptr
                                  ? (*packet.spectateClients)[static_cast<size_t>(side)].GetEventManager()
                                  : nullptr;
        if (feed == nullptr)
        {
            LOG_ERROR("GameScreen: no feed for side %d of a watched match", side);
            feed = m_SidePointers[side]->m_pEventManager;
        }
        controller->RegisterGlobalObservers(feed);
        m_Controllers[side] = std::move(controller);
    }
}

void CMatchSideSet::LendSideZero()
{
    // The screen's own bag shows side 0's profile, rules and map; its own come back when the
    // sides go.
    CGameSystemPointers* own = m_Match.pointers;
    if (!m_bLendingSideZero)
    {
        m_LentFrom = {own->m_pGameProfile, own->m_pGameRules, own->m_pMap};
        m_bLendingSideZero = true;
    }
    own->m_pGameProfile = m_SidePointers[0]->m_pGameProfile;
    own->m_pGameRules = m_SidePointers[0]->m_pGameRules;
    own->m_pMap = m_SidePointers[0]->m_pMap;
}

// ---------------------------------------------------------------------------------------------
// Taking down

void CMatchSideSet::ClearSkins()
{
    // Both sides' factories, then the screen's own, which a played match's local side shares.
    std::vector<CGameSystemPointers*> bags(m_SidePointers.begin(), m_SidePointers.end());
    bags.push_back(m_Match.pointers);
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

void CMatchSideSet::Release()
{
    if (m_bLendingSideZero)
    {
        CGameSystemPointers* own = m_Match.pointers;
        own->m_pGameProfile = m_LentFrom.profile;
        own->m_pGameRules = m_LentFrom.rules;
        own->m_pMap = m_LentFrom.map;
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

void CMatchSideSet::Unlink()
{
    for (CGameSystemPointers* side : m_SidePointers)
    {
        if (side != nullptr && side->m_pMatchSides == &m_Match.screen)
            side->m_pMatchSides = nullptr;
    }
}

// ---------------------------------------------------------------------------------------------
// The sides

void CMatchSideSet::SetSide(int side, CGameSystemPointers* pointers, CGame* game)
{
    if (side < 0 || side >= kSideCount)
    {
        LOG_ERROR("No side %d in a match", side);
        return;
    }
    m_SidePointers[side] = pointers;
    m_SideGames[side] = game;
    if (pointers != nullptr)
        pointers->m_pMatchSides = &m_Match.screen;
}

CGame* CMatchSideSet::GetGame(int side) const
{
    return side >= 0 && side < kSideCount ? m_SideGames[side] : nullptr;
}

CGameSystemPointers* CMatchSideSet::GetPointers(int side) const
{
    return side >= 0 && side < kSideCount ? m_SidePointers[side] : nullptr;
}

CGameController* CMatchSideSet::GetController(int side) const
{
    return side >= 0 && side < kSideCount ? m_Controllers[side].get() : nullptr;
}

void CMatchSideSet::DrawGames() const
{
    for (int layer = 0; layer <= kTopDrawLayer; ++layer)
    {
        for (CGame* game : m_SideGames)
        {
            if (game != nullptr)
                game->Draw(layer);
        }
    }
}

void CMatchSideSet::LoadAudio() const
{
    for (CGame* game : m_SideGames)
    {
        if (game != nullptr)
            game->LoadAudio();
    }
}

void CMatchSideSet::CleanUpFiredPowers() const
{
    for (CGameSystemPointers* side : m_SidePointers)
    {
        if (side != nullptr && side->m_pPowerFactory != nullptr)
            side->m_pPowerFactory->CleanUpFiredPowers();
    }
}

void CMatchSideSet::SetPaused(bool paused) const
{
    for (CGame* game : m_SideGames)
    {
        if (game != nullptr)
            game->m_bPaused = paused;
    }
}
