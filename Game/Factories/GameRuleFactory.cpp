#include "Game/Factories/GameRuleFactory.h"

#include "Game/Factories/BaseFactoryImpl.h"
#include "Game/Factories/QuibFactory.h"
#include "Game/Factories/RuleSetDataList.h"
#include "Game/Factories/TowerFactory.h"
#include "Game/Objects/Rules/GameRules.h"

template class CBaseFactory<SGameRulesInfo, CGameRules>;

namespace
{
template <typename T> struct SRuleKey
{
    const char* key;
    T SGameRulesInfo::*field;
};

const SRuleKey<bool> kRuleBool[] = {
    {"CanEarnMoney", &SGameRulesInfo::CanEarnMoney},
    {"PauseBetweenRounds", &SGameRulesInfo::PauseBetweenRounds},
    {"CanSendQuibs", &SGameRulesInfo::CanSendQuibs},
    {"UseCustomInGameHUD", &SGameRulesInfo::UseCustomInGameHUD},
    {"ReturnToLobbyAfterGame", &SGameRulesInfo::ReturnToLobbyAfterGame},
    {"AllowPause", &SGameRulesInfo::AllowPause},
    {"AutoResume", &SGameRulesInfo::AutoResume},
    {"ApplyAchievementProgress", &SGameRulesInfo::ApplyAchievementProgress},
    {"StartMatchAfterGame", &SGameRulesInfo::StartMatchAfterGame},
    {"LoadTutorialScreens", &SGameRulesInfo::LoadTutorialScreens},
    {"UseSingleLife", &SGameRulesInfo::UseSingleLife},
    {"GhostModeGame", &SGameRulesInfo::GhostModeGame},
    {"DisablePowers", &SGameRulesInfo::DisablePowers},
    {"QuibSpawnSendToSelf", &SGameRulesInfo::QuibSpawnSendToSelf},
    {"DisableRegenQuibs", &SGameRulesInfo::DisableRegenQuibs},
    {"CompoundRoundPrice", &SGameRulesInfo::CompoundRoundPrice},
    {"CompoundRoundSellPrice", &SGameRulesInfo::CompoundRoundSellPrice},
    {"CanSellAnyTowers", &SGameRulesInfo::CanSellAnyTowers},
    {"CanUpgradeTowers", &SGameRulesInfo::CanUpgradeTowers},
    {"TowersAutoUpgrade", &SGameRulesInfo::TowersAutoUpgrade},
    {"TowerBoostIgnoreDefaultBehaviour", &SGameRulesInfo::TowerBoostIgnoreDefaultBehaviour},
    {"TowerBoostUpgradeTower", &SGameRulesInfo::TowerBoostUpgradeTower},
    {"QuibBoostIgnoreDefaultBehaviour", &SGameRulesInfo::QuibBoostIgnoreDefaultBehaviour},
    {"QuibBoostUpgradeSendQuibs", &SGameRulesInfo::QuibBoostUpgradeSendQuibs},
    {"QuibBoostUpgradeWaveQuibs", &SGameRulesInfo::QuibBoostUpgradeWaveQuibs},
    {"UseCards", &SGameRulesInfo::UseCards},
    {"UseDefaultDeck", &SGameRulesInfo::UseDefaultDeck},
    {"UseCustomDeck", &SGameRulesInfo::UseCustomDeck},
    {"ForceStartingHand", &SGameRulesInfo::ForceStartingHand},
    {"ShuffleDeckBeforeDraw", &SGameRulesInfo::ShuffleDeckBeforeDraw}};
const SRuleKey<int32_t> kRuleInt32[] = {
    {"OpponentInitialHealth", &SGameRulesInfo::OpponentInitialHealth},
    {"InitialRoundDelay", &SGameRulesInfo::InitialRoundDelay},
    {"TargetRound", &SGameRulesInfo::TargetRound},
    {"SuddenDeathRound", &SGameRulesInfo::SuddenDeathRound},
    {"SandboxGame", &SGameRulesInfo::SandboxGame},
    {"DifficultyQuibSpeedRound", &SGameRulesInfo::DifficultyQuibSpeedRound},
    {"DifficultyDIVUHealthRound", &SGameRulesInfo::DifficultyDIVUHealthRound},
    {"DifficultyDIVUFullStrengthRound", &SGameRulesInfo::DifficultyDIVUFullStrengthRound},
    {"TowerLifespan", &SGameRulesInfo::TowerLifespan},
    {"ConsumeMostExpensiveTowerRounds", &SGameRulesInfo::ConsumeMostExpensiveTowerRounds},
    {"MaxNumberOfEachTower", &SGameRulesInfo::MaxNumberOfEachTower},
    {"MaxNumberOfTotalTowers", &SGameRulesInfo::MaxNumberOfTotalTowers},
    {"TowerBoostUpgradeTowerCount", &SGameRulesInfo::TowerBoostUpgradeTowerCount},
    {"TowerBoostUpgradePath", &SGameRulesInfo::TowerBoostUpgradePath},
    {"UnlockAllRanksTo", &SGameRulesInfo::UnlockAllRanksTo},
    {"MaxUpgradePath1", &SGameRulesInfo::MaxUpgradePath1},
    {"MaxUpgradePath2", &SGameRulesInfo::MaxUpgradePath2},
    {"LoseLivesGracePeriod", &SGameRulesInfo::LoseLivesGracePeriod},
    {"LoseLivesTimer", &SGameRulesInfo::LoseLivesTimer},
    {"LoseLivesAmount", &SGameRulesInfo::LoseLivesAmount},
    {"QuibUnlockRoundOffset", &SGameRulesInfo::QuibUnlockRoundOffset},
    {"CamoUnlockRound", &SGameRulesInfo::CamoUnlockRound},
    {"RegenUnlockRound", &SGameRulesInfo::RegenUnlockRound},
    {"PowerEnergyCost", &SGameRulesInfo::PowerEnergyCost},
    {"CardTrashCost", &SGameRulesInfo::CardTrashCost}};
const SRuleKey<int32_t> kRuleInt32Reward[] = {{"WinStreakMedallionsMax", &SGameRulesInfo::WinStreakMedallionsMax}};
const SRuleKey<uint32_t> kRuleUint32[] = {{"HealthLimit", &SGameRulesInfo::HealthLimit}};
const SRuleKey<uint32_t> kRuleUint32Reward[] = {
    {"WinBattleScore", &SGameRulesInfo::WinBattleScore},
    {"WinMedallions", &SGameRulesInfo::WinMedallions},
    {"WinMedallionsNoLivesLost", &SGameRulesInfo::WinMedallionsNoLivesLost},
    {"LossBattleScore", &SGameRulesInfo::LossBattleScore},
    {"LossMedallions", &SGameRulesInfo::LossMedallions},
    {"RewardKeysPerRoundCap", &SGameRulesInfo::RewardKeysPerRoundCap},
    {"RewardKeysPerRoundMinRound", &SGameRulesInfo::RewardKeysPerRoundMinRound}};
const SRuleKey<float> kRuleFloat[] = {
    {"QuibSpawnIncomeMul", &SGameRulesInfo::QuibSpawnIncomeMul},
    {"QuibSpawnTimeMul", &SGameRulesInfo::QuibSpawnTimeMul},
    {"QuibSpawnGapMul", &SGameRulesInfo::QuibSpawnGapMul},
    {"SpeedModifier", &SGameRulesInfo::SpeedModifier},
    {"DifficultyQuibSpeedIncreasePerRound", &SGameRulesInfo::DifficultyQuibSpeedIncreasePerRound},
    {"DifficultyDIVUHealthIncreasePerRound", &SGameRulesInfo::DifficultyDIVUHealthIncreasePerRound},
    {"CollectableIncomeMul", &SGameRulesInfo::CollectableIncomeMul},
    {"BonusIncomeMul", &SGameRulesInfo::BonusIncomeMul},
    {"PriceModifier", &SGameRulesInfo::PriceModifier},
    {"SellPriceModifier", &SGameRulesInfo::SellPriceModifier},
    {"RoundPriceModifier", &SGameRulesInfo::RoundPriceModifier},
    {"RoundSellPriceModifier", &SGameRulesInfo::RoundSellPriceModifier},
    {"GiveCashTimer", &SGameRulesInfo::GiveCashTimer},
    {"GiveCashAmountModifier", &SGameRulesInfo::GiveCashAmountModifier},
    {"QuibUnlockRoundMultiplier", &SGameRulesInfo::QuibUnlockRoundMultiplier},
    {"CamoCostMod", &SGameRulesInfo::CamoCostMod},
    {"RegenCostMod", &SGameRulesInfo::RegenCostMod},
    {"PowerCooldownMultiplier", &SGameRulesInfo::PowerCooldownMultiplier},
    {"PowerGlobalCooldown", &SGameRulesInfo::PowerGlobalCooldown},
    {"CardTrashLockDurationSecs", &SGameRulesInfo::CardTrashLockDurationSecs}};
const SRuleKey<float> kRuleFloatReward[] = {{"WinMedallionsMod", &SGameRulesInfo::WinMedallionsMod},
                                            {"WinStreakMedallionsMod", &SGameRulesInfo::WinStreakMedallionsMod},
                                            {"RewardKeysPerRound", &SGameRulesInfo::RewardKeysPerRound}};
const SRuleKey<double> kRuleDouble[] = {{"GiveCashAmount", &SGameRulesInfo::GiveCashAmount},
                                        {"MinGiveCashAmount", &SGameRulesInfo::MinGiveCashAmount},
                                        {"MaxGiveCashAmount", &SGameRulesInfo::MaxGiveCashAmount},
                                        {"RazeviTownIncomeMultiplier", &SGameRulesInfo::RazeviTownIncomeMultiplier}};
const SRuleKey<std::string> kRuleText[] = {{"UseGameController", &SGameRulesInfo::UseGameController},
                                           {"TipsScreen", &SGameRulesInfo::TipsScreen}};
template <typename T, size_t N>
void GameRuleReadKeys(JSON_PropertyReader& reader, SGameRulesInfo& info, const SRuleKey<T> (&keys)[N])
{
    for (const SRuleKey<T>& key : keys)
        reader.ReadIfExists(info.*key.field, key.key);
}

// The flag of a name in category 0 of a factory's table; 0 without the factory.
template <typename Factory> uint64_t GameRuleFlagOf(Factory* factory, const std::string& name)
{
    return factory != nullptr ? factory->StringToFlag(0, name) : 0;
}
} // namespace

