// The lines that join a bracket slot to the slot it advances to: where they lie, how fast a new
// colour grows along them, and how a result travels as a wave into the next round.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/Graphics/Objects/ColouredQuad.h"
#include "Framework/NewFramework/Graphics/Particles/ParticleEmitter.h"
#include "Game/Objects/UserInterface/Tournament/TournamentBracketPlayer.h"
#include "Game/Screens/Generic/Menu/Tournaments/TournamentScreen_LiveArea.h"
#include "tests/Game/Screens/Generic/Menu/Tournaments/TournamentScreenFixture.h"
#include "tests/Support/CaptureLog.h"

namespace
{
using Slot = CTournamentBracketPlayer;
using Tournament::EResult;

constexpr float kFrame = 0.02f;

// Two matchups of one round feeding the upper slot of a matchup of the next, laid out by hand: the
// feeding matchup's slots 20 apart round (fromX, 0), the next matchup round (0, 40).
class TournamentBracketLinesTest : public TournamentScreenFixture
{
protected:
    void Build(float fromX, float feedingHalfGap = 10.0f)
    {
        root = std::make_unique<CBasePositionableObject>();
        feeding = AddMatchup(fromX, 0.0f, feedingHalfGap, 0);
        next = AddMatchup(0.0f, 40.0f, 10.0f, 1);
        for (Slot* slot : feeding->players)
            slot->SetNextBracketPlayer(next->players[0]);
    }
    void TearDown() override
    {
        if (root)
            root->DeleteChildren();
        root.reset();
        TournamentScreenFixture::TearDown();
    }
    CPlayerMatchup* AddMatchup(float x, float y, float halfGap, int round)
    {
        auto* matchup = new CPlayerMatchup();
        matchup->SetXY(x, y);
        root->AddChild(matchup);
        for (int i = 0; i < 2; ++i)
        {
            auto* slot =
                new Slot(bag.get(), nullptr, nullptr, fonts->GetFont("vudadure_24_black_stroke"),
                         fonts->GetFont("vudadure_24"), "p" + std::to_string(i), false, round, 0, i, 1, Slot::STheme());
            slot->SetXY(0.0f, i == 0 ? -halfGap : halfGap);
            matchup->AddChild(slot);
            matchup->players[static_cast<size_t>(i)] = slot;
        }
        return matchup;
    }
    // One frame of every slot, earlier rounds first as the scene tree runs them.
    void Frame(float seconds = kFrame)
    {
        SGameTime time;
        time.fDeltaTime = seconds;
        for (CPlayerMatchup* matchup : {feeding, next})
        {
            for (Slot* slot : matchup->players)
                slot->Process(time);
        }
        elapsed += seconds;
    }
    // Runs frames until the condition holds; answers the time it took, or a negative one.
    template <class Condition> float Until(Condition condition, float limit = 3.0f)
    {
        const float start = elapsed;
        while (!condition())
        {
            if (elapsed - start > limit)
                return -1.0f;
            Frame();
        }
        return elapsed - start;
    }
    static CRGBA Colour(const CColouredQuad* quad)
    {
        return const_cast<CColouredQuad*>(quad)->GetCornerColour(COLOURED_CORNER_TOP_LEFT);
    }
    const Slot::CLineInfo& Line(const Slot* slot, int line) { return slot->GetLineInfo(line); }

