// The definition keys of the economy, rule and tower tasks, read into the tasks' key records.

#include <array>
#include <utility>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Debug/BRAssert.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Game/Factories/QuibFactory.h"
#include "Game/Factories/TowerFactory.h"
#include "Game/Factories/WeaponFactory.h"
#include "Game/Objects/Weapons/TargetingFilter.h"

namespace
{
constexpr std::array<const char*, 10> kEconomyMoneySources = {
    "Debug", "SellTower", "IncomeTick", "Task", "Tax", "PerPop", "PerLeak", "FarmCollectable", "PerRound", "Tutorial"};
const char* const kEconomyNoDuration = "It's required to set the duration of the task.";

bool EconomyHas(const JSON_PropertyReader& reader, const char* key)
{
    return (reader.m_pObject != nullptr && reader.m_pObject->count(key) != 0) ||
           (reader.m_pAdjustmentObject != nullptr && reader.m_pAdjustmentObject->count(key) != 0);
}

// Reads a key that is present; a mistyped one throws.
template <typename T> bool EconomyRead(JSON_PropertyReader& reader, T& out, const char* key)
{
    if (!EconomyHas(reader, key))
        return false;
    reader.Read(out, key);
    return true;
}

// [a, b] into a vector of floats.
bool EconomyReadPair(JSON_PropertyReader& reader, CVec2& out, const char* key)
{
    std::vector<double> pair;
    if (!EconomyRead(reader, pair, key))
        return false;
    if (pair.size() != 2)
        throw JSON_PropertyException(key, "needs two numbers");
    out = CVec2(static_cast<float>(pair[0]), static_cast<float>(pair[1]));
    return true;
}

// The bits of the named money sources, compared exactly; an unknown name stands for no source
// (its bit is 0), with a warning.
uint32_t EconomyMoneySources(const std::vector<std::string>& names, const char* key)
{
    uint32_t bits = 0;
    for (const std::string& name : names)
    {
        bool known = false;
        for (size_t i = 0; i < kEconomyMoneySources.size(); ++i)
        {
            if (name == kEconomyMoneySources[i])
            {
                bits |= 1u << i;
                known = true;
            }
        }
        if (!known)
            LOG_WARNING("%s: \"%s\" is no money source; it changes nothing", key, name.c_str());
    }
    return bits;
}

// The round durations shared by the timed tasks.
void EconomyEndRound(int32_t durationRound, int32_t currentRound, int32_t& endRound)
{
    if (durationRound > 0)
        endRound = currentRound + durationRound;
}
} // namespace

// --- Read by the factory ---

void CWeaponFactory::ReadCollectableKeys(SCollectableTaskKeys& keys)
{
    // The graphic first, and only with a texture manager: a sheet cell, else a layout.
    if (m_pTextureManager != nullptr)
    {
        std::string name;
        if (EconomyRead(m_Reader, name, "GraphicName"))
            keys.m_pGraphic = m_pTextureManager->GetSpriteInfoPtr("InGame", name);
        else if (EconomyRead(m_Reader, name, "SpriteFile"))
            keys.m_pSpriteFile = m_pTextureManager->LoadCompound("Assets/JSON/WeaponSprites/", name, true);
    }
    EconomyReadPair(m_Reader, keys.m_MoneyRange, "MoneyRange");
    EconomyReadPair(m_Reader, keys.m_LivesRange, "LivesRange");
    EconomyRead(m_Reader, keys.m_MoneyMultiplier, "MoneyMultiplier");
    EconomyRead(m_Reader, keys.m_LivesMultiplier, "LivesMultiplier");
    EconomyRead(m_Reader, keys.m_Duration, "Duration");
    EconomyRead(m_Reader, keys.m_CollectionRadius, "CollectionRadius");
    EconomyRead(m_Reader, keys.m_bBank, "Bank");
    EconomyRead(m_Reader, keys.m_bLimitHealth, "LimitHealth");
    EconomyRead(m_Reader, keys.m_bAutoCollect, "AutoCollect");
    EconomyRead(m_Reader, keys.m_bClickOnly, "ClickOnly");
    EconomyRead(m_Reader, keys.m_bGivesCashWhenExpired, "GivesCashWhenExpired");
    EconomyRead(m_Reader, keys.m_BonusMultiplierForManualCollection, "BonusMultiplierForManualCollection");
    EconomyRead(m_Reader, keys.m_bLoopAnimation, "LoopAnimation");
}

