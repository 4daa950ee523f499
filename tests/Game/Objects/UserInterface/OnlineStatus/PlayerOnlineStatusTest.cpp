// The online status widgets: the paced checks, the answers they take and how each state shows.
#include "Game/Objects/UserInterface/OnlineStatus/PlayerOnlineStatus.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Framework/NewFramework/BaseApplication/BasePointers.h"
#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Graphics/Sprites/SpriteInfo.h"
#include "Framework/NewFramework/Networking/BRAPI/BRError.h"
#include "Framework/NewFramework/Networking/BRAPI/Messages/BRMessageUser.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/UserInterface/OnlineStatus/PlayerOnlineStatusDot.h"
#include "Game/Objects/UserInterface/OnlineStatus/PlayerOnlineStatusText.h"

namespace
{
// A text widget whose checks are counted instead of sent.
class CCountedStatusText : public CPlayerOnlineStatusText
{
public:
    using CPlayerOnlineStatusText::CPlayerOnlineStatusText;
    int checks = 0;

protected:
    void SendOnlineCheck() override { ++checks; }
};

class PlayerOnlineStatusTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CPlayerOnlineStatus::ResetForTests();
        IBasePointers base;
        bag = std::make_unique<CGameSystemPointers>(base);
        bag->Own(bag->m_OwnedEventManager, std::make_unique<CEventManager>()); // the bag owns it
    }
    void TearDown() override
    {
        CPlayerOnlineStatus::ResetForTests();
        bag.reset();
    }
    // The service answers for the user.
    void Answer(const std::string& userId, bool hasSession, const std::string& gameState,
                const BRError* error = nullptr)
    {
        BRResponseUserOnlineCheck response;
        response.online.hasSession = hasSession;
        response.online.gamestate = gameState;
        OnOnlineCheckComplete(error, response, bag->m_pEventManager, userId);
    }
    static SGameTime Seconds(float seconds)
    {
        SGameTime time;
        time.fDeltaTime = seconds;
        return time;
    }

    std::unique_ptr<CGameSystemPointers> bag;
};
} // namespace

TEST_F(PlayerOnlineStatusTest, AWidgetStartsOfflineInRed)
{
    CPlayerOnlineStatusText text(nullptr, "u1", bag.get());
    EXPECT_EQ(text.GetText(), "OFFLINE");
    EXPECT_EQ(text.GetColourTop(), CRGBA(255, 0, 0, 255));
}

TEST_F(PlayerOnlineStatusTest, EachStateHasItsWordAndColour)
{
    struct SCase
    {
        bool hasSession;
        std::string gameState;
        std::string text;
        CRGBA colour;
    };
    const SCase cases[] = {
        {true, "menu", "ONLINE", CRGBA(137, 233, 12, 255)},
        {true, "battle", "IN BATTLE", CRGBA(255, 190, 0, 255)},
        {true, "", "IN BATTLE", CRGBA(255, 190, 0, 255)},
        {false, "menu", "OFFLINE", CRGBA(255, 0, 0, 255)},
    };
    for (const SCase& row : cases)
    {
        CPlayerOnlineStatusText text(nullptr, "u1", bag.get());
        // From the opposite state first, so every row is a change.
        Answer("u1", !row.hasSession, row.gameState == "menu" ? "battle" : "menu");
        Answer("u1", row.hasSession, row.gameState);
        EXPECT_EQ(text.GetText(), row.text) << "[" << row.gameState << "]";
        EXPECT_EQ(text.GetColourTop(), row.colour) << "[" << row.gameState << "]";
    }
}

TEST_F(PlayerOnlineStatusTest, ChecksArePacedByTheRefreshPeriodNotByFrames)
{
    CPlayerOnlineStatus::SetCheckSettings(true, 10.0f);
    CCountedStatusText text(nullptr, "u1", bag.get());
    text.Process(Seconds(0.016f));
    EXPECT_EQ(text.checks, 1) << "the first check goes out at the first update";
    for (int frame = 0; frame < 600; ++frame)
        text.Process(Seconds(0.016f));
    EXPECT_EQ(text.checks, 1) << "about ten seconds of frames";
    for (int frame = 0; frame < 30; ++frame)
        text.Process(Seconds(0.016f));
    EXPECT_EQ(text.checks, 2);
}

TEST_F(PlayerOnlineStatusTest, AnEmptyUserIdNeverChecksAndStaysOffline)
{
    CPlayerOnlineStatus::SetCheckSettings(true, 1.0f);
    CCountedStatusText text(nullptr, "", bag.get());
    for (int frame = 0; frame < 200; ++frame)
        text.Process(Seconds(0.1f));
    text.RefreshOnlineStatus();
    EXPECT_EQ(text.checks, 0);
    EXPECT_EQ(text.GetText(), "OFFLINE");
}

TEST_F(PlayerOnlineStatusTest, WithChecksOffNothingIsSent)
{
    CCountedStatusText text(nullptr, "u1", bag.get());
    for (int frame = 0; frame < 100; ++frame)
        text.Process(Seconds(1.0f));
    EXPECT_EQ(text.checks, 0);
    EXPECT_EQ(text.GetText(), "OFFLINE");
}

TEST_F(PlayerOnlineStatusTest, FailuresAndOtherPlayersAnswersAreIgnoredAndOneAnswerReachesEveryWidget)
{
    CPlayerOnlineStatusText first(nullptr, "u1", bag.get());
    CPlayerOnlineStatusText second(nullptr, "u1", bag.get());
    CPlayerOnlineStatusText other(nullptr, "u2", bag.get());
    const BRError error(BRERROR_HTTP, "down", "ERR", "later", 500);
    Answer("u1", true, "menu", &error);
    EXPECT_EQ(first.GetText(), "OFFLINE");
    Answer("u1", true, "battle");
    EXPECT_EQ(first.GetText(), "IN BATTLE");
    EXPECT_EQ(second.GetText(), "IN BATTLE");
    EXPECT_EQ(other.GetText(), "OFFLINE");
    Answer("u1", true, "menu");
    EXPECT_EQ(first.GetText(), "ONLINE");
}

TEST_F(PlayerOnlineStatusTest, TheSameAnswerTwiceChangesNothingTheSecondTime)
{
    struct CChangeCounter : public CPlayerOnlineStatus
    {
        using CPlayerOnlineStatus::CPlayerOnlineStatus;
        void StatusChanged() override { ++changes; }
        int changes = 0;
    };
    CChangeCounter counter("u1", bag.get());
    Answer("u1", true, "menu");
    Answer("u1", true, "menu");
    EXPECT_EQ(counter.changes, 1);
}

TEST_F(PlayerOnlineStatusTest, AThreeLightDotShowsItsSpritesAndTintsAMissingOne)
{
    SSpriteInfo available;
    SSpriteInfo offline;
    CPlayerOnlineStatusDot dot(&available, nullptr, &offline, "u1", bag.get());
    EXPECT_EQ(dot.GetSpriteFor(CPlayerOnlineStatus::STATUS_OFFLINE), &offline);
    Answer("u1", true, "menu");
    EXPECT_EQ(dot.GetStatus(), CPlayerOnlineStatus::STATUS_ONLINE);
    EXPECT_EQ(dot.GetSpriteFor(dot.GetStatus()), &available);
    Answer("u1", true, "battle");
    EXPECT_EQ(dot.GetSpriteFor(dot.GetStatus()), nullptr) << "no busy sprite: the amber tint shows it";
}
