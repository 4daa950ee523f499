// The progress bar: refused levels and foregrounds, and the clip and stretch of both forms.
#include "Game/Objects/UserInterface/ProgressBar.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Framework/NewFramework/Graphics/Objects/ScissorObject.h"
#include "tests/Support/CaptureLog.h"

namespace
{
class ProgressBarTest : public ::testing::Test
{
protected:
    void TearDown() override { CLogging::DestroySingleton(); }
};

// Owns the bar's subtree for the test.
struct SBarHolder
{
    explicit SBarHolder(eProgressBarDisplayForm form)
        : clipped(new CBasePositionableObject()), stretched(new CBasePositionableObject()),
          bar(CVec2(200.0f, 40.0f), nullptr, PROGRESS_BAR_CLIPPED, clipped, form)
    {
        bar.AddForeground(PROGRESS_BAR_STRETCHED, stretched);
    }
    ~SBarHolder() { bar.DeleteChildren(); }

    CBasePositionableObject* clipped;
    CBasePositionableObject* stretched;
    CProgressBar bar;
};
} // namespace

TEST_F(ProgressBarTest, AHorizontalBarWidensItsWindowAndStretchesFromTheLeftEdge)
{
    SBarHolder h(PROGRESS_BAR_HORIZONTAL);
    CScissorObject* clip = h.bar.GetClip();
    EXPECT_TRUE(clip->m_bRelative);
    EXPECT_EQ(h.clipped->GetParent(), clip);
    EXPECT_EQ(h.stretched->GetParent(), h.bar.GetAnchor());
    EXPECT_EQ(h.stretched->GetAlignmentX(), SPRITE_ALIGNMENT_LEFT);
    EXPECT_FLOAT_EQ(h.bar.GetAnchor()->GetX(), -100.0f);
    EXPECT_EQ(clip->m_vClipPosition, CVec2(-100.0f, -20.0f));
    EXPECT_EQ(clip->m_vClipSize, CVec2(0.0f, 40.0f));

    h.bar.SetProgress(0.25f);
    EXPECT_EQ(clip->m_vClipSize, CVec2(50.0f, 40.0f));
    EXPECT_EQ(clip->m_vClipPosition, CVec2(-100.0f, -20.0f));
    EXPECT_FLOAT_EQ(h.bar.GetAnchor()->GetScale().x, 0.25f);
    EXPECT_FLOAT_EQ(h.bar.GetAnchor()->GetScale().y, 1.0f);
}

TEST_F(ProgressBarTest, AVerticalBarRevealsAndStretchesUpFromTheBottomEdge)
{
    SBarHolder h(PROGRESS_BAR_VERTICAL);
    EXPECT_EQ(h.stretched->GetAlignmentY(), SPRITE_ALIGNMENT_BOTTOM);
    EXPECT_FLOAT_EQ(h.bar.GetAnchor()->GetY(), 20.0f);
    EXPECT_EQ(h.bar.GetClip()->m_vClipSize, CVec2(200.0f, 0.0f));

    h.bar.SetProgress(0.25f);
    // The lowest quarter: from y 10 down to the bottom edge at 20.
    EXPECT_EQ(h.bar.GetClip()->m_vClipPosition, CVec2(-100.0f, 10.0f));
    EXPECT_EQ(h.bar.GetClip()->m_vClipSize, CVec2(200.0f, 10.0f));
    EXPECT_FLOAT_EQ(h.bar.GetAnchor()->GetScale().y, 0.25f);
    EXPECT_FLOAT_EQ(h.bar.GetAnchor()->GetScale().x, 1.0f);
}

TEST_F(ProgressBarTest, LevelsOutsideZeroToOneAreRefusedAndUnchangedOnesNeedForce)
{
    SBarHolder h(PROGRESS_BAR_HORIZONTAL);
    h.bar.SetProgress(0.5f);
    for (float bad : {1.5f, -0.01f, std::numeric_limits<float>::quiet_NaN()})
    {
        CCaptureLog log;
        h.bar.SetProgress(bad);
        EXPECT_TRUE(log.HasLineContaining("CProgressBar::SetProgress() - _fProgress must be between 0 and 1"));
        EXPECT_FLOAT_EQ(h.bar.GetProgress(), 0.5f);
        EXPECT_EQ(h.bar.GetClip()->m_vClipSize, CVec2(100.0f, 40.0f));
    }

    // Unchanged: nothing is recomputed unless forced (the bar's size changed meanwhile).
    h.bar.SetWH(CVec2(100.0f, 40.0f));
    h.bar.SetProgress(0.5f);
    EXPECT_EQ(h.bar.GetClip()->m_vClipSize, CVec2(100.0f, 40.0f));
    h.bar.SetProgress(0.5f, true);
    EXPECT_EQ(h.bar.GetClip()->m_vClipSize, CVec2(50.0f, 40.0f));
}

TEST_F(ProgressBarTest, NullAndUnknownForegroundsAreRefused)
{
    SBarHolder h(PROGRESS_BAR_HORIZONTAL);
    const size_t clipChildren = h.bar.GetClip()->GetChildren().size();
    {
        CCaptureLog log;
        h.bar.AddForeground(PROGRESS_BAR_CLIPPED, nullptr);
        EXPECT_TRUE(log.HasLineContaining("CProgressBar::AddForeground() _pForeground was null"));
    }
    CBasePositionableObject stray;
    {
        CCaptureLog log;
        h.bar.AddForeground(static_cast<eProgressBarDisplayType>(2), &stray);
        EXPECT_TRUE(log.HasLineContaining("CProgressBar::AddForeground() _eDisplayType out of bounds"));
    }
    EXPECT_EQ(stray.GetParent(), nullptr);
    EXPECT_EQ(h.bar.GetClip()->GetChildren().size(), clipChildren);
}
