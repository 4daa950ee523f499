#include "Game/Screens/Generic/Game/QuibSpawningScreen.h"

#include <algorithm>
#include <cmath>

#include "Framework/NewFramework/Analytics/REZodedudad.h"
#include "Framework/NewFramework/Analytics/REZodedudadData.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Math/Types/Vec2i.h"
#include "Game/Events/IncomeChangedEvent.h"
#include "Game/Factories/QuibSetFactory.h"
#include "Game/GameSystemPointers.h"
#include "Game/Managers/QuibManager.h"
#include "Game/Managers/RoundManager.h"
#include "Game/Managers/TowerManager.h"
#include "Game/Objects/Game/Game.h"
#include "Game/Objects/Profile/GameProfile.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/Quibs/QuibSpawnModifier.h"
#include "Game/Objects/Rules/GameRules.h"

bool CQuibSpawningScreen::s_bCamoEnabled = false;
bool CQuibSpawningScreen::s_bRegenEnabled = false;
uint32_t CQuibSpawningScreen::s_AssaultQuibWaveID = 1;
uint32_t CQuibSpawningScreen::s_SelfAssaultQuibWaveID = 1;

namespace
{
constexpr unsigned int kSendQuibDestination = 2;
} // namespace

CQuibSpawningScreen::CQuibSpawningScreen(CGameSystemPointers* pointers)
    : CQuibsBaseScreen("QuibSpawningScreen", pointers)
{
}

void CQuibSpawningScreen::Init(IScreenData* data)
{
    CQuibsBaseScreen::Init(data);
    if (const auto* spawning = dynamic_cast<const SQuibSpawningScreenData*>(data))
        m_Data = *spawning;
    // One sending screen opens per match: the opponent numbers this match's waves from 1.
    ResetWaveIds();
}

// --- The rules ---

float CQuibSpawningScreen::CalculateSetCost(const CGameRules& rules, const CQuibManager& quibs, const SQuibSetInfo& set,
                                            bool regrow, bool camo)
{
    const std::vector<SQuibSpawnModifier>& modifiers = quibs.GetQuibSpawnModifiers();
    float factor = 1.0f;
    for (const SQuibSpawnModifier& modifier : modifiers)
        factor *= modifier.quibCostMultiplier;

    // Camo and regrow are priced on the small types only.
    if (set.QuibType <= kLastSmallQuibType)
    {
        if (camo)
        {
            float camoFactor = rules.GetInfo().CamoCostMod;
            for (const SQuibSpawnModifier& modifier : modifiers)
                camoFactor *= modifier.camoCostMultiplier;
            factor *= camoFactor;
        }
        if (regrow)
        {
            float regrowFactor = rules.GetInfo().RegenCostMod;
            for (const SQuibSpawnModifier& modifier : modifiers)
                regrowFactor *= modifier.regrowCostMultiplier;
            factor *= regrowFactor;
        }
    }
    return factor * set.Cost;
}

float CQuibSpawningScreen::CalculateIncomeChange(const CGameRules& rules, const CTowerManager& towers,
                                                 const CQuibManager& quibs, const float& incomeChange)
{
    // 1. The modifiers' products for a loss and for a gain.
    float negative = 1.0f;
    float positive = 1.0f;
    for (const SQuibSpawnModifier& modifier : quibs.GetQuibSpawnModifiers())
    {
        negative *= modifier.incomeNegativeMultiplier;
        positive *= modifier.incomePositiveMultiplier;
    }

    // 2. The rules' factor, raised by one upgraded village (more do not add).
    const float multiplier = rules.GetInfo().QuibSpawnIncomeMul;
    float change = 0.0f;
    if (towers.GetNumberOfUpgradedTowers(kRazeviVillageType, CVec2i(3, 0)) != 0)
    {
        const double village = rules.GetInfo().RazeviTownIncomeMultiplier;
        const double scaled = incomeChange >= 0.0f ? (village + 1.0) * static_cast<double>(incomeChange)
                                                   : (1.0 - village) * static_cast<double>(incomeChange);
        change = static_cast<float>(static_cast<double>(multiplier) * scaled);
    }
    else
    {
        change = multiplier * incomeChange;
    }

    // 3. The sign of the result picks the product.
    return change < 0.0f ? change * negative : change * positive;
}

