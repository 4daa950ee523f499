#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Framework/NewFramework/Math/Types/RGBA.h"
#include "Framework/NewFramework/Math/Types/Vec2.h"

class CCompoundSprite;
struct SCompoundSprite;
struct SSpriteInfo;

// The definition keys of the economy, rule and tower tasks, one record per task type, each field
// named after its key and holding the task class's default. A task class holds its record (as a
// base) and the weapon factory reads the keys into it (CWeaponFactory::Read...Keys): the reading
// is written once, whoever builds the task. Fields change only when their key is present unless
// a reader says otherwise.

// "Collectable".
struct SCollectableTaskKeys
{
    const SSpriteInfo* m_pGraphic = nullptr;  // "GraphicName": a cell of the sheet "InGame"
    SCompoundSprite* m_pSpriteFile = nullptr; // "SpriteFile": a compound sprite of the weapon sprites
    CVec2 m_MoneyRange;
    CVec2 m_LivesRange;
    float m_MoneyMultiplier = 1.0f;
    float m_LivesMultiplier = 1.0f;
    float m_Duration = -1.0f; // 0 or less: it never expires
    float m_CollectionRadius = 0.0f;
    bool m_bBank = false;
    bool m_bLimitHealth = false;
    bool m_bAutoCollect = false;
    bool m_bClickOnly = false;
    bool m_bGivesCashWhenExpired = false;
    float m_BonusMultiplierForManualCollection = 0.0f;
    bool m_bLoopAnimation = false;
};

// "TowerModifier" (its stat modifier is read by the tower factory from the same object).
struct STowerModifierTaskKeys
{
    float m_Range = 0.0f; // scaled like every distance
    bool m_bHasArea = false;
    CVec2 m_Area;
    uint32_t m_PriorityLevel = 0;
    bool m_bTerminateOnUserUpgrade = false;
    bool m_bTerminateOnUserTargetChange = false;
    float m_Duration = -1.0f;     // seconds; only above 0 does it count
    int32_t m_RoundDuration = -1; // rounds; only above 0 does it count
    bool m_bApplyToUserTower = false;
    int32_t m_NumPersists = -1; // towers that may still receive it; -1 no limit
    bool m_bModifyNewlySpawnedTowers = true;
    bool m_bModifyMovingTowers = true;
    bool m_bTargetIsWeaponTaskOrigin = false;
    bool m_bReplacesPriorityLevel = false;
    bool m_bStackable = true;
    bool m_bTaskPersistsWithDuration = false;
    int32_t m_EndRound = -1; // the side's round plus RoundDuration, when that is above 0
};

// "Sacrifice".
struct SSacrificeTaskKeys
{
    SCompoundSprite* m_pSpriteFile = nullptr;
};

// "CreateTower".
struct SCreateTowerTaskKeys
{
    uint64_t m_TowerType = 0;
    CRGBA m_TowerColour{255, 255, 255, 255};
    bool m_bTimed = false;
    float m_TowerLifetime = 0.0f;
    bool m_bHasParentTower = false;
    bool m_bUseParentTowerUpgradeLevel = false;
};

// "EnableNextWeaponSlot".
struct SEnableNextWeaponSlotTaskKeys
{
    bool m_bLoop = false;
    bool m_bDisableCurrentSlot = false;
};

// "EnableWeaponSlot".
struct SEnableWeaponSlotTaskKeys
{
    uint32_t m_SlotIndex = 0;
    bool m_bEnable = true;
};

// "ChangeSubtaskEnabled".
struct SChangeSubtaskEnabledTaskKeys
{
    std::vector<int> m_ToEnable;
    std::vector<int> m_ToDisable;
};

// "CollectCollectables".
struct SCollectCollectablesTaskKeys
{
    float m_Range = 0.0f; // not scaled
    float m_Speed = 0.0f;
    float m_CollectionDelay = 0.0f;
    std::vector<int> m_EnableSlots;
    bool m_bAnimateOnCollection = false;
};

// "RestoreAmmo".
struct SRestoreAmmoTaskKeys
{
    bool m_bProxied = false;
    int32_t m_Amount = 0;
    bool m_bRoundRobin = false;
    bool m_bHasSlotIndex = false;
    uint32_t m_SlotIndex = 2;
};

// "BoostReducer".
struct SBoostReducerTaskKeys
{
    uint32_t m_Boost = 1; // "Tower" 1, "Quib" 2, "QuibRound" 4
    float m_Amount = 0.0f;
};

