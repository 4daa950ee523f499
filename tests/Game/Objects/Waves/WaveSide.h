#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Events/Observer.h"
#include "Game/Audio/GameSFXManager.h"
#include "Game/Events/QuibSpawnedEvent.h"
#include "Game/Factories/RoundFactory.h"
#include "Game/Managers/QuibManager.h"
#include "Game/Managers/RoundManager.h"
#include "Game/Objects/Maps/Paths/Graph/SparseGraph.h"
#include "Game/Objects/Maps/Paths/Path.h"
#include "Game/Objects/Profile/GameProfile.h"
#include "Game/Objects/Rules/GameRules.h"
#include "Game/Objects/StatusEffects/StatusEffect.h"
#include "tests/Game/Factories/DefinitionWorld.h"

// One side with just what waves and rounds need: quib definitions ("Red" and "Blue"), a quib
// manager on a straight path, rules, a game profile, the round factory and the round manager.
// It records the match time of every spawn.
class CWaveSide : public CObserver<CQuibSpawnedEvent>
{
public:
    struct SSpawn
    {
        double time;
        uint32_t type;
        bool sent;
        bool camo;
        bool regen;
    };

    CWaveSide()
    {
        CGlobalVariables::Instance()->screenWidth = 512;
        CGlobalVariables::Instance()->screenHeight = 384;
        WriteQuib("Red", 1);
        WriteQuib("Blue", 2);
        CGameSystemPointers* bag = world.pointers.get();
        bag->m_pEventManager = &events;
        bag->m_pGameRules = &rules;
        bag->m_pGameProfile = &profile;
        bag->m_pQuibManager = &quibs;
        bag->m_pRoundManager = &rounds;
        bag->m_pRoundFactory = &roundFactory;
        profile.SetGameSystemPointers(bag);
        roundFactory.SetGameSystemPointers(bag);
        rounds.SetGameSystemPointers(bag);
        quibs.SetGameSystemPointers(bag);
        quibs.Load();

        SGraphNode node;
        node.Points = {CVec2(0.0f, 200.0f), CVec2(5000.0f, 200.0f)};
        graph.AddNode(node);
        path.Setup({0});
        quibs.m_pNaturalPath = &path;
        quibs.m_pSendPath = &path;
        CObserver<CQuibSpawnedEvent>::Subscribe(&events);
    }
    ~CWaveSide() override
    {
        CObserver<CQuibSpawnedEvent>::Unsubscribe(&events);
        rounds.Clear();
        quibs.Clear();
        CGlobalVariables::DestroyInstance();
        C_GameSFXManager::DestroyInstance();
    }
    CWaveSide(const CWaveSide&) = delete;
    CWaveSide& operator=(const CWaveSide&) = delete;

    void WriteQuib(const std::string& type, uint32_t rbe) const
    {
        world.Write("Assets/JSON/QuibDefinitions/" + type + ".quib",
                    nlohmann::json{{"Type", type},
                                   {"StatusImmunity", nlohmann::json::array()},
                                   {"DamageImmunity", nlohmann::json::array()},
                                   {"RBE", rbe},
                                   {"InitialHealth", 1.0},
                                   {"BaseSpeed", 0.0},
                                   {"SpeedMultiplier", 1.0},
                                   {"ChildQuibs", nlohmann::json::array()},
                                   {"SpriteFile", "none"}});
    }

    void HandleEvent(CQuibSpawnedEvent* event) override
    {
        const CQuib* quib = event->m_pQuib;
        spawns.push_back({time, quib->GetType(), event->m_bSent, quib->IsStatusEffectPresent(QSE_Camo),
                          quib->IsStatusEffectPresent(QSE_Regen)});
    }

    static SGameTime Step(float seconds)
    {
        SGameTime step;
        step.fDeltaTime = seconds;
        return step;
    }

    std::vector<double> SpawnTimes() const
    {
        std::vector<double> times;
        for (const SSpawn& spawn : spawns)
            times.push_back(spawn.time);
        return times;
    }

    CDefinitionWorld world;
    CEventManager events;
    CGameRules rules;
    CGameProfile profile;
    CRoundFactory roundFactory;
    CRoundManager rounds;
    CSparseGraph graph;
    CPath path{graph};
    CQuibManager quibs;
    std::vector<SSpawn> spawns;
    double time = 0.0; // the match time the test has stepped to
};
