// The reading of the fire-pattern, area and homing definitions: the multi-fire, area-of-effect,
// random-fire, fire-over-time and burst-fire tasks and the "Target" movement.
#include <cmath>
#include <vector>

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Debug/Logging.h"
#include "Game/Factories/TowerFactory.h"
#include "Game/Factories/WeaponFactory.h"
#include "Game/Objects/Weapons/WeaponTasks/AreaOfEffectTask.h"
#include "Game/Objects/Weapons/WeaponTasks/FireOverTimeTask.h"
#include "Game/Objects/Weapons/WeaponTasks/Movements/TargetMovement.h"
#include "Game/Objects/Weapons/WeaponTasks/MultiFireTask.h"
#include "Game/Objects/Weapons/WeaponTasks/RandomFireTask.h"
#include "Game/Objects/Weapons/WeaponTasks/WeaponBurstFireTask.h"
#include "Game/Objects/Weapons/WeaponTasks/WeaponTaskPool.h"

namespace
{
constexpr float kFirePatternTwoPi = 6.2831855f;

// Both reader scales for a group of distance keys, back to 1 on every way out.
class CFirePatternDistanceReads
{
public:
    explicit CFirePatternDistanceReads(JSON_PropertyReader& reader) : m_Reader(reader)
    {
        m_Reader.m_baseScale = CWeaponFactory::kDistanceScale;
        m_Reader.m_adjustmentScale = CWeaponFactory::kDistanceScale;
    }
    ~CFirePatternDistanceReads()
    {
        m_Reader.m_baseScale = 1.0f;
        m_Reader.m_adjustmentScale = 1.0f;
    }
    CFirePatternDistanceReads(const CFirePatternDistanceReads&) = delete;
    CFirePatternDistanceReads& operator=(const CFirePatternDistanceReads&) = delete;

private:
    JSON_PropertyReader& m_Reader;
};
} // namespace

tWeaponTaskPtr CWeaponFactory::MakeFirePatternTask(uint32_t type)
{
    switch (type)
    {
    case CMultiFireTask::kTaskType:
        return CWeaponTaskPool::Make<CMultiFireTask>(nullptr);
    case CAreaOfEffectTask::kTaskType:
        return CWeaponTaskPool::Make<CAreaOfEffectTask>(nullptr);
    case CRandomFireTask::kTaskType:
        return CWeaponTaskPool::Make<CRandomFireTask>(nullptr);
    case CFireOverTimeTask::kTaskType:
        return CWeaponTaskPool::Make<CFireOverTimeTask>(nullptr);
    case CWeaponBurstFireTask::kTaskType:
        return CWeaponTaskPool::Make<CWeaponBurstFireTask>(nullptr);
    default:
        return tWeaponTaskPtr();
    }
}

void CWeaponFactory::ReadFirePatternKeys(uint32_t type, CWeaponTask& task, const JSONObject& object,
                                         WeaponTaskHierarchy::SNode* node, bool reuse, uint32_t operation)
{
    switch (type)
    {
    case CMultiFireTask::kTaskType:
        if (auto* multi = dynamic_cast<CMultiFireTask*>(&task))
            ReadMultiFire(*multi, operation);
        break;
    case CAreaOfEffectTask::kTaskType:
        if (auto* area = dynamic_cast<CAreaOfEffectTask*>(&task))
            ReadAreaOfEffect(*area);
        break;
    case CRandomFireTask::kTaskType:
        if (auto* random = dynamic_cast<CRandomFireTask*>(&task))
            ReadRandomFire(*random);
        break;
    case CFireOverTimeTask::kTaskType:
        if (auto* overTime = dynamic_cast<CFireOverTimeTask*>(&task))
        {
            // Checked before anything is stored, so a refused patch leaves the task as it was.
            float duration = overTime->m_Duration;
            float tick = overTime->m_Tick;
            ReadOptional(duration, "Duration");
            ReadOptional(tick, "Tick");
            if (!(tick > 0.0f))
                throw JSON_PropertyException("Tick", "must be above 0");
            overTime->m_Duration = duration;
            overTime->m_Tick = tick;
        }
        break;
    case CWeaponBurstFireTask::kTaskType:
        if (auto* burst = dynamic_cast<CWeaponBurstFireTask*>(&task))
        {
            burst->ReadJSON(m_Reader, object, node, reuse, operation);
            ReadTargetingFilter(&burst->m_TargetingFilter);
        }
        break;
    default:
        break;
    }
}