void CWeaponFactory::ReadSacrificeKeys(SSacrificeTaskKeys& keys)
{
    std::string name;
    if (EconomyRead(m_Reader, name, "SpriteFile") && m_pTextureManager != nullptr)
        keys.m_pSpriteFile = m_pTextureManager->LoadCompound("Assets/JSON/WeaponSprites/", name, true);
}

void CWeaponFactory::ReadCreateTowerKeys(SCreateTowerTaskKeys& keys)
{
    unsigned long long type = keys.m_TowerType;
    m_Reader.Read(type, "TowerType", *TowerNames(), CTowerFactory::eCategory_TowerType);
    keys.m_TowerType = type;
    std::vector<int> colour;
    m_Reader.Read(colour, "TowerColour");
    if (colour.size() != 4)
        throw JSON_PropertyException("TowerColour", "needs four integers");
    // Each component keeps its low 8 bits.
    keys.m_TowerColour = CRGBA(static_cast<uint8_t>(colour[0]), static_cast<uint8_t>(colour[1]),
                               static_cast<uint8_t>(colour[2]), static_cast<uint8_t>(colour[3]));
    if (EconomyRead(m_Reader, keys.m_TowerLifetime, "TowerLifetime"))
        keys.m_bTimed = true;
    EconomyRead(m_Reader, keys.m_bHasParentTower, "HasParentTower");
    EconomyRead(m_Reader, keys.m_bUseParentTowerUpgradeLevel, "UseParentTowerUpgradeLevel");
}

void CWeaponFactory::ReadQuibSpawnModifierKeys(SQuibSpawnModifierTaskKeys& keys, CTargetingFilter* quibFilter,
                                               CTargetingFilter* waveFilter)
{
    EconomyRead(m_Reader, keys.m_Duration, "Duration");
    EconomyRead(m_Reader, keys.m_Persists, "Persists");
    EconomyRead(m_Reader, keys.m_QuibCostMultiplier, "QuibCostMultiplier");
    EconomyRead(m_Reader, keys.m_CamoCostMultiplier, "CamoCostMultiplier");
    EconomyRead(m_Reader, keys.m_RegrowCostMultiplier, "RegrowCostMultiplier");
    EconomyRead(m_Reader, keys.m_IntervalMultiplier, "IntervalMultiplier");
    EconomyRead(m_Reader, keys.m_IncomeNegativeMultiplier, "IncomeNegativeMultiplier");
    EconomyRead(m_Reader, keys.m_IncomePositiveMultiplier, "IncomePositiveMultiplier");
    EconomyRead(m_Reader, keys.m_SpeedMultiplier, "SpeedMultiplier");
    EconomyRead(m_Reader, keys.m_HealthMultiplier, "HealthMultiplier");
    EconomyRead(m_Reader, keys.m_UpgradeQuib, "UpgradeQuib");
    unsigned long long quibs = keys.m_UpgradeQuibMax;
    if (EconomyHas(m_Reader, "UpgradeQuibMax"))
    {
        m_Reader.Read(quibs, "UpgradeQuibMax", *QuibNames(), CQuibFactory::eCategory_QuibType);
        keys.m_UpgradeQuibMax = static_cast<uint32_t>(quibs);
    }
    EconomyRead(m_Reader, keys.m_ParticleEffect, "ParticleEffect");
    EconomyRead(m_Reader, keys.m_CompoundEffect, "CompoundEffect");
    EconomyRead(m_Reader, keys.m_BonusHealthEffect, "BonusHealthEffect");
    // "Affects" is searched as text: sends of players before natural rounds.
    std::string affects;
    if (EconomyRead(m_Reader, affects, "Affects") && affects.size() >= 6)
    {
        if (affects.find("Player") != std::string::npos)
            keys.m_Affects |= SQuibSpawnModifierTaskKeys::kAffectsPlayer;
        else if (affects.find("Natural") != std::string::npos)
            keys.m_Affects |= SQuibSpawnModifierTaskKeys::kAffectsNatural;
    }
    EconomyRead(m_Reader, keys.m_bAffectsChildren, "AffectsChildren");

    // The filter's "Type" chooses which of the two filters its terms fill.
    JSONObject targeting;
    if (!EconomyRead(m_Reader, targeting, "TargetingFilter"))
        return;
    std::string kind;
    const auto type = targeting.find("Type");
    if (type != targeting.end() && type->second.is_string())
        kind = type->second.get<std::string>();
    CTargetingFilter* filter = kind == "QuibWave" ? waveFilter : quibFilter;
    const JSONObject* owner = m_Reader.m_pObject;
    const JSONObject* adjustment = m_Reader.m_pAdjustmentObject;
    for (const auto& [key, mode] : {std::pair<const char*, uint32_t>{"Include", 0}, {"Exclude", 1}})
    {
        const auto terms = targeting.find(key);
        if (terms == targeting.end())
            continue;
        if (!terms->second.is_object())
            throw JSON_IncompatibleTypeException(key, "object");
        CreateFilterTerms(terms->second.get<JSONObject>(), filter, mode);
    }
    m_Reader.Unload();
    m_Reader.m_pObject = owner;
    m_Reader.m_pAdjustmentObject = adjustment;
}

