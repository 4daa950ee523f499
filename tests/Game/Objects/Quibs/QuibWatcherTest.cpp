#include "Game/Objects/Quibs/QuibWatcher.h"

#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "Game/Events/QuibPoppedEvent.h"
#include "Game/Objects/Quibs/Quib.h"

namespace
{
// Aims at one quib; on its pop it notes the call and moves to the child (or stops watching).
class CAimedWatcher : public CQuibWatcher
{
public:
    CAimedWatcher(int name, std::vector<int>* log) : m_Name(name), m_pLog(log) {}
    CAimedWatcher(const CAimedWatcher& other) = default;

    void Aim(CQuib* quib)
    {
        m_pAim = quib;
        Watch(quib);
    }
    void OnWatchedQuibPopped(const CQuibPoppedEvent& event) override
    {
        m_pLog->push_back(m_Name);
        if (event.m_pQuib == m_pAim)
            Aim(event.m_pFirstChild);
    }
    bool Watching() const { return IsWatching(); }

    CQuib* m_pAim = nullptr;

private:
    int m_Name;
    std::vector<int>* m_pLog;
};
} // namespace

TEST(QuibWatcherTest, APopReachesOnlyTheQuibsOwnWatchersInTheOrderTheyJoinedAndEachMovesOn)
{
    CQuib popped;
    CQuib child;
    CQuib other;
    std::vector<int> log;
    CAimedWatcher first(1, &log);
    CAimedWatcher elsewhere(2, &log);
    CAimedWatcher second(3, &log);
    CAimedWatcher third(4, &log);
    first.Aim(&popped);
    elsewhere.Aim(&other);
    second.Aim(&popped);
    third.Aim(&popped);
    // Aiming again moves a watcher to the back of its new quib's list.
    first.Aim(&other);
    first.Aim(&popped);

    popped.m_Watchers.NotifyPopped(CQuibPoppedEvent(&popped, &child, false));
    EXPECT_EQ(log, (std::vector<int>{3, 4, 1}));
    EXPECT_TRUE(popped.m_Watchers.IsEmpty());
    EXPECT_EQ(first.m_pAim, &child);
    EXPECT_EQ(elsewhere.m_pAim, &other);

    // The child's pop reaches them in the order they moved over; a pop without children leaves
    // each watching nothing.
    log.clear();
    child.m_Watchers.NotifyPopped(CQuibPoppedEvent(&child, nullptr, true));
    EXPECT_EQ(log, (std::vector<int>{3, 4, 1}));
    EXPECT_FALSE(first.Watching());
    EXPECT_EQ(first.m_pAim, nullptr);

    // Told twice, nobody hears it again.
    log.clear();
    child.m_Watchers.NotifyPopped(CQuibPoppedEvent(&child, nullptr, true));
    EXPECT_TRUE(log.empty());
}

TEST(QuibWatcherTest, WatchersAndQuibsMayGoInEitherOrderAndACopyWatchesNothing)
{
    std::vector<int> log;
    auto quib = std::make_unique<CQuib>();
    CAimedWatcher kept(1, &log);
    kept.Aim(quib.get());
    {
        auto gone = std::make_unique<CAimedWatcher>(2, &log);
        gone->Aim(quib.get());
        // A copy has the aim but is not in the quib's list.
        CAimedWatcher copy(*gone);
        EXPECT_FALSE(copy.Watching());
        EXPECT_TRUE(gone->Watching());
    }
    quib->m_Watchers.NotifyPopped(CQuibPoppedEvent(quib.get(), nullptr, true));
    EXPECT_EQ(log, (std::vector<int>{1}));

    // A quib deleted with watchers lets them go; they are destroyed later without touching it.
    auto second = std::make_unique<CQuib>();
    kept.Aim(second.get());
    EXPECT_TRUE(kept.Watching());
    second.reset();
    EXPECT_FALSE(kept.Watching());
    kept.Aim(quib.get());
    EXPECT_TRUE(kept.Watching());
}
