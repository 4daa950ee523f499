// Rippling text: a wave of swelling letters on the shared transition table, repeated for ever.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Framework/NewFramework/BaseApplication/BasePointers.h"
#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/Math/Transitions/Transitions.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/UserInterface/RipplingTextObject.h"
#include "tests/Framework/NewFramework/Graphics/Objects/TextFontFixture.h"
#include "tests/Support/CaptureLog.h"

namespace
{
// An exact binary fraction, so the table's clock adds up without drift.
constexpr float kDt = 1.0f / 128.0f;
constexpr double kWave = 2.625; // grow + shrink + cycle - delay + hold with the defaults

class RipplingTextObjectTest : public TextFontFixture
{
protected:
    RipplingTextObjectTest()
    {
        IBasePointers base;
        base.m_pTransitions = &table;
        pointers = std::make_unique<CGameSystemPointers>(base);
    }

    // One frame: the shared table first, then the text, as the screen tree runs them.
    void Frame(CRipplingTextObject& text)
    {
        SGameTime time;
        time.fDeltaTime = kDt;
        table.ProcessTransitions(kDt);
        text.Process(time);
        now += kDt;
    }

    static std::vector<float> Scales(const CRipplingTextObject& text)
    {
        std::vector<float> scales;
        for (const CTextObject* letter : text.GetLetters())
        {
            EXPECT_EQ(letter->GetScale().x, letter->GetScale().y);
            scales.push_back(letter->GetScale().x);
        }
        return scales;
    }

    CTransitions table;
    std::unique_ptr<CGameSystemPointers> pointers;
    double now = 0.0;
};
} // namespace

TEST_F(RipplingTextObjectTest, EachLetterPeaksOneDelayAfterTheLastAndTheWaveRepeats)
{
    CRipplingTextObject text(pointers.get(), font, "hello");
    text.SetUpTransitions();
    ASSERT_EQ(text.GetLetters().size(), 5u);
    text.StartTransitions();

    // For each letter: when its scale peaked in the first wave, and how high; and when letter 0
    // starts to grow again.
    std::vector<double> peakTime(5, -1.0);
    std::vector<float> peak(5, 0.0f);
    std::vector<double> growthStarts;
    float lastFirst = 1.0f;
    while (now < 6.0)
    {
        Frame(text);
        const std::vector<float> scales = Scales(text);
        for (size_t i = 0; i < scales.size(); ++i)
        {
            EXPECT_GE(scales[i], 1.0f);
            EXPECT_LE(scales[i], 1.2f + 1e-5f);
            if (now < kWave && scales[i] > peak[i])
            {
                peak[i] = scales[i];
                peakTime[i] = now;
            }
        }
        if (lastFirst == 1.0f && scales[0] > 1.0f)
            growthStarts.push_back(now);
        lastFirst = scales[0];
    }

    for (size_t i = 0; i < 5; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_NEAR(peak[i], 1.2f, 0.015f);
        EXPECT_NEAR(peakTime[i], 0.1125 + 0.1 * static_cast<double>(i), kDt);
    }
    EXPECT_NEAR(peakTime[4] - peakTime[0], 0.4, kDt);
    // The table holds each tween's end for one step before it counts as ended.
    ASSERT_EQ(growthStarts.size(), 3u);
    EXPECT_NEAR(growthStarts[1] - growthStarts[0], kWave, kDt + 1e-6);
    EXPECT_NEAR(growthStarts[2] - growthStarts[1], kWave, kDt + 1e-6);
}

TEST_F(RipplingTextObjectTest, EveryTweenWaitsItsTurnSwellsShrinksAndWaitsForTheRest)
{
    CRipplingTextObject text(pointers.get(), font, "hel");
    text.SetTimeValues(1.0f, 0.25f, 0.2f, 0.125f, 0.375f);
    text.SetScaleValues(2.0f);
    text.SetUpTransitions();
    ASSERT_EQ(text.GetTweenIds().size(), 3u);
    for (size_t i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(i);
        const float start = 0.2f * static_cast<float>(i);
        const STransition* tween = table.GetTransition(text.GetTweenIds()[i]);
        ASSERT_NE(tween, nullptr);
        ASSERT_EQ(tween->cores.size(), 4u);
        const float expected[4][3] = {
            {1.0f, 1.0f, start}, {1.0f, 2.0f, 0.125f}, {2.0f, 1.0f, 0.375f}, {1.0f, 1.0f, 1.0f - start - 0.2f + 0.25f}};
        float length = 0.0f;
        for (size_t c = 0; c < 4; ++c)
        {
            EXPECT_EQ(tween->cores[c]->start, expected[c][0]) << c;
            EXPECT_EQ(tween->cores[c]->end, expected[c][1]) << c;
            EXPECT_FLOAT_EQ(tween->cores[c]->duration, expected[c][2]) << c;
            EXPECT_EQ(tween->cores[c]->easing, TRANSITION_LINEAR);
            EXPECT_EQ(tween->cores[c]->step, TRANSITION_STEP_TIME);
            length += tween->cores[c]->duration;
        }
        EXPECT_FLOAT_EQ(length, 1.55f);
        EXPECT_EQ(tween->group, 0);
        EXPECT_TRUE(tween->keepAfterEnd);
        EXPECT_TRUE(table.IsPaused(text.GetTweenIds()[i]));
    }

    text.SetDefaultValues();
    text.SetUpTransitions();
    ASSERT_EQ(table.GetNumTransitions(), 3);
    for (int32_t id : text.GetTweenIds())
    {
        float length = 0.0f;
        for (const auto& core : table.GetTransition(id)->cores)
            length += core->duration;
        EXPECT_FLOAT_EQ(length, 2.625f);
        EXPECT_EQ(table.GetTransition(id)->cores[1]->end, 1.2f);
    }
}