void CWeaponFactory::ReadTransferGameKeys(STransferGameTaskKeys& keys)
{
    JSONObject cooldowns;
    if (!EconomyRead(m_Reader, cooldowns, "CooldownTimes"))
        return;
    for (const auto& [name, value] : cooldowns)
    {
        if (!value.is_number())
            throw JSON_IncompatibleTypeException("CooldownTimes", "number");
        // A name that is no quib type gives the key 0.
        const auto type = static_cast<uint32_t>(QuibNames()->StringToFlag(CQuibFactory::eCategory_QuibType, name));
        keys.m_CooldownTimes[type] = value.get<float>();
    }
}

void CWeaponFactory::ReadBoostReducerKeys(SBoostReducerTaskKeys& keys)
{
    if (EconomyHas(m_Reader, "Boost"))
    {
        unsigned long long boost = keys.m_Boost;
        m_Reader.Read(boost, "Boost", *this, eCategory_BoostType);
        keys.m_Boost = static_cast<uint32_t>(boost);
    }
    EconomyRead(m_Reader, keys.m_Amount, "Amount");
}

void CWeaponFactory::ReadEnableNextWeaponSlotKeys(JSON_PropertyReader& reader, SEnableNextWeaponSlotTaskKeys& keys)
{
    EconomyRead(reader, keys.m_bLoop, "Loop");
    EconomyRead(reader, keys.m_bDisableCurrentSlot, "DisableCurrentSlot");
}

void CWeaponFactory::ReadEnableWeaponSlotKeys(JSON_PropertyReader& reader, SEnableWeaponSlotTaskKeys& keys)
{
    reader.Read(keys.m_SlotIndex, "SlotIndex");
    EconomyRead(reader, keys.m_bEnable, "Enable");
}

void CWeaponFactory::ReadChangeSubtaskEnabledKeys(JSON_PropertyReader& reader, SChangeSubtaskEnabledTaskKeys& keys)
{
    // Each given list replaces the task's.
    std::vector<int> list;
    if (EconomyRead(reader, list, "ToEnable"))
        keys.m_ToEnable = list;
    list.clear();
    if (EconomyRead(reader, list, "ToDisable"))
        keys.m_ToDisable = list;
}

void CWeaponFactory::ReadCollectCollectablesKeys(JSON_PropertyReader& reader, SCollectCollectablesTaskKeys& keys)
{
    reader.Read(keys.m_Range, "Range");
    reader.Read(keys.m_Speed, "Speed");
    EconomyRead(reader, keys.m_CollectionDelay, "CollectionDelay");
    std::vector<int> slots;
    if (EconomyRead(reader, slots, "EnableSlots"))
        keys.m_EnableSlots = slots;
    EconomyRead(reader, keys.m_bAnimateOnCollection, "AnimateOnCollection");
}

void CWeaponFactory::ReadRestoreAmmoKeys(JSON_PropertyReader& reader, SRestoreAmmoTaskKeys& keys)
{
    EconomyRead(reader, keys.m_bProxied, "Proxied");
    reader.Read(keys.m_Amount, "Amount");
    EconomyRead(reader, keys.m_bRoundRobin, "RoundRobin");
    if (EconomyRead(reader, keys.m_SlotIndex, "SlotIndex"))
        keys.m_bHasSlotIndex = true;
}

void CWeaponFactory::ReadPlayerDamageKeys(JSON_PropertyReader& reader, SPlayerDamageTaskKeys& keys)
{
    // Both are written on every read, starting from the task's own values.
    unsigned int amount = keys.m_Amount;
    unsigned int minimum = keys.m_MinHealth;
    EconomyRead(reader, amount, "Amount");
    EconomyRead(reader, minimum, "MinHealth");
    keys.m_Amount = amount;
    keys.m_MinHealth = minimum;
}

