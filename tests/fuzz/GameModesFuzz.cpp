// Game-mode, round, rule-set, send-set and lab files from outside: the same bytes read as a mode
// (rules and setup, layered on themselves), a round file with its rounds built, a rule set, a
// send set and a lab with its tower modifiers.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/BaseApplication/BasePointers.h"
#include "Framework/NewFramework/Platform/OSXFileIO.h"
#include "Game/Factories/GameRuleFactory.h"
#include "Game/Factories/GameSetupFactory.h"
#include "Game/Factories/LabFactory.h"
#include "Game/Factories/QuibFactory.h"
#include "Game/Factories/QuibSetFactory.h"
#include "Game/Factories/RoundFactory.h"
#include "Game/Factories/RuleSetDataList.h"
#include "Game/Factories/TowerFactory.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Rounds/Round.h"
#include "Game/Objects/Rules/GameRules.h"
#include "tests/Support/DefinitionFactories.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::WriteResource("Assets/JSON/GameModeDefinitions/Modes/Fuzz.mode", data, size);
    fuzz::WriteResource("Assets/JSON/GameModeDefinitions/Rounds/Fuzz.rounds", data, size);
    fuzz::WriteResource("Assets/JSON/QuibSetDefinitions/RedGroup1.quibset", data, size);
    fuzz::WriteResource("Assets/JSON/LabDefinitions/Fuzz.lab", data, size);

    OSXFileIO files;
    SDefinitionFactories factories(&files);
    CGameSystemPointers& bag = factories.bag;
    CRuleSetDataList ruleSets;
    bag.m_pRuleSetDataList = &ruleSets;

    // The bytes as server settings too: their "gameRules" and "ruleSets".
    const nlohmann::json parsed = nlohmann::json::parse(data, data + size, nullptr, false);
    const JSONObject settings = parsed.is_object() ? parsed.get<JSONObject>() : JSONObject();
    ruleSets.ApplyServerSettings(settings, &bag);
    ruleSets.GetInfo(std::string("Fuzz"));
    ruleSets.GetRulesetFromCombo({"Fuzz"});

    // The mode, layered on itself through a second factory, and its rules object.
    CGameRuleFactory rules;
    CGameSetupFactory setups;
    rules.SetGameSystemPointers(&bag);
    setups.SetGameSystemPointers(&bag);
    rules.m_pBaseInfo = rules.GetInfo("Modes/Fuzz.mode");
    setups.m_pBaseInfo = setups.GetInfo("Modes/Fuzz.mode");
    std::unique_ptr<CGameRules> built(rules.Construct(JSONObject(settings), "Again"));
    std::unique_ptr<SGameSetup> setup(setups.Construct(JSONObject(settings), "Again"));
    bag.m_pGameRules = built.get();

    // The rounds it defines and freeplay after them.
    CRoundFactory rounds;
    rounds.SetGameSystemPointers(&bag);
    for (uint32_t round = 0; round < 64; ++round)
    {
        rounds.m_CurrentRound = round;
        std::unique_ptr<CRound> made(rounds.Construct("Rounds/Fuzz.rounds"));
    }
    rounds.Seed(static_cast<uint32_t>(size));
    rounds.m_CurrentRound = static_cast<uint32_t>(size % 200);
    std::unique_ptr<CRound> freeplay(rounds.ConstructFreeplayRound());

    // A send set and a lab.
    CQuibSetFactory sets;
    sets.SetGameSystemPointers(&bag);
    sets.GetQuibSetInfo(2);
    CLabFactory labs;
    labs.SetGameSystemPointers(&bag);
    labs.GetInfo("Fuzz.lab");
    bag.m_pGameRules = nullptr;
    return 0;
}
