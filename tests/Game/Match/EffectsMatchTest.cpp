#include <string>

#include <gtest/gtest.h>

#include "BuildInfo.h"
#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Events/Observer.h"
#include "Game/Events/QuibPoppedEvent.h"
#include "Game/Events/QuibUpgradedEvent.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Managers/QuibManager.h"
#include "Game/Objects/StatusEffects/StatusEffect.h"
#include "tests/Match/MatchHarness.h"

namespace
{
// What a side's quibs went through: regrowths, and pops of camouflaged and regrowing quibs.
class CEffectsWatcher : public CObserver<CQuibUpgradedEvent>, public CObserver<CQuibPoppedEvent>
{
public:
    void HandleEvent(CQuibUpgradedEvent* /*event*/) override { ++regrowths; }
    void HandleEvent(CQuibPoppedEvent* event) override
    {
        if ((event->m_pQuib->m_StatusEffects & QSE_Camo) != 0)
            ++camoPops;
        if ((event->m_pQuib->m_StatusEffects & QSE_Regen) != 0)
            ++regrowingPops;
    }
    void Subscribe(CEventManager* events)
    {
        CObserver<CQuibUpgradedEvent>::Subscribe(events);
        CObserver<CQuibPoppedEvent>::Subscribe(events);
    }

    int regrowths = 0;
    int camoPops = 0;
    int regrowingPops = 0;
};

class EffectsMatch : public ::testing::Test
{
protected:
    ~EffectsMatch() override
    {
        CGlobalVariables::DestroyInstance();
        CLogging::DestroySingleton();
    }
};
} // namespace

// The scripted match through the rounds of regrowing and camouflaged waves: popped quibs regrow,
// camouflaged quibs are popped by the towers that see camouflage, and the ring of fire burns.
TEST_F(EffectsMatch, RegrowingAndCamouflagedWavesRegrowAndArePoppedOnceSeen)
{
    const std::string folder = std::string(KESH5_SOURCE_DIR) + "/tests/Match/scripts/";
    SMatchScript script;
    std::string error;
    ASSERT_TRUE(LoadMatchScript(folder + "park-regrow-camo.json", script, error)) << error;
    CMatchHarness harness(script);
    CEffectsWatcher watcher;
    watcher.Subscribe(harness.GetBag(0).m_pEventManager);
    int camouflagedSeen = 0;
    int regrowingSeen = 0;
    int burningSeen = 0;
    while (harness.Step())
    {
        for (const CQuib* quib : harness.GetBag(0).m_pQuibManager->GetQuibs())
        {
            camouflagedSeen += (quib->m_StatusEffects & QSE_Camo) != 0 ? 1 : 0;
            regrowingSeen += (quib->m_StatusEffects & QSE_Regen) != 0 ? 1 : 0;
            burningSeen += (quib->m_StatusEffects & QSE_DamageOverTime) != 0 ? 1 : 0;
        }
    }
    watcher.Subscribe(nullptr);
    EXPECT_FALSE(harness.HasLost(0));
    EXPECT_GT(camouflagedSeen, 0);
    EXPECT_GT(regrowingSeen, 0);
    EXPECT_GT(burningSeen, 0) << "the tack tower's ring of fire burns quibs";
    EXPECT_GT(watcher.camoPops, 0) << "towers that see camouflage pop it";
    EXPECT_GT(watcher.regrowingPops, 0);
    EXPECT_GT(watcher.regrowths, 0) << "popped regrowing quibs grew layers back";
}