CGameRuleFactory::CGameRuleFactory(std::shared_ptr<tFactoryData> data) : CBaseFactory(std::move(data))
{
    m_Path = kFolder;
}

std::string CGameRuleFactory::GetBareModeName(const std::string& path)
{
    const size_t slash = path.rfind('/');
    std::string bare = slash == std::string::npos ? path : path.substr(slash + 1);
    const size_t extension = bare.rfind(".mode");
    if (extension != std::string::npos)
        bare.erase(extension, 5);
    return bare;
}

const JSONObject* CGameRuleFactory::FindServerMode(const CGameSystemPointers* pointers, const std::string& path,
                                                   std::string& bare)
{
    bare = GetBareModeName(path);
    const CRuleSetDataList* ruleSets = pointers != nullptr ? pointers->m_pRuleSetDataList : nullptr;
    if (ruleSets == nullptr || bare.empty())
        return nullptr;
    return ruleSets->GetServerRules(bare);
}

SGameRulesInfo* CGameRuleFactory::GetInfo(std::string path)
{
    std::string bare;
    if (const JSONObject* server = CGameRuleFactory::FindServerMode(m_pGameSystemPointers, path, bare))
        return CBaseFactory::GetInfo(JSONObject(*server), bare);
    return CBaseFactory::GetInfo(std::move(path));
}

