// Ticker text: scrolling through a clipped window, wrapping with a gap, and pausing by state.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/Graphics/Objects/TickerTextObject.h"
#include "Framework/NewFramework/Graphics/Render/RenderBatch.h"
#include "Framework/NewFramework/Graphics/Render/RenderManager.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"
#include "tests/Framework/NewFramework/Graphics/Objects/TextFontFixture.h"
#include "tests/Framework/NewFramework/Graphics/Render/RenderTestSupport.h"

namespace
{
// 48 points wide in the fixture's font (letters advance 10 and are 8 wide).
const std::string kShortText = "hello";
// 200 points wide: 18 letters and three dots advance 192, the last letter adds 8.
const std::string kLongText = "aaaaaaaaaaaaaaaaaa...a";

class TickerTextObjectTest : public TextFontFixture
{
protected:
    void SetUp() override
    {
        ResetRenderSingletons();
        TextFontFixture::SetUp();
    }
    void TearDown() override
    {
        TextFontFixture::TearDown();
        ResetRenderSingletons();
    }

    static void Frames(CTickerTextObject& ticker, int count, float dt)
    {
        SGameTime time;
        time.fDeltaTime = dt;
        for (int i = 0; i < count; ++i)
            ticker.Process(time);
    }

    // The scissors and drawn batches recorded so far, as text; a batch shows its vertex count.
    // The batches' vertices go to the given list.
    static std::vector<std::string> Recorded(std::vector<STexturedVertex>* drawn = nullptr)
    {
        auto describeBatch = [drawn](const IRenderBatch* batch)
        {
            const auto* vertices = static_cast<const STexturedVertex*>(batch->m_pVertexData);
            if (drawn)
                drawn->insert(drawn->end(), vertices, vertices + batch->m_uVertexCount);
            return StringHelper::Format("draw %u", batch->m_uVertexCount);
        };
        std::vector<std::string> found = RecordedScissors(describeBatch);
        if (const IRenderBatch* open = CRenderManager::GetSingletonPtr()->GetOpenBatch())
        {
            if (open->m_uVertexCount > 0)
                found.push_back(describeBatch(open));
        }
        return found;
    }
};
} // namespace

TEST_F(TickerTextObjectTest, ATextThatFitsAndMayStandStillNeverMovesAndDrawsOnce)
{
    CTickerTextObject ticker(font, kShortText, 100.0f, 32.0f);
    ticker.m_bStaticWhenFits = true;
    ticker.m_uPauseMask = ETickerState::EndInWindow;
    Frames(ticker, 100, 0.125f);
    EXPECT_FLOAT_EQ(ticker.GetW(), 48.0f);
    EXPECT_EQ(ticker.GetOffset(), 0.0f);
    EXPECT_EQ(ticker.GetPauseTimer(), 0.0f);
    EXPECT_EQ(ticker.GetState(), ETickerState::StartAtLeftEdge);

    ticker.Draw(false);
    std::vector<STexturedVertex> drawn;
    EXPECT_EQ(Recorded(&drawn), (std::vector<std::string>{"draw 30"}));
    ASSERT_FALSE(drawn.empty());
    EXPECT_EQ(drawn[0].x, -25.0f);
}

TEST_F(TickerTextObjectTest, WithoutTheStaticFlagAFittingTextWrapsEveryWidthPlusGap)
{
    CTickerTextObject ticker(font, kShortText, 100.0f, 32.0f);
    // Four points a frame; the copies are 48 + 50 = 98 points apart.
    const struct
    {
        int frames;
        float offset;
    } cases[] = {{1, 4.0f}, {24, 96.0f}, {25, 2.0f}, {49, 98.0f}, {50, 4.0f}};
    int done = 0;
    for (const auto& c : cases)
    {
        Frames(ticker, c.frames - done, 0.125f);
        done = c.frames;
        EXPECT_EQ(ticker.GetOffset(), c.offset) << "after " << c.frames << " frames";
    }
}

TEST_F(TickerTextObjectTest, ThePauseMaskOfTheStartStateShowsTheTextFromItsBeginningForTwoSeconds)
{
    CTickerTextObject ticker(font, kLongText, 100.0f, 32.0f);
    ticker.m_uPauseMask = ETickerState::StartAtLeftEdge;
    ticker.RefreshVertices();
    ASSERT_FLOAT_EQ(ticker.GetW(), 200.0f);

    // Four points a frame. The end comes into the 100-point window at 100 (frame 25), the first
    // copy leaves at 200 (frame 50), the next copy is in view at once, and its start reaches the
    // left edge at 252 > 250 (frame 63). Then 2 s (16 frames) of hold at the beginning.
    std::vector<ETickerState::Enum> states{ticker.GetState()};
    std::vector<int> starts;
    std::vector<float> offsetsAfterStart;
    for (int frame = 1; frame <= 150; ++frame)
    {
        Frames(ticker, 1, 0.125f);
        if (ticker.GetState() != states.back())
        {
            states.push_back(ticker.GetState());
            if (ticker.GetState() == ETickerState::StartAtLeftEdge)
            {
                starts.push_back(frame);
                EXPECT_EQ(ticker.GetPauseTimer(), 2.0f);
            }
        }
        if (starts.size() == 1 && frame - starts[0] <= 17)
            offsetsAfterStart.push_back(ticker.GetOffset());
    }
    EXPECT_EQ(starts, (std::vector<int>{63, 63 + 16 + 63}));
    EXPECT_EQ(states, (std::vector<ETickerState::Enum>{
                          ETickerState::StartAtLeftEdge, ETickerState::EndInWindow, ETickerState::GapPassing,
                          ETickerState::NextCopyEntered, ETickerState::StartAtLeftEdge, ETickerState::EndInWindow,
                          ETickerState::GapPassing, ETickerState::NextCopyEntered, ETickerState::StartAtLeftEdge}));
    std::vector<float> held(17, 0.0f);
    held.push_back(4.0f);
    EXPECT_EQ(offsetsAfterStart, held);
}