    std::unique_ptr<CBasePositionableObject> root;
    CPlayerMatchup* feeding = nullptr;
    CPlayerMatchup* next = nullptr;
    float elapsed = 0.0f;
    const Slot::STheme theme{};
};

TEST_F(TournamentBracketLinesTest, LinesRunFromTheSlotsEdgeHalfWayThenToTheNextSlotsHeightEitherWay)
{
    const struct
    {
        float fromX;
        float outgoingX, outgoingW;
        SPRITE_ALIGNMENT joiningAlignment;
        float joiningX;
        float incomingX, incomingW;
    } rows[] = {
        // Rightward: out from the right edge, the next slot's way in from its left edge.
        {-100.0f, 25.0f, 25.0f, SPRITE_ALIGNMENT_RIGHT, 50.0f, -52.0f, 27.0f},
        // Leftward: out from the left edge with a negative width, in from the next slot's right edge.
        {100.0f, -25.0f, -25.0f, SPRITE_ALIGNMENT_LEFT, -50.0f, 52.0f, -27.0f},
    };
    for (const auto& row : rows)
    {
        Build(row.fromX);
        const Slot* upper = feeding->players[0];
        const CColouredQuad* outgoing = Line(upper, Slot::kOutgoingLine).line;
        const CColouredQuad* joining = Line(upper, Slot::kJoiningLine).line;
        const CColouredQuad* incoming = Line(next->players[0], Slot::kIncomingLine).line;
        EXPECT_TRUE(outgoing->m_bVisible && joining->m_bVisible && incoming->m_bVisible) << row.fromX;
        EXPECT_NEAR(outgoing->GetX(), row.outgoingX, 0.01f) << row.fromX;
        EXPECT_NEAR(outgoing->GetW(), row.outgoingW, 0.01f) << row.fromX;
        EXPECT_NEAR(outgoing->GetH(), 2.0f, 0.01f);
        EXPECT_EQ(joining->GetAlignmentX(), row.joiningAlignment) << row.fromX;
        EXPECT_EQ(joining->GetAlignmentY(), SPRITE_ALIGNMENT_TOP);
        EXPECT_NEAR(joining->GetX(), row.joiningX, 0.01f) << row.fromX;
        EXPECT_NEAR(joining->GetH(), 40.0f, 0.01f) << "from y -10 down to the next slot at 30";
        EXPECT_NEAR(incoming->GetX(), row.incomingX, 0.01f) << row.fromX;
        EXPECT_NEAR(incoming->GetW(), row.incomingW, 0.01f) << row.fromX;
        // The next slot knows both slots that feed it; the first round's way in and the final's
        // way on are never shown.
        EXPECT_EQ(next->players[0]->GetPrevBracketPlayer(0), feeding->players[0]);
        EXPECT_EQ(next->players[0]->GetPrevBracketPlayer(1), feeding->players[1]);
        EXPECT_FALSE(Line(upper, Slot::kIncomingLine).line->m_bVisible);
        EXPECT_FALSE(Line(next->players[0], Slot::kOutgoingLine).line->m_bVisible);
        EXPECT_FALSE(Line(next->players[0], Slot::kJoiningLine).line->m_bVisible);
        // Each new line lies exactly over its line.
        for (int line = Slot::kIncomingLine; line <= Slot::kJoiningLine; ++line)
        {
            const Slot::CLineInfo& info = Line(upper, line);
            EXPECT_EQ(info.newLine->GetX(), info.line->GetX()) << line;
            EXPECT_EQ(info.newLine->GetW(), info.line->GetW()) << line;
            EXPECT_EQ(info.newLine->GetAlignmentX(), info.line->GetAlignmentX()) << line;
        }
        root->DeleteChildren();
    }
}

// The winner's lines grow at 60 units a second: 25 out (0.417 s), then half the matchup's gap of
// 20 (0.167 s); the next slot waits for them and a tenth of a second more, then its own way in
// of 27 grows (0.45 s), and only then does it take its new state.
TEST_F(TournamentBracketLinesTest, AResultTravelsOutAlongTheWinnersLinesThenIntoTheNextSlot)
{
    Build(-100.0f);
    Slot* winner = feeding->players[0];
    Slot* loser = feeding->players[1];
    Slot* target = next->players[0];
    winner->SetState(Slot::Filled, true, false);
    loser->SetState(Slot::Filled, true, false);
    target->SetState(Slot::Waiting, true, true);
    ASSERT_FALSE(target->GetIsAnimating_r());

    winner->SetState(Slot::Won, false, false);
    ASSERT_EQ(winner->GetState(), Slot::Won);
    const Slot::CLineInfo& outgoing = Line(winner, Slot::kOutgoingLine);
    EXPECT_TRUE(winner->GetLinesAnimating());
    EXPECT_TRUE(target->GetIsAnimating_r()) << "the page waits while anything upstream grows";
    EXPECT_EQ(Colour(outgoing.newLine), theme.playerLineColour) << "the new colour grows over the old";
    EXPECT_EQ(Colour(outgoing.line), theme.idleLineColour);
    // The page meanwhile hands the next slot its player: it waits.
    target->SetState(Slot::Filled, false, false);
    EXPECT_EQ(target->GetState(), Slot::Waiting);
    EXPECT_EQ(target->GetPendingState(), Slot::Filled);

    Frame();
    EXPECT_NEAR(outgoing.newLine->GetScale().x, kFrame * 60.0f / 25.0f, 0.02f) << "60 units a second";
    Frame();
    EXPECT_TRUE(outgoing.newLine->m_bVisible) << "the new line shows while it grows";
    const float outgoingEnds = Until([&] { return !winner->GetLinesAnimating(); });
    EXPECT_NEAR(outgoingEnds + kFrame, 25.0f / 60.0f + 10.0f / 60.0f, 2.0f * kFrame);
    EXPECT_EQ(Colour(outgoing.line), theme.playerLineColour) << "the line takes the new colour";
    EXPECT_EQ(Colour(Line(winner, Slot::kJoiningLine).line), theme.playerLineColour);
    EXPECT_FALSE(outgoing.newLine->m_bVisible);
    EXPECT_EQ(target->GetState(), Slot::Waiting);

    // A tenth of a second of settling, then the way in grows.
    const float settles = Until([&] { return target->GetIsAnimatingIn(); });
    EXPECT_NEAR(settles, 0.1f, 2.0f * kFrame);
    EXPECT_EQ(target->GetState(), Slot::Waiting) << "not before its own way in has grown";
    EXPECT_EQ(target->GetPrevLineState(), Slot::Filled);
    const float arrives = Until([&] { return target->GetState() == Slot::Filled; });
    EXPECT_NEAR(arrives, 27.0f / 60.0f, 2.0f * kFrame);
    EXPECT_EQ(Colour(Line(target, Slot::kIncomingLine).line), theme.playerLineColour);
    EXPECT_TRUE(target->GetNameText()->m_bVisible);
    Frame();
    EXPECT_FALSE(target->GetIsAnimating_r());
}

TEST_F(TournamentBracketLinesTest, AMatchupsSlotsAtOneHeightGrowTheJoiningLineInNoTime)
{
    Build(-100.0f, 0.0f);
    Slot* winner = feeding->players[0];
    winner->SetState(Slot::Won, false, false);
    const float took = Until([&] { return !winner->GetLinesAnimating(); });
    EXPECT_NEAR(took + kFrame, 25.0f / 60.0f, 3.0f * kFrame) << "the outgoing line's time alone";
    EXPECT_EQ(Colour(Line(winner, Slot::kJoiningLine).line), theme.playerLineColour);
}

TEST_F(TournamentBracketLinesTest, AnImmediateChangeColoursEveryLineAtOnceAndTravelsNowhere)
{
    Build(100.0f);
    Slot* winner = feeding->players[0];
    Slot* loser = feeding->players[1];
    Slot* target = next->players[0];
    winner->SetState(Slot::Won, true, false);
    loser->SetState(Slot::Lost, true, false);
    target->SetState(Slot::Filled, true, false);
    EXPECT_FALSE(target->GetIsAnimating_r());
    EXPECT_EQ(target->GetState(), Slot::Filled);
    EXPECT_EQ(Colour(Line(winner, Slot::kOutgoingLine).line), theme.playerLineColour);
    EXPECT_EQ(Colour(Line(winner, Slot::kJoiningLine).line), theme.playerLineColour);
    EXPECT_EQ(Colour(Line(loser, Slot::kOutgoingLine).line), theme.closedLineColour);
    EXPECT_EQ(Colour(Line(target, Slot::kIncomingLine).line), theme.playerLineColour);
    EXPECT_EQ(loser->GetSaturation(), 0.0f);
    EXPECT_FALSE(Line(winner, Slot::kOutgoingLine).newLine->m_bVisible);
}

TEST_F(TournamentBracketLinesTest, ALineAlreadyInItsColourOrNotShownNeverGrows)
{
    Build(-100.0f);
    Slot* upper = feeding->players[0];
    Slot* final = next->players[0];
    // Filled keeps the idle colour on the way on: nothing to grow; the first round has no way in.
    upper->SetState(Slot::Filled, false, false);
    EXPECT_FALSE(upper->GetLinesAnimating());
    // The final's slot has no way on to grow.
    final->SetState(Slot::Filled, true, false);
    final->SetState(Slot::Won, false, false);
    EXPECT_FALSE(final->GetLinesAnimating());
    EXPECT_EQ(final->GetState(), Slot::Won);
}

TEST_F(TournamentBracketLinesTest, AStateSetWhileThePreviousRoundGrowsWaitsAndAPageUpdateCannotSkipIt)
{
    Build(-100.0f);
    Slot* winner = feeding->players[0];
    Slot* target = next->players[0];
    winner->SetState(Slot::Won, false, false);
    target->SetState(Slot::Filled, false, false);
    // The final's slot reports the growth upstream, so the page hands out nothing new meanwhile.
    EXPECT_TRUE(target->GetIsAnimating_r());
    EXPECT_FALSE(feeding->players[1]->GetIsAnimating_r());
    EXPECT_TRUE(target->GetIsAncestorAnimating());
    EXPECT_GT(Until([&] { return target->GetState() == Slot::Filled; }), 0.5f);
}

TEST_F(TournamentBracketLinesTest, AValueOutsideTheStatesIsLoggedOnTheWayInAndChangesNothing)
{
    Build(-100.0f);
    Slot* target = next->players[0];
    target->SetState(Slot::Filled, true, false);
    CCaptureLog log;
    target->SetStateForPrevLine(9, false);
    EXPECT_TRUE(log.HasLineContaining("Unhandled player state '9'"));
    EXPECT_EQ(target->GetPrevLineState(), Slot::Filled);
    EXPECT_EQ(target->GetPendingState(), Slot::Filled);
    EXPECT_FALSE(target->GetIsAnimatingIn());
}

TEST_F(TournamentBracketLinesTest, LineInfoIsFoundByQuadOrGroupAndAForeignQuadAsserts)
{
    Build(-100.0f);
    const Slot* upper = feeding->players[0];
    const Slot::CLineInfo& joining = Line(upper, Slot::kJoiningLine);
    EXPECT_EQ(upper->GetLineInfo(joining.newLine).line, joining.line);
    EXPECT_EQ(upper->GetLineInfoByTransitionGroup(joining.transitionGroup).newLine, joining.newLine);
    EXPECT_EQ(upper->GetLineInfoByTransitionGroup(-5).line, nullptr);
    CColouredQuad stranger(CVec2(0.0f, 0.0f), CVec2(1.0f, 1.0f));
    CCaptureLog log;
    const Slot::CLineInfo none = upper->GetLineInfo(&stranger);
    EXPECT_EQ(none.line, nullptr);
    EXPECT_EQ(none.newLine, nullptr);
    EXPECT_EQ(none.transitionGroup, -1);
    EXPECT_TRUE(log.HasLineContaining("Could not find line info for line ptr"));
}

// On the page: a first-round win sends sparks along the winner's lines toward the next round, and
// the final's slot holds the page's updates back until the change has arrived.
TEST_F(TournamentBracketLinesTest, OnThePageSparksRideTheWinnersLineAndTheFinalWaitsForThem)
{
    Tournament::STournamentData record = Bracket(4);
    CTournamentScreen* screen = OpenOn(record);
    auto* page = dynamic_cast<CTournamentScreen_LiveArea*>(screen->GetCurrentSubScreen());
    ASSERT_NE(page, nullptr);
    Run(1.0f);
    ASSERT_EQ(page->GetMatchups().size(), 2u);
    Slot* winner = page->GetMatchups()[0][0]->players[0];
    Slot* final = page->GetMatchups()[1][0]->players[0];
    ASSERT_EQ(winner->GetNextBracketPlayer(), final);
    ASSERT_NE(winner->GetSparkEmitter(), nullptr);
    EXPECT_FALSE(winner->GetSparkEmitter()->m_bEmitting);

    record.bracket.rounds[0].matchups[0].maps[0].result = {EResult::TR_WIN, EResult::TR_LOSS};
    record.bracket.rounds[0].matchups[0].maps[0].matchId = "M1";
    record.bracket.rounds[1].matchups[0].players[0] = "p0";
    Update(record);
    Tick(0.05f); // the page hands out the states
    ASSERT_EQ(winner->GetState(), Slot::Won);
    for (int i = 0; i < 3 && !winner->GetSparkEmitter()->m_bEmitting; ++i)
        Tick(0.05f); // the slots grow their lines
    EXPECT_TRUE(final->GetIsAnimating_r());
    EXPECT_NE(final->GetState(), Slot::Filled) << "the final's slot waits for the wave";
    EXPECT_TRUE(winner->GetSparkEmitter()->m_bEmitting);
    // The winner stands on the left: its sparks run right, toward the centre.
    const float first = winner->GetSparkPosition().x;
    Tick(0.1f);
    EXPECT_TRUE(winner->GetSparkEmitter()->m_bEmitting);
    EXPECT_GT(winner->GetSparkPosition().x, first + 3.0f);
    EXPECT_EQ(winner->GetSparkEmitter()->m_colour, theme.playerLineColour);
    for (int i = 0; i < 60 && final->GetState() != Slot::Filled; ++i)
        Tick(0.05f);
    EXPECT_EQ(final->GetState(), Slot::Filled);
    Run(0.5f);
    EXPECT_FALSE(winner->GetSparkEmitter()->m_bEmitting) << "sparks only while a line grows";
    EXPECT_FALSE(final->GetIsAnimating_r());
    menu->Unload(screen);
    Run(0.2f);
}
} // namespace

