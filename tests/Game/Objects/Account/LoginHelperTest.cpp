// Actions that wait for the first upload after a login: run once, in order, with what happened
// to the save since the login, and only for an upload that ended without error.
#include "Game/Objects/Account/LoginHelper.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Networking/BRAPI/BRError.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Profile/UploadConflictCallback.h"
#include "tests/Game/TestGame.h"

namespace
{
class LoginHelperTest : public ::testing::Test
{
protected:
    void Upload(BRErrorType type, bool success)
    {
        BRError error;
        error.m_type = type;
        events.SendEvent(std::make_unique<ProfileUploadCompleted>("Profile.save", success, error));
    }
    void Conflict()
    {
        events.QueueEvent(std::make_unique<ProfileUploadConflicted>("cache", "Profile.save.theirs", nullptr));
    }
    void Login() { events.QueueEvent(std::make_unique<LoginCompleted>(BRSessionStateOpen, BRError())); }
    // Queues an action through the event bus that records its name and summary.
    void Post(const std::string& name)
    {
        events.SendEvent(std::make_unique<QueuePostLoginActionEvent>(
            [this, name](SPostLoginData data)
            {
                ran.push_back(name);
                seen.push_back(data);
            }));
    }

    CEventManager events;
    LoginHelper helper{&events};
    std::vector<std::string> ran;
    std::vector<SPostLoginData> seen;
};
} // namespace

TEST_F(LoginHelperTest, QueuedActionsRunOnceInOrderAfterAnUploadWithoutError)
{
    Post("first");
    Post("second");
    helper.Process();
    EXPECT_TRUE(ran.empty()) << "nothing has been uploaded yet";

    Upload(BRERROR_NONE, true);
    helper.Process();
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "second"}));
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_TRUE(seen[0].uploadCompleted && seen[1].uploadCompleted);
    EXPECT_EQ(helper.GetQueuedCount(), 0u);
    EXPECT_FALSE(helper.GetData().uploadCompleted);

    // Run once: another upload finds nothing queued.
    Upload(BRERROR_NONE, true);
    helper.Process();
    EXPECT_EQ(ran.size(), 2u);
}

TEST_F(LoginHelperTest, AnUploadWithAnErrorRunsNothingWhateverItsSuccessFlag)
{
    Post("waits");
    Upload(BRERROR_HTTP, true);
    helper.Process();
    EXPECT_TRUE(ran.empty());
    EXPECT_EQ(helper.GetQueuedCount(), 1u);

    // The success flag is not what counts.
    Upload(BRERROR_NONE, false);
    helper.Process();
    EXPECT_EQ(ran, (std::vector<std::string>{"waits"}));
}

TEST_F(LoginHelperTest, TheSummaryHoldsWhatHappenedSinceTheLastLogin)
{
    // A conflict, the cloud save taken, then an upload: all three.
    Post("all");
    Conflict();
    events.ProcessQueue();
    events.SendEvent(std::make_unique<ChoseServerSave>());
    Upload(BRERROR_NONE, true);
    helper.Process();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_TRUE(seen[0].uploadConflicted);
    EXPECT_TRUE(seen[0].choseServerSave);
    EXPECT_TRUE(seen[0].uploadCompleted);

    // A login between the conflict and the upload forgets the conflict; the queue stays.
    Post("after login");
    Conflict();
    events.ProcessQueue();
    Login();
    events.ProcessQueue();
    EXPECT_EQ(helper.GetQueuedCount(), 1u);
    Upload(BRERROR_NONE, true);
    helper.Process();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_FALSE(seen[1].uploadConflicted);
    EXPECT_FALSE(seen[1].choseServerSave);
    EXPECT_TRUE(seen[1].uploadCompleted);
}

TEST(UploadConflictCallback, AConflictIsQueuedWithItsResolverAndSettlesNothingByItself)
{
    IBasePointers base;
    CGameSystemPointers bag(base);
    bag.Own(bag.m_OwnedEventManager, std::make_unique<CEventManager>()); // the bag owns it
    CEventManager& events = *bag.m_pEventManager;
    std::vector<int> answers;
    CEventRecorder<ProfileUploadConflicted> heard(events);

    const UploadConflictCallback conflicted(&bag);
    conflicted("cache/42", "Profile.save.mine", "Profile.save.theirs",
               [&answers](int answer) { answers.push_back(answer); });
    EXPECT_TRUE(heard.seen.empty()) << "queued, not sent";
    events.ProcessQueue();
    ASSERT_EQ(heard.seen.size(), 1u);
    EXPECT_EQ(heard.seen[0].m_sFolder, "cache/42");
    EXPECT_EQ(heard.seen[0].m_sServerCopy, "Profile.save.theirs");
    EXPECT_TRUE(answers.empty());
    heard.seen[0].m_Resolver(2);
    EXPECT_EQ(answers, std::vector<int>{2});
}