void CWeaponFactory::ReadGrantCashPerPopKeys(JSON_PropertyReader& reader, SGrantCashPerPopTaskKeys& keys)
{
    EconomyRead(reader, keys.m_Amount, "Amount");
    EconomyRead(reader, keys.m_Duration, "Duration");
}

void CWeaponFactory::ReadForceSellTowerKeys(JSON_PropertyReader& reader, SForceSellTowerTaskKeys& keys)
{
    EconomyRead(reader, keys.m_Range, "Range");
    EconomyRead(reader, keys.m_bSellForFullRefund, "SellForFullRefund");
    EconomyRead(reader, keys.m_Duration, "Duration");
}

// --- Read by the tasks' own readers ---

void CWeaponFactory::ReadTowerModifierKeys(JSON_PropertyReader& reader, STowerModifierTaskKeys& keys,
                                           int32_t currentRound)
{
    reader.m_baseScale = kDistanceScale;
    reader.m_adjustmentScale = kDistanceScale;
    bool hasRange = false;
    try
    {
        hasRange = EconomyRead(reader, keys.m_Range, "Range");
    }
    catch (...)
    {
        reader.m_baseScale = 1.0f;
        reader.m_adjustmentScale = 1.0f;
        throw;
    }
    reader.m_baseScale = 1.0f;
    reader.m_adjustmentScale = 1.0f;
    // The rectangle only stands in for a missing circle.
    if (!hasRange && EconomyReadPair(reader, keys.m_Area, "Area"))
        keys.m_bHasArea = true;
    reader.Read(keys.m_PriorityLevel, "PriorityLevel");
    reader.Read(keys.m_bTerminateOnUserUpgrade, "TerminateOnUserUpgrade");
    EconomyRead(reader, keys.m_bTerminateOnUserTargetChange, "TerminateOnUserTargetChange");
    EconomyRead(reader, keys.m_Duration, "Duration");
    EconomyRead(reader, keys.m_RoundDuration, "RoundDuration");
    EconomyRead(reader, keys.m_bApplyToUserTower, "ApplyToUserTower");
    EconomyRead(reader, keys.m_NumPersists, "NumPersists");
    EconomyRead(reader, keys.m_bModifyNewlySpawnedTowers, "ModifyNewlySpawnedTowers");
    EconomyRead(reader, keys.m_bModifyMovingTowers, "ModifyMovingTowers");
    EconomyRead(reader, keys.m_bTargetIsWeaponTaskOrigin, "TargetIsWeaponTaskOrigin");
    EconomyRead(reader, keys.m_bReplacesPriorityLevel, "ReplacesPriorityLevel");
    EconomyRead(reader, keys.m_bStackable, "Stackable");
    EconomyRead(reader, keys.m_bTaskPersistsWithDuration, "TaskPersistsWithDuration");
    EconomyEndRound(keys.m_RoundDuration, currentRound, keys.m_EndRound);
}

void CWeaponFactory::ReadIncomeChangeKeys(JSON_PropertyReader& reader, SIncomeChangeTaskKeys& keys)
{
    reader.m_baseScale = 1.0f;
    reader.m_adjustmentScale = 1.0f;
    EconomyReadPair(reader, keys.m_MoneyRange, "MoneyRange");
    EconomyRead(reader, keys.m_MoneyMultiplier, "MoneyMultiplier");
    EconomyRead(reader, keys.m_MoneyPerRound, "MoneyPerRound");
    EconomyRead(reader, keys.m_bCopyOpponentsEco, "CopyOpponentsEco");
    EconomyRead(reader, keys.m_CopyCap, "CopyCap");
}

void CWeaponFactory::ReadMoneyChangeKeys(JSON_PropertyReader& reader, SMoneyChangeTaskKeys& keys)
{
    reader.m_baseScale = 1.0f;
    reader.m_adjustmentScale = 1.0f;
    EconomyReadPair(reader, keys.m_MoneyRange, "MoneyRange");
    EconomyRead(reader, keys.m_MoneyMultiplier, "MoneyMultiplier");
    EconomyRead(reader, keys.m_MoneyPerRound, "MoneyPerRound");
    EconomyRead(reader, keys.m_MoneyEcoMult, "MoneyEcoMult");
    EconomyRead(reader, keys.m_MaxMoney, "MaxMoney");
}

