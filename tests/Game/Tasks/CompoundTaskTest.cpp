#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Game/Tasks/CompoundTask.h"

namespace
{
// Records its starts, updates and destruction in a shared journal; finishes at the update whose
// number (1-based) is finishAt, never when it is 0.
class CJournalTask : public TaskBase
{
public:
    CJournalTask(std::string name, int finishAt, std::vector<std::string>& journal)
        : m_sName(std::move(name)), m_iFinishAt(finishAt), m_Journal(journal)
    {
    }
    ~CJournalTask() override { m_Journal.push_back(m_sName + " gone"); }
    void Start() override { m_Journal.push_back(m_sName + " start"); }
    bool Update() override
    {
        ++m_iUpdates;
        m_Journal.push_back(m_sName + " update");
        return m_iFinishAt != 0 && m_iUpdates >= m_iFinishAt;
    }

private:
    std::string m_sName;
    int m_iFinishAt;
    int m_iUpdates = 0;
    std::vector<std::string>& m_Journal;
};
} // namespace

TEST(CompoundTaskTest, AnEmptyQueueIsFinishedAtOnceAndItsStartDoesNothing)
{
    CompoundTask chain;
    chain.Start();
    EXPECT_TRUE(chain.Update());
}

TEST(CompoundTaskTest, TasksThatFinishAtTheirFirstUpdateAllRunInOneUpdate)
{
    std::vector<std::string> journal;
    CompoundTask chain;
    for (const char* name : {"a", "b", "c"})
        chain.Queue(std::make_shared<CJournalTask>(name, 1, journal));
    chain.Start();
    EXPECT_TRUE(chain.Update());
    // Each finished task is released before the next one starts.
    const std::vector<std::string> expected = {"a start", "a update", "a gone",   "b start", "b update",
                                               "b gone",  "c start",  "c update", "c gone"};
    EXPECT_EQ(journal, expected);
}

TEST(CompoundTaskTest, AnUnfinishedTaskHoldsBackTheTasksBehindIt)
{
    std::vector<std::string> journal;
    auto chain = std::make_unique<CompoundTask>();
    chain->Queue(std::make_shared<CJournalTask>("1", 1, journal));
    chain->Queue(std::make_shared<CJournalTask>("2", 1, journal));
    chain->Queue(std::make_shared<CJournalTask>("3", 0, journal));
    chain->Queue(std::make_shared<CJournalTask>("4", 1, journal));
    chain->Start();
    for (int frame = 0; frame < 5; ++frame)
        EXPECT_FALSE(chain->Update());
    for (const std::string& line : journal)
        EXPECT_EQ(line.rfind("4 ", 0), std::string::npos) << line;
    chain.reset();
    // The unstarted fourth task is only destroyed with the chain.
    EXPECT_EQ(journal.back(), "4 gone");
}

TEST(CompoundTaskTest, ACompoundTaskRunsInsideAnother)
{
    std::vector<std::string> journal;
    auto inner = std::make_shared<CompoundTask>();
    inner->Queue(std::make_shared<CJournalTask>("inner", 2, journal));
    CompoundTask outer;
    outer.Queue(inner);
    outer.Queue(std::make_shared<CJournalTask>("after", 1, journal));
    outer.Start();
    EXPECT_FALSE(outer.Update());
    EXPECT_TRUE(outer.Update());
    EXPECT_EQ(journal.back(), "after gone");
}
