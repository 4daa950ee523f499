#include "Game/Objects/Weapons/WeaponTasks/ScreenWipeTask.h"

#include "Game/Objects/Weapons/WeaponTasks/WeaponTaskPool.h"

#include <utility>

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Game/Factories/WeaponFactory.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Managers/WeaponTaskManager.h"
#include "Game/Objects/Maps/Map.h"
#include "Game/Objects/Profile/GameProfile.h"
#include "Game/Objects/Towers/BaseTower.h"
#include "Game/Objects/Weapons/TowerStatModifier.h"
#include "Game/Utilities/LehmerRandom.h"

namespace
{
// A draw as a fraction: the new seed × 2^-31.
constexpr float kSeedToFraction = 4.656612873077393e-10f;
// The priority of a column's speed on each child's own stack.
constexpr uint32_t kColumnSpeedPriority = 1;
} // namespace

CScreenWipeTask::CScreenWipeTask(const CScreenWipeTask& other)
    : CWeaponTask(other), m_Duration(other.m_Duration), m_ReleaseTime(other.m_ReleaseTime), m_Count(other.m_Count),
      m_WipeOrigin(other.m_WipeOrigin), m_WipeDirection(other.m_WipeDirection),
      m_SpeedMultiplierRange(other.m_SpeedMultiplierRange), m_ColumnOffsets(other.m_ColumnOffsets),
      m_ColumnSpeeds(other.m_ColumnSpeeds), m_NextColumn(other.m_NextColumn)
{
}

tWeaponTaskPtr CScreenWipeTask::CloneInto(CWeaponTaskPool* pool) const
{
    return CWeaponTaskPool::Make<CScreenWipeTask>(pool, *this);
}

uint32_t CScreenWipeTask::NextTowerRandom()
{
    CBaseTower* tower = GetUserTower();
    if (tower == nullptr)
        return 0;
    tower->m_RandomSeed = LehmerRandom::Next(tower->m_RandomSeed);
    return tower->m_RandomSeed;
}

void CScreenWipeTask::FireAt(CQuib* /*target*/, CVec2 /*position*/, CVec2 /*direction*/)
{
    // The map's bounds and the side.
    const CMap* map = m_pGameSystemPointers != nullptr ? m_pGameSystemPointers->m_pMap : nullptr;
    const RectStruct bounds = map != nullptr ? map->GetBounds() : RectStruct{};
    const CGameProfile* profile = m_pGameSystemPointers != nullptr ? m_pGameSystemPointers->m_pGameProfile : nullptr;
    const int side = profile != nullptr ? profile->m_PlayerIndex : 0;

    // The left side measures from its right edge, so both sides get the same columns.
    m_WipeOrigin = side == 0 ? CVec2(bounds.maxX, bounds.minY) : CVec2(bounds.minX, bounds.minY);
    m_WipeDirection = CVec2(0.0f, 1.0f);
    m_ColumnOffsets.clear();
    m_ColumnSpeeds.clear();
    m_NextColumn = 0;

    // The columns, strictly inside the map, and their speeds.
    if (m_Count == 0)
        return;
    const float spacing = (bounds.maxX - bounds.minX) / static_cast<float>(m_Count + 1);
    m_ColumnOffsets.reserve(m_Count);
    m_ColumnSpeeds.reserve(m_Count);
    const auto [minimum, maximum] = m_SpeedMultiplierRange;
    for (uint32_t i = 1; i <= m_Count; ++i)
    {
        const float offset = static_cast<float>(i) * spacing;
        m_ColumnOffsets.push_back(side == 0 ? -offset : offset);
        const float draw = static_cast<float>(NextTowerRandom()) * kSeedToFraction;
        m_ColumnSpeeds.push_back(minimum + (maximum - minimum) * draw);
    }

    // The order of release; the speeds keep the order the columns were made in.
    for (size_t k = 0; k + 1 < m_ColumnOffsets.size(); ++k)
    {
        const size_t remaining = m_ColumnOffsets.size() - k;
        const size_t other = k + NextTowerRandom() % remaining;
        std::swap(m_ColumnOffsets[k], m_ColumnOffsets[other]);
    }
}

void CScreenWipeTask::Process(const SGameTime& time)
{
    if (m_NextColumn >= m_ColumnOffsets.size())
    {
        Terminate();
        return;
    }
    // One column per step while the duration lasts.
    if (m_Duration > m_ReleaseTime)
    {
        FireColumn(CVec2(m_ColumnOffsets[m_NextColumn], 0.0f), m_ColumnSpeeds[m_NextColumn]);
        ++m_NextColumn;
        m_ReleaseTime += time.fDeltaTime;
        return;
    }
    // Then every one left at once.
    for (; m_NextColumn < m_ColumnOffsets.size(); ++m_NextColumn)
        FireColumn(CVec2(m_ColumnOffsets[m_NextColumn], 0.0f), m_ColumnSpeeds[m_NextColumn]);
}

void CScreenWipeTask::FireColumn(CVec2 offset, float multiplier)
{
    // Only a side with a task manager runs the children.
    if (GetSideTaskManager() == nullptr)
        return;
    // The column's speed.
    CTowerStatModifier speed;
    speed.m_ProjectileSpeed = {multiplier, 0.0f};

    // The children, each carrying the speed on its own stack.
    const CVec2 from(m_WipeOrigin.x + offset.x, m_WipeOrigin.y + offset.y);
    FireSubTasks(
        [&](CWeaponTask& child)
        {
            child.m_ModifierStack.AddModifier(speed, kColumnSpeedPriority);
            child.FireAt(nullptr, from, m_WipeDirection);
        });
}
