#include "Game/Objects/Game/CommandQueueGameController.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Math/Maths.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/GameEventNetworkMessage.h"
#include "Framework/NewFramework/Utilities/JSON/JSONWrapper.h"
#include "Framework/NewFramework/Utilities/JSON/JSON_PropertyReader.h"
#include "Game/Events/LostGameEvent.h"
#include "Game/Events/MatchNetworkEvents.h"
#include "Game/Events/NetworkEvents.h"
#include "Game/Events/NetworkMessageTranslator.h"
#include "Game/Factories/TowerFactory.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Managers/RoundManager.h"
#include "Game/Objects/Game/Game.h"
#include "Game/Objects/Maps/Map.h"
#include "Game/Objects/Profile/GameProfile.h"
#include "Game/Objects/Quibs/Quib.h"
#include "Game/Objects/Towers/BaseTower.h"

namespace
{
// Whether the tower may stand at the point, given relative to the map area's centre.
bool FitsAt(const CMap& map, CBaseTower& tower, const CVec2& centre, float x, float y)
{
    tower.SetXY(x + centre.x, y + centre.y);
    return map.CanPlaceTower(&tower);
}
} // namespace

CCommandQueueGameController::~CCommandQueueGameController()
{
    m_Commands.clear();
    CObserver<CQuibEscapedEvent>::Subscribe(nullptr);
    CObserver<CRoundEndedEvent>::Subscribe(nullptr);
}

void CCommandQueueGameController::Initialise(CGame* game)
{
    CNetworkGameController::Initialise(game);
    LoadCommands();
    CGameSystemPointers* side = game != nullptr ? game->GetGameSystemPointers() : nullptr;
    CEventManager* events = side != nullptr ? side->m_pEventManager : nullptr;
    CObserver<CQuibEscapedEvent>::Subscribe(events);
    CObserver<CRoundEndedEvent>::Subscribe(events);
}

void CCommandQueueGameController::LoadCommands()
{
    m_Commands.clear();
    CGameSystemPointers* side = m_pGame != nullptr ? m_pGame->GetGameSystemPointers() : nullptr;
    if (side == nullptr || side->m_pFileIO == nullptr)
    {
        LOG_ERROR("Command file %s: the side has no file access", m_CommandFile.c_str());
        return;
    }

    // The file; one that does not read is an empty object (the wrapper logs it).
    CJSONWrapper files(side->m_pFileIO);
    const JSONObject file = files.ReadObject(m_CommandFile, false);
    const auto commands = file.find("Commands");
    if (commands == file.end() || !commands->second.is_array())
    {
        LOG_ERROR("Command file %s has no \"Commands\" list; the side plays no commands", m_CommandFile.c_str());
        return;
    }

    // Each command: its time and its payload; one that does not read is left out.
    std::vector<SCommand> read;
    size_t index = 0;
    for (const nlohmann::json& entry : commands->second)
    {
        ++index;
        if (!entry.is_object() || !entry.contains("Time") || !entry["Time"].is_number() || !entry.contains("Data") ||
            !entry["Data"].is_object())
        {
            LOG_ERROR("Command file %s: command %zu lacks a numeric \"Time\" or a \"Data\" object; left out",
                      m_CommandFile.c_str(), index);
            continue;
        }
        JSONObject data;
        for (const auto& [key, value] : entry["Data"].items())
            data[key] = value;
        JSON_PropertyReader reader;
        reader.m_pObject = &data;
        std::unique_ptr<SNetworkEventData> payload(NetworkMessageTranslator(reader));
        if (payload == nullptr)
        {
            LOG_ERROR("Command file %s: command %zu names no event this game plays; left out", m_CommandFile.c_str(),
                      index);
            continue;
        }
        read.push_back({entry["Time"].get<float>(), std::move(payload)});
    }

    // Latest first, so the next due is at the back; equal times keep their file order.
    std::reverse(read.begin(), read.end());
    std::stable_sort(read.begin(), read.end(), [](const SCommand& a, const SCommand& b) { return a.time > b.time; });
    m_Commands = std::move(read);
}

void CCommandQueueGameController::FixedProcess(const SGameTime& time)
{
    CNetworkGameController::FixedProcess(time);
    const CGameProfile* profile = m_pGame != nullptr ? m_pGame->GetGameProfile() : nullptr;
    if (profile == nullptr)
        return;
    while (!m_Commands.empty() && profile->m_TimePlayed >= static_cast<double>(m_Commands.back().time))
    {
        const std::unique_ptr<SNetworkEventData> data = std::move(m_Commands.back().data);
        m_Commands.pop_back();
        if (data != nullptr)
            PerformCommand(*data);
    }
}