SGameRulesInfo* CGameRuleFactory::Create(const JSONObject& object)
{
    // The record: defaults, a copy of the base, or the base itself.
    SGameRulesInfo* info = nullptr;
    if (m_pBaseInfo == nullptr)
        info = new SGameRulesInfo();
    else if (m_bCopyBaseInfo)
        info = new SGameRulesInfo(*m_pBaseInfo);
    else
        info = m_pBaseInfo;

    const auto reads = [&]
    {
        // "Rules", required.
        JSONObject rules;
        m_Reader.Read(rules, "Rules");
        m_Reader.m_pObject = &rules;

        // The scalars and the lists of text, each by itself.
        GameRuleReadKeys(m_Reader, *info, kRuleBool);
        GameRuleReadKeys(m_Reader, *info, kRuleInt32);
        GameRuleReadKeys(m_Reader, *info, kRuleUint32);
        GameRuleReadKeys(m_Reader, *info, kRuleFloat);
        GameRuleReadKeys(m_Reader, *info, kRuleDouble);
        GameRuleReadKeys(m_Reader, *info, kRuleText);
        m_Reader.ReadIfExists(info->BlockedPremiumUpgrades, "BlockedPremiumUpgrades");
        m_Reader.ReadIfExists(info->BlockedSpecialties, "BlockedSpecialties");
        m_Reader.ReadIfExists(info->BlockedLabUpgrades, "BlockedLabUpgrades");

        // "Reward", when it is an object.
        const auto reward = rules.find("Reward");
        if (reward != rules.end() && reward->second.is_object())
        {
            m_Reader.m_pObject = &reward->second.get_ref<const JSONObject&>();
            GameRuleReadKeys(m_Reader, *info, kRuleInt32Reward);
            GameRuleReadKeys(m_Reader, *info, kRuleUint32Reward);
            GameRuleReadKeys(m_Reader, *info, kRuleFloatReward);
            m_Reader.m_pObject = &rules;
        }

        // The collections.
        ReadCollections(*info);
    };
    ReadDefinition(object, true, reads);
    // The cache owns what Create returns: a base filled in place is cached as a copy, never
    // handed to the cache a second time.
    return info == m_pBaseInfo ? new SGameRulesInfo(*info) : info;
}

