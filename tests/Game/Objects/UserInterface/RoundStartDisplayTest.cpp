// The round-start banner: its text under a round limit, its letters' distinct delays, and a new
// round cutting the banner still showing.
#include "Game/Objects/UserInterface/RoundStartDisplay.h"

#include <gtest/gtest.h>

#include <set>

#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Math/Random/GlobalRandom.h"
#include "tests/Game/Objects/UserInterface/HudWidgetWorld.h"

TEST(RoundStartDisplay, TheTextShowsTheLimitWhileItLiesAheadAndNothingTheRoundAfterIt)
{
    struct SCase
    {
        int limit;
        int round;
        const char* text;
    };
    const SCase cases[] = {
        {20, 1, "Round 1/20"}, {20, 19, "Round 19/20"}, {20, 20, "Round 20"}, {20, 21, ""}, {20, 22, "Round 22"},
        {-1, 0, ""},           {-1, 1, "Round 1"},      {-1, 7, "Round 7"},
    };
    CRoundStartDisplay banner(nullptr);
    for (const SCase& row : cases)
    {
        banner.SetRoundLimit(row.limit);
        EXPECT_EQ(banner.FormatRoundText(row.round), row.text) << row.limit << " " << row.round;
    }
}

TEST(RoundStartDisplay, LettersGrowAfterDistinctDelaysAndANewRoundCutsTheOldBanner)
{
    CHudWidgetWorld world;
    CGlobalRandom::Seed(7);
    CRoundStartDisplay banner(world.bag.get());
    banner.SetRoundLimit(20);
    world.rounds.SetCurrentRound(3);
    CRoundStartedEvent started(3);
    world.events->SendEvent(started);

    const auto letters = banner.GetLetters();
    ASSERT_FALSE(letters.empty()) << "the font lays the text out";
    for (const auto& [tween, letter] : letters)
        EXPECT_EQ(letter->GetScale(), CVec2(0.0f, 0.0f));

    // Each letter starts growing at its own multiple of 0.05 s.
    std::set<int> starts;
    const float step = CRoundStartDisplay::kLetterDelayStep;
    for (size_t frame = 0; frame < letters.size(); ++frame)
    {
        // Halfway between two delays.
        banner.Process(world.Step(frame == 0 ? step / 2.0f : step));
        for (size_t i = 0; i < letters.size(); ++i)
        {
            if (letters[i].second->GetScale().x > 0.0f && !starts.count(static_cast<int>(i)))
                starts.insert(static_cast<int>(i));
        }
        EXPECT_EQ(starts.size(), frame + 1) << "one letter more each step";
    }
    EXPECT_EQ(starts.size(), letters.size());

    // A new round replaces what is still showing.
    world.rounds.SetCurrentRound(4);
    CRoundStartedEvent next(4);
    world.events->SendEvent(next);
    EXPECT_EQ(banner.GetChildren().size(), 1u) << "only the new text";
    ASSERT_FALSE(banner.GetLetters().empty());
    for (const auto& [tween, letter] : banner.GetLetters())
        EXPECT_EQ(letter->GetScale(), CVec2(0.0f, 0.0f)) << "every letter starts again";

    // The banner is gone after 1.8 s and the longest delay.
    for (int frame = 0; frame < 40; ++frame)
        banner.Process(world.Step(0.1f));
    EXPECT_TRUE(banner.GetLetters().empty());
    CGlobalRandom::Reset();
}