void CCommandQueueGameController::PerformCommand(const SNetworkEventData& data)
{
    // A script is written on one map and played on any: its towers keep to this map's mask.
    CNetworkEventWriter writer;
    if (const auto* built = dynamic_cast<const SOpponentBuiltATower*>(&data))
    {
        SOpponentBuiltATower moved = *built;
        if (!MoveOntoPlacementMask(moved))
            LOG_WARNING("Command file %s: tower %u finds no place on this map near (%g, %g)", m_CommandFile.c_str(),
                        built->towerId, static_cast<double>(built->x), static_cast<double>(built->y));
        moved.Serialise(writer);
    }
    else
    {
        data.Serialise(writer);
    }
    // The payload's bytes in a "GE" message, read back as the relay would deliver it.
    const LegacyNet::CGameEventNetworkMessage sent(std::string(writer.GetBytes().begin(), writer.GetBytes().end()));
    LegacyNet::CGameEventNetworkMessage received;
    if (!received.Deserialize(sent))
        return;
    NetworkMessageTranslator(m_pEventManager, received, LegacyNet::CGameNetTickMessage());
}

bool CCommandQueueGameController::MoveOntoPlacementMask(SOpponentBuiltATower& built) const
{
    CGameSystemPointers* side = m_pGame != nullptr ? m_pGame->GetGameSystemPointers() : nullptr;
    CTowerFactory* factory = side != nullptr ? side->m_pTowerFactory : nullptr;
    if (factory == nullptr || side->m_pMap == nullptr)
        return false;
    const std::string name = factory->FlagToString(CTowerFactory::eCategory_TowerType, built.towerType);
    if (name.empty() || name == "INVALID")
        return false;
    const std::unique_ptr<CBaseTower> tower(factory->Construct(name + ".tower"));
    if (tower == nullptr)
        return false;
    tower->SetGameSystemPointers(side);
    const CVec2 centre = GetMapCentre();
    const CMap& map = *side->m_pMap;
    if (FitsAt(map, *tower, centre, built.x, built.y))
        return true;
    // Rings outward from the scripted point, each walked from the same angle, so the trainer's
    // choice is the same on every machine.
    constexpr float kStep = 6.0f;
    constexpr float kReach = 300.0f;
    for (float radius = kStep; radius <= kReach; radius += kStep)
    {
        const int points = std::max(8, static_cast<int>(radius * 2.0f * MATHS::kPi / kStep));
        for (int i = 0; i < points; ++i)
        {
            const float angle = 2.0f * MATHS::kPi * static_cast<float>(i) / static_cast<float>(points);
            const float x = built.x + radius * MATHS::cosf(angle);
            const float y = built.y + radius * MATHS::sinf(angle);
            if (FitsAt(map, *tower, centre, x, y))
            {
                built.x = std::round(x);
                built.y = std::round(y);
                // Rounded, the point must still fit; else keep the exact one.
                if (!FitsAt(map, *tower, centre, built.x, built.y))
                {
                    built.x = x;
                    built.y = y;
                }
                return true;
            }
        }
    }
    return false;
}

void CCommandQueueGameController::HandleEvent(CQuibEscapedEvent* event, bool& /*handled*/)
{
    CGameProfile* profile = m_pGame != nullptr ? m_pGame->GetGameProfile() : nullptr;
    if (profile == nullptr || m_pGame->m_bGameEnded || event == nullptr || event->m_pQuib == nullptr)
        return;

    // The scripted side pays for the escape as a played side does.
    profile->AddHealth(-static_cast<int>(event->m_pQuib->GetRBE()));
    if (profile->m_Health < 1)
    {
        profile->m_Health = 0;
        if (!m_pGame->m_bGameEnded)
        {
            if (m_pDelegate != nullptr)
                m_pDelegate->HandleDied(m_Side);
            CGameSystemPointers* side = m_pGame->GetGameSystemPointers();
            CEventManager::SendEvent(side != nullptr ? side->m_pEventManager : nullptr,
                                     std::make_unique<CLostGameEvent>(CLostGameEvent::OutOfLives));
        }
    }

    // Its lives as the opponent's client would report them.
    SOpponentSyncRetrieved lives;
    lives.lives = profile->m_Health;
    CEventManager::SendEvent(m_pEventManager, std::make_unique<CGameNetworkEvent<eNET_OpponentSyncRetrieved>>(&lives));
}

void CCommandQueueGameController::HandleEvent(CRoundEndedEvent* /*event*/, bool& /*handled*/)
{
    if (m_pDelegate == nullptr || m_pGame == nullptr)
        return;
    CGameSystemPointers* side = m_pGame->GetGameSystemPointers();
    SOpponentRoundComplete complete;
    complete.round = side != nullptr && side->m_pRoundManager != nullptr ? side->m_pRoundManager->GetCurrentRound() : 0;
    m_pDelegate->HandleRoundComplete(m_Side, complete);
}