void CWeaponFactory::ReadGiveCashForLeaksKeys(JSON_PropertyReader& reader, SGiveCashForLeaksTaskKeys& keys,
                                              int32_t currentRound)
{
    EconomyRead(reader, keys.m_DurationLeaks, "DurationLeaks");
    EconomyRead(reader, keys.m_DurationTime, "DurationTime");
    EconomyRead(reader, keys.m_DurationRound, "DurationRound");
    EconomyRead(reader, keys.m_MoneyPerLeak, "MoneyPerLeak");
    EconomyRead(reader, keys.m_MoneyPerRBE, "MoneyPerRBE");
    EconomyRead(reader, keys.m_MoneyCap, "MoneyCap");
    EconomyRead(reader, keys.m_IncomePerLeak, "IncomePerLeak");
    EconomyRead(reader, keys.m_IncomePerRBE, "IncomePerRBE");
    EconomyRead(reader, keys.m_IncomeCap, "IncomeCap");
    EconomyEndRound(keys.m_DurationRound, currentRound, keys.m_EndRound);
}

void CWeaponFactory::ReadIncomeOverTimeKeys(JSON_PropertyReader& reader, SIncomeOverTimeTaskKeys& keys,
                                            int32_t currentRound)
{
    EconomyRead(reader, keys.m_NumPersists, "NumPersists");
    EconomyRead(reader, keys.m_DurationRound, "DurationRound");
    EconomyRead(reader, keys.m_DurationTime, "DurationTime");
    EconomyRead(reader, keys.m_IncomeMultiplier, "IncomeMultiplier");
    BR_ASSERT(keys.m_NumPersists > 0 || keys.m_DurationRound > 0 || keys.m_DurationTime > 0.0f, kEconomyNoDuration);
    EconomyEndRound(keys.m_DurationRound, currentRound, keys.m_EndRound);
}

void CWeaponFactory::ReadDisableUIFeatureKeys(JSON_PropertyReader& reader, SDisableUIFeatureTaskKeys& keys,
                                              int32_t currentRound)
{
    EconomyRead(reader, keys.m_DurationRound, "DurationRound");
    EconomyRead(reader, keys.m_DurationTime, "DurationTime");
    EconomyRead(reader, keys.m_bDisableAbilities, "DisableAbilities");
    EconomyRead(reader, keys.m_bDisablePowers, "DisablePowers");
    EconomyRead(reader, keys.m_bDisableSellingTowers, "DisableSellingTowers");
    BR_ASSERT(keys.m_DurationRound > 0 || keys.m_DurationTime > 0.0f, kEconomyNoDuration);
    BR_ASSERT(keys.m_bDisableAbilities || keys.m_bDisablePowers || keys.m_bDisableSellingTowers,
              "It's required to set what you want to be disabled.");
    EconomyEndRound(keys.m_DurationRound, currentRound, keys.m_EndRound);
}

void CWeaponFactory::ReadAddCashMultKeys(JSON_PropertyReader& reader, SAddCashMultTaskKeys& keys, int32_t currentRound)
{
    EconomyRead(reader, keys.m_DurationRound, "DurationRound");
    EconomyRead(reader, keys.m_DurationTime, "DurationTime");
    EconomyRead(reader, keys.m_Multiplier, "Multiplier");
    std::vector<std::string> sources;
    if (EconomyRead(reader, sources, "MoneySourceBlacklist"))
        keys.m_MoneySources =
            SAddCashMultTaskKeys::kEverySource & ~EconomyMoneySources(sources, "MoneySourceBlacklist");
    sources.clear();
    if (EconomyRead(reader, sources, "MoneySourceWhitelist"))
        keys.m_MoneySources = EconomyMoneySources(sources, "MoneySourceWhitelist");
    BR_ASSERT(keys.m_DurationRound > 0 || keys.m_DurationTime > 0.0f, kEconomyNoDuration);
    EconomyEndRound(keys.m_DurationRound, currentRound, keys.m_EndRound);
}

void CWeaponFactory::ReadUITowerCostMultKeys(JSON_PropertyReader& reader, SUITowerCostMultTaskKeys& keys,
                                             int32_t currentRound)
{
    EconomyRead(reader, keys.m_DurationRound, "DurationRound");
    EconomyRead(reader, keys.m_DurationTime, "DurationTime");
    EconomyRead(reader, keys.m_Multiplier, "Multiplier");
    BR_ASSERT(keys.m_DurationRound > 0 || keys.m_DurationTime > 0.0f, kEconomyNoDuration);
    EconomyEndRound(keys.m_DurationRound, currentRound, keys.m_EndRound);
}
