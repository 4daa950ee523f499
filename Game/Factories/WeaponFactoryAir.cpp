// The weapon factory's reading of the curve, grab and circling movements, of the RBE projectile
// and the harpoon, and of the aircraft launch.
#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Utilities/JSON/JSON_PropertyReader.h"
#include "Game/Factories/WeaponFactory.h"
#include "Game/Factories/ScaledReads.h"
#include "Game/Objects/Weapons/WeaponTasks/Harpoon.h"
#include "Game/Objects/Weapons/WeaponTasks/LaunchAircraftTask.h"
#include "Game/Objects/Weapons/WeaponTasks/Movements/MotionCurveMovement.h"
#include "Game/Objects/Weapons/WeaponTasks/Movements/ReturnToSenderMovement.h"
#include "Game/Objects/Weapons/WeaponTasks/Movements/RotateAroundTowerMovement.h"
#include "Game/Objects/Weapons/WeaponTasks/RBELimitedProjectile.h"
#include "Game/Objects/Weapons/WeaponTasks/WeaponTaskPool.h"

namespace
{

// A point [x, y] of a definition; anything else is a malformed definition.
CVec2 AirPoint(const JSONValue& value, const char* key)
{
    if (!value.is_array() || value.size() < 2 || !value[0].is_number() || !value[1].is_number())
        throw JSON_PropertyException(key, "holds a point that is not [x, y]");
    return CVec2(value[0].get<float>(), value[1].get<float>());
}
} // namespace

// --- Movements ---

CWeaponTaskMovement* CWeaponFactory::MakeAirMovement(uint32_t type)
{
    switch (type)
    {
    case CWeaponTaskMovement::eMovement_MotionCurve:
        return new CMotionCurveMovement();
    case CWeaponTaskMovement::eMovement_ReturnToSender:
        return new CReturnToSenderMovement();
    case CWeaponTaskMovement::eMovement_RotateAroundTower:
        return new CRotateAroundTowerMovement();
    default:
        return nullptr;
    }
}

bool CWeaponFactory::ReadAirMovement(CWeaponTaskMovement& movement)
{
    if (auto* curve = dynamic_cast<CMotionCurveMovement*>(&movement))
    {
        {
            CScaledReads scaled(m_Reader, kDistanceScale);
            m_Reader.Read(curve->m_Speed, "Speed");
        }
        m_Reader.Read(curve->m_bTerminateAtEndOfCurve, "TerminateAtEndOfCurve");
        ReadOptional(curve->m_bScaleCurvesByDirection, "ScaleCurvesByDirection");
        ReadOptional(curve->m_RandomDelay, "RandomDelay");
        ReadOptional(curve->m_AngleOffset, "AngleOffset");
        // The list is always read afresh: a patch without curves leaves none.
        JSONArray curves;
        m_Reader.Read(curves, "Curves");
        curve->ClearCurves();
        for (const JSONValue& points : curves)
        {
            if (!points.is_array() || points.size() < 4)
                throw JSON_PropertyException("Curves", "holds a curve of fewer than four points");
            curve->AddMotionCurve(CCubicBezier(AirPoint(points[0], "Curves"), AirPoint(points[1], "Curves"),
                                               AirPoint(points[2], "Curves"), AirPoint(points[3], "Curves")));
        }
        return true;
    }
    if (auto* grab = dynamic_cast<CReturnToSenderMovement*>(&movement))
    {
        {
            CScaledReads scaled(m_Reader, kDistanceScale);
            m_Reader.Read(grab->m_Speed, "Speed");
            m_Reader.Read(grab->m_ReturnSpeed, "ReturnSpeed");
        }
        ReadOptional(grab->m_bTargetShouldFaceWeapon, "TargetShouldFaceWeapon");
        if (ReadOptional(grab->m_TargetSize, "TargetSize"))
        {
            grab->m_bHasTargetSize = true;
            grab->m_CatchRadius = 1.0f;
        }
        ReadOptional(grab->m_bStartOnTarget, "StartOnTarget");
        return true;
    }
    if (auto* circle = dynamic_cast<CRotateAroundTowerMovement*>(&movement))
    {
        m_Reader.Read(circle->m_Offset, "Offset");
        m_Reader.Read(circle->m_InitialAngle, "InitialAngle");
        m_Reader.Read(circle->m_Speed, "Speed");
        ReadOptional(circle->m_bTerminateOnCompletedRevolution, "TerminateOnCompletedRevolution");
        return true;
    }
    return false;
}

// --- Projectiles ---

tWeaponTaskPtr CWeaponFactory::MakeAirProjectile(uint32_t type, const SSpriteInfo* cell, SCompoundSprite* compound)
{
    if (type == eTaskType_Harpoon)
        return compound != nullptr ? CWeaponTaskPool::Make<CHarpoon>(nullptr, CVec2(), compound)
                                   : CWeaponTaskPool::Make<CHarpoon>(nullptr, CVec2(), cell);
    if (type == eTaskType_RBEProjectile)
        return compound != nullptr ? CWeaponTaskPool::Make<CRBELimitedProjectile>(nullptr, CVec2(), compound)
                                   : CWeaponTaskPool::Make<CRBELimitedProjectile>(nullptr, CVec2(), cell);
    return tWeaponTaskPtr();
}

void CWeaponFactory::ReadRBEProjectileKeys(CWeaponTask& task)
{
    auto* projectile = dynamic_cast<CRBELimitedProjectile*>(&task);
    if (projectile == nullptr)
        return;
    unsigned int budget = 0;
    ReadOptional(budget, "MaxRBE");
    projectile->m_MaxRBE = budget;
    float traversal = 0.0f;
    ReadOptional(traversal, "MinRequiredPathTraversal");
    projectile->m_MinRequiredPathTraversal = traversal;
    ReadTargetingFilter(&projectile->m_TargetingFilter);
}

// --- The aircraft launch ---

tWeaponTaskPtr CWeaponFactory::MakeAirTask(uint32_t type)
{
    if (type == eTaskType_LaunchAircraft)
        return CWeaponTaskPool::Make<CLaunchAircraftTask>(nullptr);
    return tWeaponTaskPtr();
}

void CWeaponFactory::ReadAirTaskKeys(CWeaponTask& task)
{
    auto* launch = dynamic_cast<CLaunchAircraftTask*>(&task);
    if (launch == nullptr)
        return;
    m_Reader.Read(launch->m_Aircraft, "Aircraft");
    ReadOptional(launch->m_PathIndex, "PathIndex");
    ReadOptional(launch->m_MaxAircraft, "MaxAircraft");
    ReadOptional(launch->m_bUseTargetPath, "UseTargetPath");
    ReadOptional(launch->m_bEvenlySpace, "EvenlySpace");
    ReadOptional(launch->m_bResetToIdle, "ResetToIdle");
    JSONArray origin;
    if (ReadOptional(origin, "PathOrigin"))
    {
        launch->m_PathOrigin = AirPoint(origin, "PathOrigin");
        launch->m_bHasPathOrigin = true;
    }
    JSONArray path;
    if (ReadOptional(path, "Path"))
    {
        std::vector<CLaunchAircraftTask::tPathEntry> entries;
        for (const JSONValue& segment : path)
        {
            if (!segment.is_array() || segment.size() < 2)
                throw JSON_PropertyException("Path", "holds a segment that is not two points");
            entries.emplace_back(AirPoint(segment[0], "Path"), AirPoint(segment[1], "Path"));
        }
        launch->m_Path = std::move(entries);
        launch->m_bHasPath = true;
    }
}