bool CQuibSpawningScreen::SendQuibs(SQuibSetInfo& set, CGameSystemPointers& sender, CGame& target, bool camo,
                                    bool regrow, float cost, const SBattleCardInfo* card)
{
    CGameSystemPointers* targetBag = target.GetGameSystemPointers();
    CRoundManager* targetRounds = targetBag != nullptr ? targetBag->m_pRoundManager : nullptr;
    CGameProfile* profile = sender.m_pGameProfile;
    const CGameRules* rules = sender.m_pGameRules;
    if (targetRounds == nullptr || profile == nullptr || rules == nullptr || sender.m_pTowerManager == nullptr ||
        sender.m_pQuibManager == nullptr)
        return false;

    // 1. Refused: a full queue on the target, or too little money (a negative or not-a-number
    // cost is no price at all).
    if (targetRounds->IsQuibSendQueueFull())
        return false;
    if (!(cost >= 0.0f) || profile->GetMoney() < static_cast<double>(cost))
        return false;

    // 2. The payment and the income.
    const float income =
        CalculateIncomeChange(*rules, *sender.m_pTowerManager, *sender.m_pQuibManager, set.IncomeChange);
    profile->RemoveMoney(static_cast<double>(cost));
    profile->UpdateIncome(static_cast<double>(income));
    CEventManager::SendEvent(sender.m_pEventManager,
                             new CIncomeChangedEvent(income, CIncomeChangedEvent::eKind_QuibSend));

    // 3. The wave on the target, announced to the opponent; a copy on the sender under the rule.
    const unsigned int id = s_AssaultQuibWaveID++;
    if (card != nullptr)
        targetRounds->SendQuibWave(id, *card, true, false);
    else
        targetRounds->SendQuibWave(id, &set, regrow, camo, true, false);
    if (rules->GetInfo().QuibSpawnSendToSelf && sender.m_pRoundManager != nullptr)
    {
        const unsigned int selfId = s_SelfAssaultQuibWaveID++;
        if (card != nullptr)
            sender.m_pRoundManager->SendQuibWave(selfId, *card, false, true);
        else
            sender.m_pRoundManager->SendQuibWave(selfId, &set, regrow, camo, false, true);
    }

    // 4. The player's count and the report.
    if (sender.m_pPlayerProfile != nullptr)
        sender.m_pPlayerProfile->AddTotalQuibsSent(&set);
    REZodedudadData data("sendQuib");
    for (const auto& [key, value] : SendQuibPairs(set, sender, cost))
        data.AddPair(key, value);
    REZodedudad::Instance()->SendDataEvent(data, true, AnalyticsEventGroups::Gameplay, kSendQuibDestination);
    return true;
}

eQuibSetAvailability CQuibSpawningScreen::CheckAvailability(CGameSystemPointers& sender, const SQuibSetInfo& set,
                                                            bool regrow, bool camo)
{
    const CGameRules* rules = sender.m_pGameRules;
    const CGameProfile* profile = sender.m_pGameProfile;
    if (rules == nullptr || profile == nullptr || sender.m_pQuibManager == nullptr)
        return eQuibSet_Locked;

    // Locked below the unlock round; a round before the first counts as 0.
    const auto reducers = static_cast<unsigned int>(profile->m_QuibRoundReducers.size());
    const uint32_t unlock = SQuibSetInfo::CalculateUnlockRound(*rules, reducers, set.UnlockRound);
    const int current = sender.m_pRoundManager != nullptr ? sender.m_pRoundManager->GetCurrentRound() : 0;
    if (static_cast<uint32_t>(std::max(current, 0)) < unlock)
        return eQuibSet_Locked;

    const float cost = CalculateSetCost(*rules, *sender.m_pQuibManager, set, regrow, camo);
    return static_cast<double>(cost) > profile->GetMoney() ? eQuibSet_TooExpensive : eQuibSet_Available;
}

std::vector<std::pair<std::string, std::string>>
CQuibSpawningScreen::SendQuibPairs(const SQuibSetInfo& set, CGameSystemPointers& sender, float cost)
{
    const CGameProfile& profile = *sender.m_pGameProfile;
    const CGameRules& rules = *sender.m_pGameRules;
    std::string mode = ToString(profile.m_GameMode);
    if (rules.GetInfo().GhostModeGame)
        mode = "Challenge_" + mode;
    return {
        {"start_game_timestamp", profile.m_GameStartTime},
        {"type", std::to_string(set.QuibType)},
        {"cost", std::to_string(static_cast<long long>(cost))},
        {"round", std::to_string(profile.m_CurrentRound)},
        {"lives", std::to_string(profile.m_Health)},
        {"money", std::to_string(static_cast<long long>(profile.GetMoney()))},
        {"game_mode", mode},
        {"ruleset", profile.m_RuleSetName},
        {"send_offset", std::to_string(rules.GetInfo().QuibUnlockRoundOffset)},
    };
}

void CQuibSpawningScreen::ResetWaveIds()
{
    s_AssaultQuibWaveID = 1;
    s_SelfAssaultQuibWaveID = 1;
}
