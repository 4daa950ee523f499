#pragma once

#include <memory>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Game/Audio/GameSFXManager.h"
#include "Game/Factories/WeaponFactory.h"
#include "Game/Managers/QuibManager.h"
#include "Game/Objects/Weapons/WeaponTasks/Projectile.h"
#include "tests/Game/Objects/Weapons/WeaponTasks/WeaponTaskWorld.h"

// A leaf that remembers how it was fired and what it was told.
class CRecordingTask : public CWeaponTask
{
public:
    explicit CRecordingTask(int name) : m_Name(name) {}
    CRecordingTask(const CRecordingTask& other) = default;

    tWeaponTaskPtr CloneInto(CWeaponTaskPool* pool) const override
    {
        return CWeaponTaskPool::Make<CRecordingTask>(pool, *this);
    }
    void FireAt(CQuib* target, CVec2 position, CVec2 direction) override
    {
        m_pTarget = target;
        m_Position = position;
        m_Direction = direction;
        ++m_Firings;
    }
    void TimeRemaining(float seconds) override { m_TimeRemaining = seconds; }
    CQuib** GetTargetPointer() override { return &m_pTarget; }

    int m_Name = 0;
    int m_Firings = 0;
    CQuib* m_pTarget = nullptr;
    CVec2 m_Position;
    CVec2 m_Direction;
    float m_TimeRemaining = -1.0f;
};

// A weapon-task world whose side has a quib manager on a 512 × 384 screen, quibs placed on its
// grid to order, and definitions whose children can be swapped for recording tasks that remember
// where and at whom they were fired.
class CQuibRangeWorld
{
public:
    CQuibRangeWorld()
    {
        CGlobalVariables::Instance()->screenWidth = 512;
        CGlobalVariables::Instance()->screenHeight = 384;
        CProjectile::ResetProjIDs();
        quibs = new CQuibManager();
        world.side.bag->Own(world.side.bag->m_OwnedQuibManager, std::unique_ptr<CQuibManager>(quibs));
        quibs->SetGameSystemPointers(world.side.bag.get());
        world.side.time.fDeltaTime = 1.0f / 60.0f;
    }
    ~CQuibRangeWorld()
    {
        CGlobalVariables::DestroyInstance();
        C_GameSFXManager::DestroyInstance();
    }
    CQuibRangeWorld(const CQuibRangeWorld&) = delete;
    CQuibRangeWorld& operator=(const CQuibRangeWorld&) = delete;

    // A quib of its own record at a position, a distance along its path and a strength; call
    // Settle once every quib is placed.
    CQuib* Place(CVec2 position, uint32_t type = QT_Red, float health = 1.0f, uint32_t rbe = 1, float distance = 0.0f)
    {
        auto& info = infos.emplace_back(std::make_unique<SQuibInfo>());
        info->type = type;
        info->RBE = rbe;
        info->initialHealth = health;
        info->radius = 5.0f;
        auto* quib = new CQuib;
        quib->m_pInfo = info.get();
        quib->m_Health = health;
        quib->m_MaxHealth = health;
        quib->m_pGameSystemPointers = world.side.bag.get();
        // Without a path a quib enters where it stands: there when its spawn is announced.
        quib->SetXY(position);
        quibs->Add(std::unique_ptr<CQuib>(quib));
        quib->SetXY(position);
        quib->m_Distance = distance;
        return quib;
    }
    // The grid as the next step's queries see it.
    void Settle() { quibs->RebuildGrid(); }

    // Reads the definition and swaps the task at each given path for a recording task named by the
    // path's place in the list (1, 2, ...), before any firing copies the tree.
    SWeaponInfo* Define(const nlohmann::json& weapon, std::initializer_list<std::vector<uint32_t>> scripted = {})
    {
        SWeaponInfo* info = world.Define(weapon);
        if (info == nullptr)
            return nullptr;
        int name = 1;
        for (const std::vector<uint32_t>& path : scripted)
        {
            WeaponTaskHierarchy::SNode* node = info->taskTree.get();
            for (uint32_t index : path)
                node = node->children.at(index).get();
            auto task = CWeaponTaskPool::Make<CRecordingTask>(nullptr, name++);
            task->m_Location = node->task ? node->task->m_Location : WeaponTaskHierarchy::SLocation{};
            task->m_pGameSystemPointers = world.side.bag.get();
            node->task = std::move(task);
        }
        return info;
    }

    // The first top-level task of one firing, kept by the test (not in the manager's list).
    template <class T> T* FireFirst()
    {
        tWeaponTaskList tasks = world.Fire();
        if (tasks.empty())
            return nullptr;
        fired = std::move(tasks.front());
        return dynamic_cast<T*>(fired.get());
    }

    // The recording tasks in the manager's list, in order, as (name, target).
    std::vector<std::pair<int, CQuib*>> Launched() const
    {
        std::vector<std::pair<int, CQuib*>> launched;
        for (const CRecordingTask* task : Live<CRecordingTask>())
            launched.emplace_back(task->m_Name, task->m_pTarget);
        return launched;
    }
    // The live tasks of a class in the manager's list.
    template <class T> std::vector<T*> Live() const
    {
        std::vector<T*> live;
        for (const tWeaponTaskPtr& task : world.side.tasks->GetObjects())
        {
            if (auto* typed = dynamic_cast<T*>(task.get()))
                live.push_back(typed);
        }
        return live;
    }

    std::vector<std::unique_ptr<SQuibInfo>> infos; // outlive the quibs that point at them
    CWeaponTaskWorld world;
    CQuibManager* quibs = nullptr; // owned by the side's bag
    tWeaponTaskPtr fired;
};
