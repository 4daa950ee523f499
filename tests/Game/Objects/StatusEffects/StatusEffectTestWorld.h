#pragma once

#include <deque>
#include <memory>

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Game/Audio/GameSFXManager.h"
#include "Game/Factories/QuibFactory.h"
#include "Game/Objects/Quibs/Quib.h"
#include "Game/Objects/Towers/BaseTower.h"

// A tower and quibs of given types and health, standing alone: effects are added to the quibs by
// hand and stepped through the quib's own pass. The tower is declared first so that it outlives
// the quibs, whose effects hold references on it.
class CStatusEffectTestWorld
{
public:
    CStatusEffectTestWorld() = default;
    ~CStatusEffectTestWorld()
    {
        quibs.clear();
        C_GameSFXManager::DestroyInstance();
    }
    CStatusEffectTestWorld(const CStatusEffectTestWorld&) = delete;
    CStatusEffectTestWorld& operator=(const CStatusEffectTestWorld&) = delete;

    // A quib at a position; it stays there unless an effect moves it (no path).
    CQuib* Quib(uint32_t type, float health = 1.0f, const CVec2& position = CVec2(0.0f, 0.0f))
    {
        SQuibInfo& info = infos.emplace_back();
        info.type = type;
        info.RBE = 1;
        info.initialHealth = health;
        info.baseSpeed = 10.0f;
        info.speedMultiplier = 1.0f;
        auto& quib = quibs.emplace_back(std::make_unique<CQuib>());
        quib->m_pInfo = &info;
        quib->m_Health = health;
        quib->m_MaxHealth = health;
        quib->SetXY(position);
        return quib.get();
    }

    static SGameTime Time(float seconds)
    {
        SGameTime time;
        time.fDeltaTime = seconds;
        return time;
    }
    // Steps a quib n times by dt.
    static void Steps(CQuib* quib, int n, float dt = 1.0f / 60.0f)
    {
        const SGameTime time = Time(dt);
        for (int i = 0; i < n; ++i)
            quib->Process(time);
    }

    CBaseTower tower;
    std::deque<SQuibInfo> infos;
    std::deque<std::unique_ptr<CQuib>> quibs;
};
