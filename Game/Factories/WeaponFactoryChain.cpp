// The weapon factory's reading of the timer, spawn-watch, ray, chain, damage-spread,
// target-all-in-range and path-point task kinds.

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Game/Factories/WeaponFactory.h"
#include "Game/Objects/Weapons/WeaponTasks/ChainWeaponTask.h"
#include "Game/Objects/Weapons/WeaponTasks/CreateAtPathPointTask.h"
#include "Game/Objects/Weapons/WeaponTasks/DamageSpreadTask.h"
#include "Game/Objects/Weapons/WeaponTasks/QuibSpawnedEventWeaponTask.h"
#include "Game/Objects/Weapons/WeaponTasks/RayIntersectionTask.h"
#include "Game/Objects/Weapons/WeaponTasks/TargetAllQuibsInRangeTask.h"
#include "Game/Objects/Weapons/WeaponTasks/TimerFireTask.h"
#include "Game/Objects/Weapons/WeaponTasks/WeaponTaskPool.h"

namespace
{
// Scales the distance keys read while it lives, and puts the scales back on every way out.
class CChainKeysScale
{
public:
    CChainKeysScale(JSON_PropertyReader& reader, float scale) : m_Reader(reader)
    {
        m_Reader.m_baseScale = scale;
        m_Reader.m_adjustmentScale = scale;
    }
    ~CChainKeysScale()
    {
        m_Reader.m_baseScale = 1.0f;
        m_Reader.m_adjustmentScale = 1.0f;
    }
    CChainKeysScale(const CChainKeysScale&) = delete;
    CChainKeysScale& operator=(const CChainKeysScale&) = delete;

private:
    JSON_PropertyReader& m_Reader;
};
} // namespace

tWeaponTaskPtr CWeaponFactory::MakeChainTask(uint32_t type)
{
    switch (type)
    {
    case eTaskType_TimerFire:
        return CWeaponTaskPool::Make<CTimerFireTask>(nullptr);
    case eTaskType_QuibSpawnedEvent:
        return CWeaponTaskPool::Make<CQuibSpawnedEventWeaponTask>(nullptr);
    case eTaskType_RayIntersect:
        return CWeaponTaskPool::Make<CRayIntersectionTask>(nullptr);
    case eTaskType_ChainTasks:
        return CWeaponTaskPool::Make<CChainWeaponTask>(nullptr);
    case eTaskType_DamageSpread:
        return CWeaponTaskPool::Make<CDamageSpreadTask>(nullptr);
    case eTaskType_TargetAllQuibsInRange:
        return CWeaponTaskPool::Make<CTargetAllQuibsInRangeTask>(nullptr);
    case eTaskType_CreateAtPathPoint:
        return CWeaponTaskPool::Make<CCreateAtPathPointTask>(nullptr);
    default:
        return tWeaponTaskPtr();
    }
}

void CWeaponFactory::ReadChainTaskKeys(CWeaponTask& task, uint32_t type)
{
    switch (type)
    {
    case eTaskType_TimerFire:
        ReadTimerFire(static_cast<CTimerFireTask&>(task));
        break;
    case eTaskType_QuibSpawnedEvent:
    {
        auto& watcher = static_cast<CQuibSpawnedEventWeaponTask&>(task);
        // Written on every read: a patch without the key leaves no time.
        float duration = 0.0f;
        m_Reader.Read(duration, "Duration");
        watcher.m_Duration = duration;
        ReadTargetingFilter(&watcher.m_TargetingFilter);
        break;
    }
    case eTaskType_ChainTasks:
    {
        auto& chain = static_cast<CChainWeaponTask&>(task);
        m_Reader.Read(chain.m_NumPersists, "NumPersists");
        m_Reader.Read(chain.m_NumJumps, "NumJumps");
        CChainKeysScale scaled(m_Reader, kDistanceScale);
        m_Reader.Read(chain.m_CutOffDistance, "CutOffDistance");
        break;
    }
    case eTaskType_DamageSpread:
    {
        auto& spread = static_cast<CDamageSpreadTask&>(task);
        {
            CChainKeysScale scaled(m_Reader, kDistanceScale);
            m_Reader.Read(spread.m_Range, "Range");
        }
        m_Reader.Read(spread.m_MaxTargets, "MaxTargets");
        m_Reader.Read(spread.m_Amount, "Amount");
        unsigned long long types = spread.m_DamageType;
        m_Reader.Read(types, "DamageType", *this, eCategory_DamageType);
        spread.m_DamageType = static_cast<uint32_t>(types);
        break;
    }
    case eTaskType_TargetAllQuibsInRange:
    {
        auto& all = static_cast<CTargetAllQuibsInRangeTask&>(task);
        ReadOptional(all.m_Range, "Range");
        ReadTargetingFilter(&all.m_TargetingFilter);
        break;
    }
    default:
        // The ray and the path point have no keys of their own.
        break;
    }
}

void CWeaponFactory::ReadTimerFire(CTimerFireTask& timer)
{
    m_Reader.Read(timer.m_TimeDelay, "TimeDelay");
    if (!ReadOptional(timer.m_InitialTime, "InitialTime"))
        timer.m_InitialTime = timer.m_TimeDelay;
    std::vector<std::string> frames;
    if (ReadOptional(frames, "SpriteList"))
    {
        std::vector<SSpriteInfo*> sprites = timer.m_pSpriteList ? *timer.m_pSpriteList : std::vector<SSpriteInfo*>();
        LoadSprites(sprites, frames, "InGame");
        timer.m_pSpriteList = std::make_shared<const std::vector<SSpriteInfo*>>(std::move(sprites));
    }
    std::string layout;
    if (ReadOptional(layout, "CompoundSprite"))
    {
        SCompoundSprite* definition = m_pTextureManager != nullptr
                                          ? m_pTextureManager->LoadCompound("Assets/JSON/TowerSprites/", layout, true)
                                          : nullptr;
        if (definition == nullptr && m_pTextureManager != nullptr)
            LOG_ERROR("Timer sprite \"%s\" could not be loaded", layout.c_str());
        timer.LoadCompoundSprite(definition);
    }
    ReadOptional(timer.m_bLoops, "Loops");
    if (ReadOptional(timer.m_NumLoops, "NumLoops"))
        timer.m_LoopsLeft = timer.m_NumLoops;
}