TEST_F(TickerTextObjectTest, ATwoHundredPointTextWithTheDefaultGapCyclesIn250Over30Seconds)
{
    CTickerTextObject ticker(font, kLongText, 100.0f, 30.0f);
    const float dt = 1.0f / 60.0f;
    double now = 0.0;
    std::vector<double> starts;
    ETickerState::Enum last = ticker.GetState();
    while (starts.size() < 4 && now < 60.0)
    {
        Frames(ticker, 1, dt);
        now += dt;
        if (ticker.GetState() == ETickerState::StartAtLeftEdge && last != ETickerState::StartAtLeftEdge)
            starts.push_back(now);
        last = ticker.GetState();
    }
    ASSERT_EQ(starts.size(), 4u);
    EXPECT_NEAR(starts[0], 250.0 / 30.0, dt);
    for (size_t i = 1; i < starts.size(); ++i)
        EXPECT_NEAR(starts[i] - starts[i - 1], 250.0 / 30.0, dt + 1e-4) << i;
}

TEST_F(TickerTextObjectTest, EnteringAStatePausesOnlyWhenItsBitIsInTheMask)
{
    const struct
    {
        uint32_t mask;
        ETickerState::Enum state;
        float pause;
        float offset;
    } cases[] = {
        {0, ETickerState::EndInWindow, 0.0f, 40.0f},
        {ETickerState::EndInWindow, ETickerState::EndInWindow, 3.0f, 40.0f},
        {ETickerState::EndInWindow, ETickerState::GapPassing, 0.0f, 40.0f},
        {ETickerState::GapPassing | ETickerState::NextCopyEntered, ETickerState::NextCopyEntered, 3.0f, 40.0f},
        // Only the start state shows the text from its beginning again.
        {ETickerState::StartAtLeftEdge, ETickerState::StartAtLeftEdge, 3.0f, 0.0f},
        {ETickerState::EndInWindow, ETickerState::StartAtLeftEdge, 0.0f, 40.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(StringHelper::Format("mask %u state %u", c.mask, static_cast<unsigned>(c.state)));
        CTickerTextObject ticker(font, kLongText, 100.0f, 40.0f);
        ticker.m_fPauseDuration = 3.0f;
        Frames(ticker, 1, 1.0f);
        ASSERT_EQ(ticker.GetOffset(), 40.0f);
        ticker.m_uPauseMask = c.mask;
        ticker.ChangeState(c.state);
        EXPECT_EQ(ticker.GetState(), c.state);
        EXPECT_EQ(ticker.GetPauseTimer(), c.pause);
        EXPECT_EQ(ticker.GetOffset(), c.offset);
    }
}

TEST_F(TickerTextObjectTest, AStoppedTickerHoldsItsPlace)
{
    CTickerTextObject ticker(font, kLongText, 100.0f, 40.0f);
    Frames(ticker, 2, 0.5f);
    ticker.m_bRunning = false;
    Frames(ticker, 10, 0.5f);
    EXPECT_EQ(ticker.GetOffset(), 40.0f);
    ticker.m_bRunning = true;
    Frames(ticker, 1, 0.5f);
    EXPECT_EQ(ticker.GetOffset(), 60.0f);
}

TEST_F(TickerTextObjectTest, BothCopiesAreDrawnInsideAWindowThatStartsAtTheTextsLeftEdge)
{
    // "hello" is 48 wide in a 30-point window at (10, 20) under a parent at (100, 50); after 0.25 s
    // at 40 points a second it has moved 10 left. The glyph quads start 2 points before the
    // 48-point box for right alignment (the last letter's advance is wider than its glyph).
    const struct
    {
        SPRITE_ALIGNMENT x;
        SPRITE_ALIGNMENT y;
        const char* scissor;
        float firstX; // of the first copy, in the world
    } cases[] = {
        {SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_TOP, "begin 110 70 30 10", 100.0f + 0.0f + 0.0f},
        {SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE, "begin 95 65 30 10", 100.0f + 9.0f - 25.0f},
        {SPRITE_ALIGNMENT_RIGHT, SPRITE_ALIGNMENT_BOTTOM, "begin 80 60 30 10", 100.0f + 18.0f - 50.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.scissor);
        ResetRenderSingletons();
        CBasePositionableObject parent;
        parent.SetXY(100.0f, 50.0f);
        auto* ticker = new CTickerTextObject(font, kShortText, 30.0f, 40.0f);
        ticker->SetParent(&parent);
        ticker->SetXY(10.0f, 20.0f);
        ticker->SetAlignmentXY(c.x, c.y);
        Frames(*ticker, 1, 0.25f);
        ASSERT_EQ(ticker->GetOffset(), 10.0f);

        ticker->Draw(false);
        std::vector<STexturedVertex> drawn;
        EXPECT_EQ(Recorded(&drawn), (std::vector<std::string>{c.scissor, "draw 60", "end"}));
        ASSERT_EQ(drawn.size(), 60u);
        EXPECT_FLOAT_EQ(drawn[0].x, c.firstX);
        // The second copy follows one width and the gap behind.
        EXPECT_FLOAT_EQ(drawn[30].x, c.firstX + 48.0f + 50.0f);
        EXPECT_EQ(ticker->GetX(), 10.0f);
        parent.DeleteChildren();
    }
}
