#include <set>
#include <string>

#include <gtest/gtest.h>

#include "BuildInfo.h"
#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Events/Observer.h"
#include "Game/Events/QuibEscapedEvent.h"
#include "Game/Events/QuibPoppedEvent.h"
#include "Game/Events/QuibSpawnedEvent.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Managers/QuibManager.h"
#include "Game/Objects/Game/Game.h"
#include "Game/Objects/Maps/Map.h"
#include "Game/Objects/Maps/Paths/Path.h"
#include "tests/Match/MatchHarness.h"

namespace
{
// What became of the quibs the opponent sent to one side: where they started, and whether each
// was popped or escaped at the end of its path.
class CSentQuibWatcher : public CObserver<CQuibSpawnedEvent>,
                         public CObserver<CQuibPoppedEvent>,
                         public CObserver<CQuibEscapedEvent>
{
public:
    explicit CSentQuibWatcher(const CQuibManager& quibs) : m_Quibs(quibs) {}

    void HandleEvent(CQuibSpawnedEvent* event) override
    {
        if (!event->m_bSent)
            return;
        ++spawned;
        if (m_Quibs.m_pSendPath != nullptr && event->m_pQuib->GetXY() == m_Quibs.m_pSendPath->GetStartPosition())
            ++spawnedAtSendPathStart;
        live.insert(event->m_pQuib);
    }
    void HandleEvent(CQuibPoppedEvent* event) override { popped += live.erase(event->m_pQuib) != 0 ? 1 : 0; }
    void HandleEvent(CQuibEscapedEvent* event) override { escaped += live.erase(event->m_pQuib) != 0 ? 1 : 0; }
    void Subscribe(CEventManager* events)
    {
        CObserver<CQuibSpawnedEvent>::Subscribe(events);
        CObserver<CQuibPoppedEvent>::Subscribe(events);
        CObserver<CQuibEscapedEvent>::Subscribe(events);
    }

    int spawned = 0;
    int spawnedAtSendPathStart = 0;
    int popped = 0;
    int escaped = 0;
    std::set<const CQuib*> live; // sent quibs still on the path; pointers only compared

private:
    const CQuibManager& m_Quibs;
};

class SentQuibsMatch : public ::testing::Test
{
protected:
    ~SentQuibsMatch() override
    {
        CGlobalVariables::DestroyInstance();
        CLogging::DestroySingleton();
    }
};
} // namespace

// Each side sends a wave of eight reds to the other. Side 1 has a tack tower beside its send path
// and side 0 has none: side 1 pops sent quibs, side 0 lets all of them walk to the end.
TEST_F(SentQuibsMatch, SentQuibsWalkTheSendPathUntilPoppedOrEscaped)
{
    const std::string folder = std::string(KESH5_SOURCE_DIR) + "/tests/Match/scripts/";
    SMatchScript script;
    std::string error;
    ASSERT_TRUE(LoadMatchScript(folder + "park-sent-quibs.json", script, error)) << error;
    CMatchHarness harness(script);
    for (const int side : {0, 1})
    {
        const CQuibManager& quibs = *harness.GetBag(side).m_pQuibManager;
        EXPECT_NE(quibs.m_pSendPath, nullptr) << "side " << side;
        EXPECT_EQ(quibs.m_pSendPath, harness.GetSide(side).GetMap()->GetQuibSendPath()) << "side " << side;
    }
    CSentQuibWatcher toLeft(*harness.GetBag(0).m_pQuibManager);
    CSentQuibWatcher toRight(*harness.GetBag(1).m_pQuibManager);
    toLeft.Subscribe(harness.GetBag(0).m_pEventManager);
    toRight.Subscribe(harness.GetBag(1).m_pEventManager);
    harness.Run();
    toLeft.Subscribe(nullptr);
    toRight.Subscribe(nullptr);

    ASSERT_TRUE(harness.IsOver());
    for (const CSentQuibWatcher* watcher : {&toLeft, &toRight})
    {
        EXPECT_EQ(watcher->spawned, 8);
        EXPECT_EQ(watcher->spawnedAtSendPathStart, 8);
        EXPECT_TRUE(watcher->live.empty()) << watcher->live.size() << " sent quibs never left the path";
    }
    EXPECT_EQ(toLeft.escaped, 8) << "without a tower every sent quib reaches the end";
    EXPECT_EQ(toLeft.popped, 0);
    EXPECT_GT(toRight.popped, 0) << "the tack tower beside the send path pops sent quibs";
    EXPECT_EQ(toRight.popped + toRight.escaped, 8);
}