void CGameRuleFactory::ReadCollections(SGameRulesInfo& info)
{
    CQuibFactory* quibs = m_pGameSystemPointers != nullptr ? m_pGameSystemPointers->m_pQuibFactory : nullptr;
    CTowerFactory* towers = m_pGameSystemPointers != nullptr ? m_pGameSystemPointers->m_pTowerFactory : nullptr;
    const JSONObject& rules = *m_Reader.m_pObject;
    const auto arrayOf = [&rules](const char* key) -> const JSONArray*
    {
        const auto found = rules.find(key);
        return found != rules.end() && found->second.is_array() ? &found->second.get_ref<const JSONArray&>() : nullptr;
    };
    JSON_PropertyReader element;

    // Forced camouflage: the flags add to the inherited set.
    if (const JSONArray* camo = arrayOf("QuibsForcedCamo"))
    {
        element.m_pArray = camo;
        for (int i = 0; i < static_cast<int>(camo->size()); ++i)
        {
            std::string name;
            element.Read(name, i);
            info.QuibsForcedCamo |= static_cast<uint32_t>(GameRuleFlagOf(quibs, name));
        }
    }

    // Level offsets: element i is slot i + 1; elements past the table are left out.
    if (const JSONArray* offsets = arrayOf("QuibLevelOffsets"))
    {
        element.m_pArray = offsets;
        for (int i = 0; i < static_cast<int>(offsets->size()) && i + 1 < static_cast<int>(info.QuibLevelOffsets.size());
             ++i)
        {
            int offset = 0;
            element.Read(offset, i);
            info.QuibLevelOffsets[static_cast<size_t>(i) + 1] = static_cast<int8_t>(offset);
        }
    }

    // Per-tower tier limits, replacing the entry of the same tower.
    if (const JSONArray* locked = arrayOf("LockedUpgrades"))
    {
        element.m_pArray = locked;
        for (int i = 0; i < static_cast<int>(locked->size()); ++i)
        {
            JSONObject entry;
            element.Read(entry, i);
            JSON_PropertyReader fields;
            fields.m_pObject = &entry;
            std::string type;
            JSONArray upgrades;
            fields.Read(type, "Type");
            fields.Read(upgrades, "Upgrades");
            JSON_PropertyReader limits;
            limits.m_pArray = &upgrades;
            unsigned int first = 0;
            unsigned int second = 0;
            limits.Read(first, 0);
            limits.Read(second, 1);
            info.LockedUpgrades[type] = {static_cast<int8_t>(first), static_cast<int8_t>(second)};
        }
    }

    // Locked towers: the flags add to the inherited set.
    if (const JSONArray* towerNames = arrayOf("LockedTowers"))
    {
        element.m_pArray = towerNames;
        for (int i = 0; i < static_cast<int>(towerNames->size()); ++i)
        {
            std::string name;
            element.Read(name, i);
            info.LockedTowers |= GameRuleFlagOf(towers, name);
        }
    }

    // Health factors by quib type, in name order, replacing inherited ones.
    const auto health = rules.find("QuibInitialHealthModifier");
    if (health != rules.end() && health->second.is_object())
    {
        const JSONObject& factors = health->second.get_ref<const JSONObject&>();
        JSON_PropertyReader reader;
        reader.m_pObject = &factors;
        for (const auto& [name, value] : factors)
        {
            float factor = 1.0f;
            reader.Read(factor, name);
            info.QuibInitialHealthModifier[static_cast<uint32_t>(GameRuleFlagOf(quibs, name))] = factor;
        }
    }
}

CGameRules* CGameRuleFactory::Instantiate(SGameRulesInfo* info)
{
    if (info == nullptr)
    {
        LOG_ERROR("Instantiate received NULL pointer");
        return nullptr;
    }
    return new CGameRules(*info);
}
