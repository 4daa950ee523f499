// The weapon factory's reading of the status-effect tasks' keys.
#include <cmath>
#include <string>

#include "Framework/NewFramework/Utilities/JSON/JSON_PropertyException.h"
#include "Game/Factories/QuibFactory.h"
#include "Game/Factories/WeaponFactory.h"
#include "Game/Objects/Weapons/WeaponTasks/ApplyStatusEffectTask.h"
#include "Game/Objects/Weapons/WeaponTasks/RemoveStatusEffectTask.h"

namespace
{
// Refuses a value a definition cannot mean: not finite, or below zero where only a length or a
// factor makes sense.
void StatusKeyCheck(const std::string& key, float value, bool mayBeNegative)
{
    if (!std::isfinite(value))
        throw JSON_PropertyException(key, "is not a finite number");
    if (!mayBeNegative && value < 0.0f)
        throw JSON_PropertyException(key, "is below 0");
}

// "Status" is required on a first reading and must name at least one known kind; a patch may
// leave it out.
void StatusKeyRequire(bool present, unsigned long long value, bool patch)
{
    if (patch)
        return;
    if (!present)
        throw JSON_PropertyException("Status", "is missing");
    if (value == 0)
        throw JSON_PropertyException("Status", "names no known status effect");
}
} // namespace

void CWeaponFactory::ReadApplyStatusEffect(CWeaponTask& base)
{
    auto& task = static_cast<CApplyStatusEffectTask&>(base);
    const bool patch = m_Reader.m_bOptional;
    m_Reader.m_baseScale = 1.0f;
    m_Reader.m_adjustmentScale = 1.0f;

    // Optional keys keep their value when absent; present, they must have their type.
    const auto optional = [this](auto& out, const std::string& key)
    {
        if (!HasKey(key))
            return false;
        const bool wasOptional = m_Reader.m_bOptional;
        m_Reader.m_bOptional = false;
        try
        {
            m_Reader.Read(out, key);
        }
        catch (...)
        {
            m_Reader.m_bOptional = wasOptional;
            throw;
        }
        m_Reader.m_bOptional = wasOptional;
        return true;
    };
    const auto checkedFloat = [&](float& out, const std::string& key, bool mayBeNegative)
    {
        float value = out;
        if (optional(value, key))
        {
            StatusKeyCheck(key, value, mayBeNegative);
            out = value;
        }
    };

    unsigned long long status = task.m_Status;
    const bool named = HasKey("Status");
    m_Reader.Read(status, "Status", *QuibNames(), CQuibFactory::eCategory_StatusEffect);
    StatusKeyRequire(named, status, patch);
    task.m_Status = status;
    checkedFloat(task.m_Duration, "Duration", false);
    optional(task.m_bAllowTimeRemainingOverride, "AllowTimeRemainingOverride");
    // Negative: glue and the like do no damage.
    checkedFloat(task.m_DamageRate, "DamageRate", true);
    optional(task.m_NumPersists, "NumPersists");
    checkedFloat(task.m_InitialTimer, "InitialTimer", true);
    checkedFloat(task.m_SpeedScale, "SpeedScale", false);
    checkedFloat(task.m_PercentageChance, "PercentageChance", true);
    optional(task.m_ViralDepth, "ViralDepth");
    optional(task.m_bKill, "Kill");
    optional(task.m_Amount, "Amount");
    optional(task.m_bShredsMultipleLayers, "ShredsMultipleLayers");
    checkedFloat(task.m_QuibLifetime, "QuibLifetime", true);
    optional(task.m_ApplyDelay, "ApplyDelay");
    unsigned long long fireMode = task.m_FireMode;
    if (ReadOptionalFlags(fireMode, "FireMode", *this, eCategory_StatusFireMode))
        task.m_FireMode = static_cast<uint32_t>(fireMode);
    optional(task.m_bIgnoreImmunity, "IgnoreImmunity");
    checkedFloat(task.m_DiminishingReturnsDur, "DiminishingReturnsDur", false);
    checkedFloat(task.m_DiminishingReturnsMult, "DiminishingReturnsMult", false);
    optional(task.m_DiminishingReturnsMax, "DiminishingReturnsMax");
    optional(task.m_Visual, "Visual");
    optional(task.m_bApplyOnSpawn, "ApplyOnSpawn");
    optional(task.m_bApplyForDuration, "ApplyForDuration");
    optional(task.m_bApplyToNatural, "ApplyToNatural");
    optional(task.m_bApplyToPlayerSent, "ApplyToPlayerSent");
    optional(task.m_bTargetAll, "TargetAll");
    optional(task.m_bRemoveOnPop, "RemoveOnPop");
    if (HasKey("RangeFromTower"))
    {
        m_Reader.m_baseScale = kDistanceScale;
        m_Reader.m_adjustmentScale = kDistanceScale;
        float range = task.m_RangeFromTower;
        try
        {
            optional(range, "RangeFromTower");
        }
        catch (...)
        {
            m_Reader.m_baseScale = 1.0f;
            m_Reader.m_adjustmentScale = 1.0f;
            throw;
        }
        m_Reader.m_baseScale = 1.0f;
        m_Reader.m_adjustmentScale = 1.0f;
        StatusKeyCheck("RangeFromTower", range, false);
        task.m_RangeFromTower = range;
    }
    optional(task.m_bUseTowerRangeModifier, "UseTowerRangeModifier");
    ReadTargetingFilter(&task.m_QuibFilter);
}

void CWeaponFactory::ReadRemoveStatusEffect(CWeaponTask& base)
{
    auto& task = static_cast<CRemoveStatusEffectTask&>(base);
    const bool patch = m_Reader.m_bOptional;
    unsigned long long status = task.m_Status;
    const bool named = HasKey("Status");
    m_Reader.Read(status, "Status", *QuibNames(), CQuibFactory::eCategory_StatusEffect);
    StatusKeyRequire(named, status, patch);
    // Only the kinds of bits 0 to 31 can be removed by a definition.
    task.m_Status = static_cast<uint32_t>(status);
}