// "PlayerDamage".
struct SPlayerDamageTaskKeys
{
    uint32_t m_Amount = 0;
    uint32_t m_MinHealth = 0;
};

// "TransferGame": cooldowns by quib type flag.
struct STransferGameTaskKeys
{
    std::map<uint32_t, float> m_CooldownTimes;
};

// "IncomeChange".
struct SIncomeChangeTaskKeys
{
    CVec2 m_MoneyRange;
    float m_MoneyMultiplier = 1.0f;
    float m_MoneyPerRound = 0.0f;
    bool m_bCopyOpponentsEco = false;
    double m_CopyCap = 10000.0;
};

// "MoneyChange".
struct SMoneyChangeTaskKeys
{
    CVec2 m_MoneyRange;
    float m_MoneyMultiplier = 1.0f;
    float m_MoneyPerRound = 0.0f;
    float m_MoneyEcoMult = 0.0f;
    float m_MaxMoney = -1.0f; // no cap
};

// "GrantCashPerPop".
struct SGrantCashPerPopTaskKeys
{
    float m_Amount = 0.0f;
    float m_Duration = 0.0f;
};

// "ForceSellTower".
struct SForceSellTowerTaskKeys
{
    float m_Range = 100.0f; // not scaled
    bool m_bSellForFullRefund = false;
    float m_Duration = -1.0f; // the helicopter's base time; 0 or less: no helicopter
};

// "ApplyQuibSpawnModifier".
struct SQuibSpawnModifierTaskKeys
{
    static constexpr uint32_t kAffectsNatural = 2;
    static constexpr uint32_t kAffectsPlayer = 4;

    float m_Duration = 12.0f;
    int32_t m_Persists = -1; // without limit
    float m_QuibCostMultiplier = 1.0f;
    float m_CamoCostMultiplier = 1.0f;
    float m_RegrowCostMultiplier = 1.0f;
    float m_IntervalMultiplier = 1.0f;
    float m_IncomeNegativeMultiplier = 1.0f;
    float m_IncomePositiveMultiplier = 1.0f;
    float m_SpeedMultiplier = 1.0f;
    float m_HealthMultiplier = 1.0f;
    int32_t m_UpgradeQuib = 0;
    uint32_t m_UpgradeQuibMax = 0x4000; // "ZEZU"
    std::string m_ParticleEffect;
    std::string m_CompoundEffect;
    std::string m_BonusHealthEffect;
    uint32_t m_Affects = 0;
    bool m_bAffectsChildren = true;
};

// "GiveCashForLeaks".
struct SGiveCashForLeaksTaskKeys
{
    int32_t m_DurationLeaks = 0;
    float m_DurationTime = 1.0f; // a task that should outlive its first report sets it
    int32_t m_DurationRound = 0;
    float m_MoneyPerLeak = 0.0f;
    float m_MoneyPerRBE = 0.0f;
    float m_MoneyCap = 0.0f;
    float m_IncomePerLeak = 0.0f;
    float m_IncomePerRBE = 0.0f;
    float m_IncomeCap = 0.0f;
    int32_t m_EndRound = 0;
};

// "IncomeOverTime".
struct SIncomeOverTimeTaskKeys
{
    int32_t m_NumPersists = 0;
    int32_t m_DurationRound = 0;
    float m_DurationTime = 0.0f;
    float m_IncomeMultiplier = 1.0f;
    int32_t m_EndRound = 0;
};

// "DisableUIFeature".
struct SDisableUIFeatureTaskKeys
{
    int32_t m_DurationRound = 0;
    float m_DurationTime = 0.0f;
    bool m_bDisableAbilities = false;
    bool m_bDisablePowers = false;
    bool m_bDisableSellingTowers = false;
    int32_t m_EndRound = 0;
};

// "AddCashMult".
struct SAddCashMultTaskKeys
{
    static constexpr uint32_t kEverySource = 0xffff;

    int32_t m_DurationRound = 0;
    float m_DurationTime = 0.0f;
    float m_Multiplier = 1.0f;
    uint32_t m_MoneySources = 0; // no list read: no source gets the multiplier
    int32_t m_EndRound = 0;
};

// "UITowerCostMult".
struct SUITowerCostMultTaskKeys
{
    int32_t m_DurationRound = 0;
    float m_DurationTime = 0.0f;
    float m_Multiplier = 1.0f;
    int32_t m_EndRound = 0;
};