TEST_F(TournamentBracketLinesTest, APlayedResultTheSlotsShowIsLoggedOnceForEachSide)
{
    Build(-100.0f);
    Tournament::SMatchupData matchup;
    matchup.players = {"ann", "bob"};
    matchup.maps.resize(1);
    matchup.maps[0].matchId = "M1";
    matchup.maps[0].state = Tournament::EMatchupState::TMS_Resolved;
    for (Slot* slot : feeding->players)
        slot->SetStateFromMatch(matchup, true);

    CCaptureLog log;
    matchup.maps[0].result = {EResult::TR_WIN, EResult::TR_LOSS};
    for (Slot* slot : feeding->players)
        slot->SetStateFromMatch(matchup, true);
    EXPECT_EQ(feeding->players[0]->GetState(), Slot::Won);
    EXPECT_EQ(feeding->players[1]->GetState(), Slot::Lost);
    EXPECT_TRUE(log.HasLineContaining("Tournament bracket: ann won the matchup"));
    EXPECT_TRUE(log.HasLineContaining("Tournament bracket: bob lost the matchup"));

    // The page's later refreshes show the same: nothing more is logged.
    const size_t logged = log.lines.size();
    for (Slot* slot : feeding->players)
        slot->SetStateFromMatch(matchup, true);
    EXPECT_EQ(log.lines.size(), logged);

    // A bye is no played result.
    root->DeleteChildren();
    Build(-100.0f);
    CCaptureLog byes;
    matchup.maps[0].matchId.clear();
    matchup.maps[0].result = {EResult::TR_BYE, EResult::TR_FORFEIT};
    for (Slot* slot : feeding->players)
        slot->SetStateFromMatch(matchup, true);
    EXPECT_FALSE(byes.HasLineContaining("Tournament bracket:"));
}
