#pragma once

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Graphics/Management/TextureLoader.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Networking/BRAPI/Impl/BRSKUSettings.h"
#include "Game/Events/NetworkEvents.h"
#include "Game/Managers/PathManager.h"
#include "Game/Managers/QuibManager.h"
#include "Game/Managers/RoundManager.h"
#include "Game/Managers/TowerManager.h"
#include "Game/Managers/WeaponTaskManager.h"
#include "Game/Objects/Game/Game.h"
#include "Game/Objects/Maps/Masks/MapMask.h"
#include "Game/Objects/Profile/GameProfile.h"
#include "Game/Objects/Quibs/Quib.h"
#include "Game/Objects/Rules/GameRules.h"
#include "tests/Game/Factories/DefinitionWorld.h"
#include "tests/Support/EventRecorder.h"

// One side of a match over definition files in a temporary folder: the side's managers lent to
// its bag, a mode file "Test/Test.mode" the test writes, and a recorder of what the side sends to
// the opponent. The side itself is built by Build, with the type the test chooses.
class CGameSideWorld : public CDefinitionWorld
{
public:
    static constexpr float kStep = 1.0f / 60.0f;

    CGameSideWorld() : textureLoader(nullptr), textures(&textureLoader, fileIO.get())
    {
        pointers->m_pTextureManager = &textures;
        CGlobalVariables::Instance()->screenWidth = 512;
        CGlobalVariables::Instance()->screenHeight = 384;
        CQuib::ResetIdPool();
        pointers->m_pEventManager = &events;
        pointers->m_pQuibManager = &quibManager;
        pointers->m_pRoundManager = &rounds;
        pointers->m_pTowerManager = &towerManager;
        pointers->m_pPathManager = &paths;
        pointers->m_pWeaponTaskManager = &tasks;
        quibManager.SetGameSystemPointers(pointers.get());
        rounds.SetGameSystemPointers(pointers.get());
        towerManager.SetGameSystemPointers(pointers.get());
        paths.SetGameSystemPointers(pointers.get());
        tasks.SetGameSystemPointers(pointers.get());
        quibManager.Load();
        SetNetworkEventRecorder(&sent);
        packet.gameModeNames = {"Test/Test.mode"};
    }
    ~CGameSideWorld()
    {
        game.reset();
        SetNetworkEventRecorder(nullptr);
        CGame::SetProcessClock(nullptr);
        BRSKUSettings::ResetForTests();
        CGlobalVariables::DestroyInstance();
    }
    CGameSideWorld(const CGameSideWorld&) = delete;
    CGameSideWorld& operator=(const CGameSideWorld&) = delete;

    // The test's mode: its rules and set-up objects.
    void WriteMode(const nlohmann::json& rules, const nlohmann::json& setup = nlohmann::json::object())
    {
        Write("Assets/JSON/GameModeDefinitions/Test/Test.mode", nlohmann::json{{"Rules", rules}, {"Setup", setup}});
    }

    // Level "Field" for the first side: an open 40 × 20 mask and one straight path of length 100.
    void WriteLevel(const std::string& settings = "{}")
    {
        const std::string folder = "Assets/JSON/LevelDefinitions/Field/Field_left";
        Write(folder + ".props", std::string(R"({"actors": [], "timelines": []})"));
        CMapMask mask;
        mask.InitialiseMask(40, 20);
        std::string bytes = U32(40) + U32(20);
        for (uint8_t byte : mask.GetData())
        {
            bytes.push_back(1);
            bytes.push_back(static_cast<char>(byte));
        }
        Write(folder + ".mask", bytes);
        Write(folder + ".path", std::string(R"({"Nodes":[{"Points":[[0,10],[100,10]],"Flags":1}], "Links":[]})"));
        Write(folder + ".map", settings);
        packet.mapName = "Field";
        packet.playArea.maxX = 200.0f;
        packet.playArea.maxY = 100.0f;
    }

    // The side, built the way the in-game screen builds it: Init, then the whole reset.
    CGame& Reset(CGame::eSimulationType type)
    {
        game = std::make_unique<CGame>(pointers.get(), type, &player);
        game->Init(&packet);
        game->ResetGame();
        return *game;
    }

    // The side, initialised with its rules, set-up, map (the test's level, else "Field") and
    // profile, without the rest of a reset: no starting towers, no rounds.
    CGame& Build(CGame::eSimulationType type)
    {
        if (packet.mapName.empty())
            WriteLevel();
        game = std::make_unique<CGame>(pointers.get(), type, &player);
        game->Init(&packet);
        game->LoadRules(&packet);
        game->LoadSetup(&packet, true);
        game->LoadMap(packet.mapName, &packet, false);
        game->LoadGameProfile(&packet);
        return *game;
    }

    // A quib of a plain record, added as a natural spawn or as one sent by the opponent.
    CQuib* AddQuib(bool sentByOpponent, uint32_t rbe = 1)
    {
        SQuibInfo& info = infos.emplace_back();
        info.type = QT_Red;
        info.RBE = rbe;
        auto* quib = new CQuib;
        quib->m_pInfo = &info;
        quib->m_pGameSystemPointers = pointers.get();
        quibManager.Add(std::unique_ptr<CQuib>(quib), sentByOpponent, false);
        quib->m_bHoldMovement = true;
        return quib;
    }

    void Step(int steps = 1)
    {
        SGameTime time;
        time.fDeltaTime = kStep;
        for (int i = 0; i < steps; ++i)
            game->Process(time);
    }

    // The payloads sent so far of one kind.
    std::vector<SSentNetworkEvent> Sent(uint32_t type) const
    {
        std::vector<SSentNetworkEvent> found;
        for (const SSentNetworkEvent& event : sent)
        {
            if (event.type == type)
                found.push_back(event);
        }
        return found;
    }
    // A sent payload read back.
    template <class T> static T Read(const SSentNetworkEvent& event)
    {
        T payload;
        CNetworkEventReader reader(event.bytes.data(), event.bytes.size());
        payload.Deserialise(reader);
        return payload;
    }

    static std::string U32(uint32_t value)
    {
        std::string bytes;
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back(static_cast<char>((value >> shift) & 0xFF));
        return bytes;
    }

    CGameProfile& Profile() const { return *game->GetGameProfile(); }

    CTextureLoader textureLoader;
    CTextureManager textures;
    std::deque<SQuibInfo> infos; // before the managers: their quibs point into it
    CEventManager events;
    CQuibManager quibManager;
    CRoundManager rounds;
    CTowerManager towerManager;
    CPathManager paths;
    CWeaponTaskManager tasks;
    std::vector<SSentNetworkEvent> sent;
    SPlayerPacket player;
    SGameScreenPacket packet;
    std::unique_ptr<CGame> game;
};