TEST_F(RipplingTextObjectTest, TheWaveMovesOnlyBetweenStartAndStop)
{
    CRipplingTextObject text(pointers.get(), font, "hello");
    text.SetUpTransitions();
    for (int frame = 0; frame < 20; ++frame)
        Frame(text);
    EXPECT_EQ(Scales(text), std::vector<float>(5, 1.0f));

    text.StartTransitions();
    // Into letter 0's swell.
    while (now < 0.2)
        Frame(text);
    const std::vector<float> held = Scales(text);
    ASSERT_GT(held[0], 1.0f);

    text.StopTransitions();
    for (int frame = 0; frame < 200; ++frame)
        Frame(text);
    EXPECT_EQ(Scales(text), held);

    text.StartTransitions();
    Frame(text);
    EXPECT_NE(Scales(text), held);
}

TEST_F(RipplingTextObjectTest, TweensLeaveTheSharedTableWhenRebuiltOrDestroyed)
{
    const int other = table.CreateTransition(0.0f, 1.0f, 1.0f, TRANSITION_LINEAR, 0, true);
    {
        CRipplingTextObject text(pointers.get(), CVec2(30.0f, 40.0f), font, "hello");
        EXPECT_EQ(text.GetXY(), CVec2(30.0f, 40.0f));
        text.SetUpTransitions();
        EXPECT_EQ(table.GetNumTransitions(), 6);
        text.SetText("he");
        text.SetUpTransitions();
        EXPECT_EQ(table.GetNumTransitions(), 3);
        EXPECT_EQ(text.GetLetters().size(), 2u);
    }
    EXPECT_EQ(table.GetNumTransitions(), 1);
    EXPECT_NE(table.GetTransition(other), nullptr);
}

TEST_F(RipplingTextObjectTest, ChangingTheTextWithoutRebuildingLeavesExtraLettersStill)
{
    CRipplingTextObject text(pointers.get(), font, "he");
    text.SetUpTransitions();
    text.StartTransitions();
    text.SetText("hello");
    text.RefreshVertices();
    ASSERT_EQ(text.GetLetters().size(), 5u);

    // Run well into the second letter's swell: the letters without a tween stay at rest.
    while (now < 0.25)
        Frame(text);
    const std::vector<float> scales = Scales(text);
    EXPECT_GT(scales[1], 1.0f);
    EXPECT_EQ(std::vector<float>(scales.begin() + 2, scales.end()), std::vector<float>(3, 1.0f));

    // Fewer letters than tweens: the extra tweens run idle.
    text.SetText("h");
    text.RefreshVertices();
    while (now < 3.0)
        Frame(text);
    EXPECT_EQ(text.GetLetters().size(), 1u);
    EXPECT_EQ(text.GetTweenIds().size(), 2u);
}

TEST_F(RipplingTextObjectTest, AWordLongerThanTheWaveRestartsWhenTheFirstLetterEnds)
{
    // 30 letters: from letter 26 on, a letter's turn comes after the first letter has ended.
    const std::string word = "abcdefghlorwabcdefghlorwabcdef";
    CRipplingTextObject text(pointers.get(), font, word);
    text.SetUpTransitions();
    ASSERT_EQ(text.GetLetters().size(), 30u);
    text.StartTransitions();

    std::vector<double> growthStarts;
    float lastFirst = 1.0f;
    float highestLate = 1.0f;
    while (now < 6.0)
    {
        Frame(text);
        const std::vector<float> scales = Scales(text);
        if (lastFirst == 1.0f && scales[0] > 1.0f)
            growthStarts.push_back(now);
        lastFirst = scales[0];
        for (size_t i = 27; i < scales.size(); ++i)
            highestLate = std::max(highestLate, scales[i]);
    }
    ASSERT_EQ(growthStarts.size(), 3u);
    EXPECT_NEAR(growthStarts[1] - growthStarts[0], kWave, kDt + 1e-6);
    EXPECT_EQ(highestLate, 1.0f);
}

TEST_F(RipplingTextObjectTest, ATextGivenLaterAfterTheBareConstructorRipplesToo)
{
    CCaptureLog log;
    CRipplingTextObject text(pointers.get());
    text.SetFont(font);
    text.SetText("ab");
    text.SetUpTransitions();
    EXPECT_EQ(text.GetTweenIds().size(), 2u);
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(RipplingTextObjectTest, WithoutASharedTableItLogsAndStaysStill)
{
    CCaptureLog log;
    IBasePointers base;
    CGameSystemPointers bare(base);
    CRipplingTextObject text(&bare, font, "hello");
    EXPECT_TRUE(log.HasLineEndingWith("Rippling text without a transition table: its letters will not move"));
    text.SetUpTransitions();
    text.StartTransitions();
    Frame(text);
    EXPECT_TRUE(text.GetTweenIds().empty());
    EXPECT_EQ(Scales(text), std::vector<float>(5, 1.0f));
}