void CWeaponFactory::ReadMultiFire(CMultiFireTask& task, uint32_t operation)
{
    m_Reader.Read(task.m_AngleIncrement, "AngleIncrement");
    m_Reader.Read(task.m_InitialOffset, "InitialOffset");
    m_Reader.Read(task.m_FireCount, "FireCount");
    ReadOptional(task.m_ShotDelay, "ShotDelay");
    ReadOptional(task.m_bAcquireTarget, "AcquireTarget");
    ReadOptional(task.m_bAimAtTarget, "AimAtTarget");
    ReadOptional(task.m_bMarkIDForProjectiles, "MarkIDForProjectiles");
    JSONArray offsets;
    if (ReadOptional(offsets, "Offsets"))
    {
        // Every entry is checked before the lists change.
        for (const JSONValue& entry : offsets)
        {
            if (!entry.is_array() || entry.size() < 2 || !entry[0].is_number() || !entry[1].is_number())
                throw JSON_IncompatibleTypeException("Offsets", "[x, y]");
        }
        if (operation == kOperationReplace)
        {
            task.m_Offsets.clear();
            task.m_OffsetAngles.clear();
        }
        for (const JSONValue& entry : offsets)
        {
            const CVec2 offset(entry[0].get<float>(), entry[1].get<float>());
            float angle = std::atan2(offset.y, offset.x);
            if (angle < 0.0f)
                angle += kFirePatternTwoPi;
            task.m_Offsets.push_back(offset);
            task.m_OffsetAngles.push_back(angle);
        }
    }
    ReadOptional(task.m_bAimOffsetsAtTarget, "AimOffsetsAtTarget");
}

void CWeaponFactory::ReadAreaOfEffect(CAreaOfEffectTask& task)
{
    {
        CFirePatternDistanceReads scaled(m_Reader);
        m_Reader.Read(task.m_Range, "Range");
    }
    m_Reader.Read(task.m_MaxTargets, "MaxTargets");
    ReadOptional(task.m_bUseRangeModifier, "UseRangeModifier");
    ReadOptional(task.m_bSort, "Sort");
    ReadOptional(task.m_bCanHitLead, "CanHitLead");
    ReadOptional(task.m_Duration, "Duration");
}

void CWeaponFactory::ReadRandomFire(CRandomFireTask& task)
{
    if (!ReadOptional(task.m_bOnlyTargetPathLocations, "OnlyTargetPathLocations") &&
        ReadOptional(task.m_bOnlyTargetPlacementLocations, "OnlyTargetPlacementLocations"))
    {
        unsigned long long towerType = task.m_PlacementTowerType;
        m_Reader.Read(towerType, "PlacementTowerType", *TowerNames(), CTowerFactory::eCategory_TowerType);
        task.m_PlacementTowerType = towerType;
    }
    float range = task.m_Range;
    {
        CFirePatternDistanceReads scaled(m_Reader);
        m_Reader.Read(range, "Range");
    }
    bool fullRange = task.m_bFireFullRange;
    m_Reader.Read(fullRange, "FireFullRange");
    ReadOptional(task.m_bUseRangeModifier, "UseRangeModifier");
    ReadOptional(task.m_bTargetIsWeaponTaskOrigin, "TargetIsWeaponTaskOrigin");
    ReadOptional(task.m_MinimumRange, "MinimumRange");
    std::vector<double> wait;
    if (ReadOptional(wait, "WaitTimeRange"))
    {
        if (wait.size() < 2)
            throw JSON_PropertyException("WaitTimeRange", "needs two numbers");
        task.m_WaitTimeRange = CVec2(static_cast<float>(wait[0]), static_cast<float>(wait[1]));
    }

    // A random distance is drawn below the radius less the margin: a radius with no whole unit
    // left would divide by 0 at every firing, so such a range is refused here.
    const float previousRange = task.m_Range;
    const bool previousFullRange = task.m_bFireFullRange;
    task.m_Range = range;
    task.m_bFireFullRange = fullRange;
    if (!task.HasDrawableRange())
    {
        task.m_Range = previousRange;
        task.m_bFireFullRange = previousFullRange;
        throw JSON_PropertyException("Range",
                                     "leaves no distance to draw (a range of at least 16 map units is needed)");
    }
}

void CWeaponFactory::ReadTargetMovement(std::unique_ptr<CWeaponTaskMovement>& movement)
{
    // Reuse a homing movement, else start a new one; a new one that fails part-way is discarded.
    bool created = false;
    if (!movement || movement->GetMovementType() != CWeaponTaskMovement::eMovement_Target)
    {
        created = true;
        movement = std::make_unique<CTargetMovement>();
    }
    auto& homing = static_cast<CTargetMovement&>(*movement);
    try
    {
        {
            CFirePatternDistanceReads scaled(m_Reader);
            m_Reader.Read(homing.m_Speed, "Speed");
            m_Reader.Read(homing.m_CutOffDistance, "CutOffDistance");
            m_Reader.Read(homing.m_TurnSpeed, "TurnSpeed");
            m_Reader.Read(homing.m_TargetRange, "TargetRange");
        }
        ReadOptional(homing.m_bSeekNewTarget, "SeekNewTarget");
        unsigned long long mode = homing.m_TargetMode;
        if (ReadOptionalFlags(mode, "TargetMode", *TowerNames(), CTowerFactory::eCategory_TargetMode))
            homing.m_TargetMode = static_cast<uint32_t>(mode);
        m_Reader.Read(homing.m_SeekAngle, "SeekAngle");
        ReadOptional(homing.m_bTerminateOnNoTarget, "TerminateOnNoTarget");
        ReadOptional(homing.m_bActivateCutOffFromSpotter, "ActivateCutOffFromSpotter");
    }
    catch (...)
    {
        if (created)
            movement.reset();
        throw;
    }
}
