#include "Game/Managers/RoundManager.h"

#include <memory>

#include <gtest/gtest.h>

#include "Game/Events/QuibWaveNetworkEvents.h"
#include "Game/Events/QuibWaveQueueChanged.h"
#include "Game/Events/RoundSetEvent.h"
#include "Game/Events/RoundStartedEvent.h"
#include "Game/Factories/BattleCardDataList.h"
#include "Game/Factories/QuibSetFactory.h"
#include "Game/Factories/RoundFactory.h"
#include "Game/Objects/Quibs/QuibSpawnModifier.h"
#include "Game/Objects/Rounds/Round.h"
#include "Game/Objects/Waves/QuibWave.h"
#include "tests/Game/Objects/Waves/WaveSide.h"
#include "tests/Support/CaptureLog.h"
#include "tests/Support/EventRecorder.h"

namespace
{
class RoundManagerTest : public ::testing::Test
{
protected:
    RoundManagerTest()
    {
        started.Subscribe(&side.events);
        set.Subscribe(&side.events);
        queueChanged.Subscribe(&side.events);
    }

    // A round file whose rounds first ... last each hold one wave of the type, hinted with the
    // file's tag and the round.
    void WriteRounds(const std::string& name, const std::string& tag, int last, const std::string& quib)
    {
        nlohmann::json rounds = nlohmann::json::array();
        for (int round = 0; round <= last; ++round)
        {
            rounds.push_back({{"Round", round},
                              {"Hint", tag + std::to_string(round)},
                              {"Waves",
                               {{{"Quib", quib},
                                 {"IsCamo", false},
                                 {"IsRegen", false},
                                 {"Count", 2},
                                 {"StartTime", 1.0},
                                 {"Duration", 4.0}}}}});
        }
        side.world.Write("Assets/JSON/GameModeDefinitions/" + name, nlohmann::json{{"Rounds", rounds}});
    }

    void Step(float seconds = 0.5f)
    {
        side.time += seconds;
        side.rounds.Process(CWaveSide::Step(seconds));
    }

    static SQuibSetInfo Set(uint32_t quib, uint32_t quantity, float interval)
    {
        SQuibSetInfo info;
        info.Type = 8;
        info.QuibType = quib;
        info.Quantity = quantity;
        info.Interval = interval;
        return info;
    }

    CWaveSide side;
    CEventRecorder<CRoundStartedEvent> started;
    CEventRecorder<CRoundSetEvent> set;
    CEventRecorder<CQuibWaveQueueChanged> queueChanged;
};

TEST_F(RoundManagerTest, ANegativeRoundChangesNothing)
{
    WriteRounds("Rounds/A.rounds", "a", 9, "Red");
    side.rounds.AddRoundHierarchy("Rounds/A.rounds");
    side.rounds.StartRound(3);
    started.seen.clear();
    side.rounds.StartRound(-1);
    EXPECT_TRUE(started.seen.empty());
    EXPECT_EQ(side.rounds.GetCurrentRound(), 3);
    EXPECT_EQ(side.rounds.GetRoundHint(), "a3");
    EXPECT_EQ(side.roundFactory.m_CurrentRound, 3u);
}

TEST_F(RoundManagerTest, EachRoundComesFromTheFirstFileThatDefinesItElseFreeplay)
{
    CCaptureLog log;
    WriteRounds("Rounds/A.rounds", "a", 9, "Red");
    WriteRounds("Rounds/B.rounds", "b", 19, "Blue");
    side.rounds.AddRoundHierarchy("Rounds/A.rounds");
    side.rounds.AddRoundHierarchy("Rounds/B.rounds");
    side.rounds.AddRoundHierarchy("Rounds/A.rounds");
    EXPECT_EQ(side.rounds.GetRoundHierarchy().size(), 2u);

    side.rounds.StartRound(5);
    EXPECT_EQ(side.rounds.GetRoundHint(), "a5");
    side.rounds.StartRound(15);
    EXPECT_EQ(side.rounds.GetRoundHint(), "b15");
    side.rounds.StartNextRound();
    EXPECT_EQ(side.rounds.GetCurrentRound(), 16);
    EXPECT_EQ(side.rounds.GetRoundHint(), "b16");
    side.rounds.StartRound(25);
    ASSERT_NE(side.rounds.GetRound(), nullptr);
    EXPECT_EQ(side.rounds.GetRoundHint(), "");
    EXPECT_FALSE(side.rounds.GetRound()->GetWaves().empty());
}

TEST_F(RoundManagerTest, StartingARoundAnnouncesItsNumberAndDuration)
{
    WriteRounds("Rounds/A.rounds", "a", 9, "Blue");
    side.rounds.AddRoundHierarchy("Rounds/A.rounds");
    EXPECT_TRUE(side.rounds.HasRoundFinishedSpawning());
    EXPECT_FALSE(side.rounds.IsRoundActive());
    side.rounds.StartRound(2);
    ASSERT_EQ(started.seen.size(), 1u);
    EXPECT_EQ(started.seen[0].m_Round, 2);
    EXPECT_FLOAT_EQ(started.seen[0].m_Duration, 5.0f);
    EXPECT_TRUE(side.rounds.IsRoundActive());
    EXPECT_EQ(side.rounds.GetRoundRBE(), 4u); // two quibs of RBE 2
    EXPECT_FALSE(side.rounds.HasRoundFinishedSpawning());

    // The round's two quibs spawn at 3 and 5 s.
    while (side.time < 6.0)
        Step();
    EXPECT_EQ(side.SpawnTimes(), (std::vector<double>{3.0, 5.0}));
    EXPECT_TRUE(side.rounds.HasRoundFinishedSpawning());
}

TEST_F(RoundManagerTest, SettingTheRoundKeepsTheRoundAndAnnouncesTheNumber)
{
    WriteRounds("Rounds/A.rounds", "a", 9, "Red");
    side.rounds.AddRoundHierarchy("Rounds/A.rounds");
    side.rounds.StartRound(4);
    side.rounds.SetCurrentRound(1);
    ASSERT_EQ(set.seen.size(), 1u);
    EXPECT_EQ(set.seen[0].m_Round, 1);
    EXPECT_EQ(set.seen[0].m_Extra, 0);
    EXPECT_EQ(side.rounds.GetCurrentRound(), 1);
    EXPECT_EQ(side.rounds.GetRoundHint(), "a4");
    EXPECT_FLOAT_EQ(side.rounds.GetRoundDuration(), 5.0f);
    side.rounds.StartNextRound();
    EXPECT_EQ(side.rounds.GetRoundHint(), "a2");
}

TEST_F(RoundManagerTest, StartGameReadsTheRoundFilesAgain)
{
    WriteRounds("Rounds/A.rounds", "old", 9, "Red");
    side.rounds.AddRoundHierarchy("Rounds/A.rounds");
    side.rounds.StartRound(1);
    WriteRounds("Rounds/A.rounds", "new", 9, "Red");
    side.rounds.StartRound(1);
    EXPECT_EQ(side.rounds.GetRoundHint(), "old1");
    side.rounds.StartGame(true);
    side.rounds.StartRound(1);
    EXPECT_EQ(side.rounds.GetRoundHint(), "new1");
}

TEST_F(RoundManagerTest, AMatchStartReadsItsRoundFilesBeforeAnyRoundStarts)
{
    WriteRounds("Rounds/A.rounds", "a", 3, "Red");
    WriteRounds("Rounds/B.rounds", "b", 6, "Red");
    side.rounds.AddRoundHierarchy("Rounds/A.rounds");
    side.rounds.AddRoundHierarchy("Rounds/B.rounds");
    side.rounds.StartGame(true);
    // What the files say after the match started is not what its rounds are made of, for the
    // first file and for one only a later round reaches.
    WriteRounds("Rounds/A.rounds", "late-a", 3, "Red");
    WriteRounds("Rounds/B.rounds", "late-b", 6, "Red");

    side.rounds.StartRound(2);
    EXPECT_EQ(side.rounds.GetRoundHint(), "a2");
    side.rounds.StartRound(5);
    EXPECT_EQ(side.rounds.GetRoundHint(), "b5");
}

TEST_F(RoundManagerTest, AMatchStartFreesTheRetiredRoundListsThatNothingHolds)
{
    WriteRounds("Rounds/A.rounds", "a", 3, "Red");
    WriteRounds("Rounds/B.rounds", "b", 3, "Red");
    side.rounds.AddRoundHierarchy("Rounds/A.rounds");
    side.rounds.StartRound(1);
    const std::weak_ptr<std::vector<SRoundInfo>> unheld = side.roundFactory.GetInfoShared("Rounds/A.rounds");
    const std::shared_ptr<std::vector<SRoundInfo>> held = side.roundFactory.GetInfoShared("Rounds/B.rounds");
    ASSERT_FALSE(unheld.expired());
    ASSERT_NE(held, nullptr);

    // Every match start retires the lists; the ones only the retired list keeps go at once.
    for (int match = 0; match < 3; ++match)
    {
        side.rounds.StartGame(true);
        side.rounds.StartRound(1);
        EXPECT_EQ(side.rounds.GetRoundHint(), "a1") << match;
    }
    EXPECT_TRUE(unheld.expired());
    ASSERT_EQ(side.roundFactory.GetFactoryData()->m_Retired.size(), 1u);
    EXPECT_EQ(side.roundFactory.GetFactoryData()->m_Retired.front(), held);
    EXPECT_EQ(held->at(2).Hint, "b2");
}

TEST_F(RoundManagerTest, SentWavesSpawnOneAfterAnother)
{
    SQuibSetInfo reds = Set(QT_Red, 2, 1.0f);
    SQuibSetInfo blues = Set(QT_Blue, 2, 1.0f);
    side.rounds.SendQuibWave(1, &reds, false, false, false, false);
    side.rounds.SendQuibWave(2, &blues, false, false, false, false);
    EXPECT_EQ(queueChanged.seen.size(), 2u);
    while (side.time < 10.0)
        Step();
    ASSERT_EQ(side.spawns.size(), 4u);
    // Each wave starts an interval late and spawns one per interval: the second only starts once
    // the first is gone.
    EXPECT_EQ(side.SpawnTimes(), (std::vector<double>{2.0, 3.0, 5.0, 6.0}));
    EXPECT_EQ(side.spawns[0].type, static_cast<uint32_t>(QT_Red));
    EXPECT_EQ(side.spawns[2].type, static_cast<uint32_t>(QT_Blue));
    EXPECT_TRUE(side.spawns[0].sent);
    EXPECT_EQ(queueChanged.seen.size(), 4u);
    EXPECT_TRUE(side.rounds.GetSendQueue().empty());
    EXPECT_EQ(queueChanged.seen.back().m_pQueue, &side.rounds.GetSendQueue());
}

TEST_F(RoundManagerTest, TheSelfSendQueueRunsBesideTheSendQueue)
{
    SQuibSetInfo reds = Set(QT_Red, 1, 1.0f);
    side.rounds.SendQuibWave(1, &reds, false, false, false, false);
    side.rounds.SendQuibWave(1, &reds, true, true, false, true);
    ASSERT_EQ(side.rounds.GetSelfSendQueue().size(), 1u);
    EXPECT_TRUE(side.rounds.GetSelfSendQueue()[0]->GetInfo().IsSentToSelf);
    const size_t events = queueChanged.seen.size();
    while (side.time < 3.0)
        Step();
    ASSERT_EQ(side.spawns.size(), 2u);
    EXPECT_EQ(side.SpawnTimes(), (std::vector<double>{2.0, 2.0}));
    EXPECT_TRUE(side.spawns[1].camo);
    EXPECT_TRUE(side.spawns[1].regen);
    // Only the send queue's finish is announced.
    EXPECT_EQ(queueChanged.seen.size(), events + 1);
}

TEST_F(RoundManagerTest, TheSendQueueIsFullAtTheRulesLimit)
{
    SQuibSetInfo reds = Set(QT_Red, 1, 1.0f);
    for (unsigned id = 0; id < 4; ++id)
        side.rounds.SendQuibWave(id, &reds, false, false, false, false);
    for (unsigned id = 0; id < 3; ++id)
        side.rounds.SendQuibWave(id, &reds, false, false, false, true);
    EXPECT_FALSE(side.rounds.IsQuibSendQueueFull());
    side.rounds.SendQuibWave(9, &reds, false, false, false, false);
    EXPECT_TRUE(side.rounds.IsQuibSendQueueFull());
}

TEST_F(RoundManagerTest, RemovingAWaveTakesOnlyTheFirstOfItsIdAndAlwaysAnnounces)
{
    SQuibSetInfo reds = Set(QT_Red, 1, 1.0f);
    side.rounds.SendQuibWave(4, &reds, false, false, false, false);
    side.rounds.SendQuibWave(7, &reds, false, false, false, false);
    side.rounds.SendQuibWave(4, &reds, false, false, false, false);
    queueChanged.seen.clear();
    side.rounds.RemoveQuibWave(4, false);
    ASSERT_EQ(side.rounds.GetSendQueue().size(), 2u);
    EXPECT_EQ(side.rounds.GetSendQueue()[0]->GetId(), 7u);
    EXPECT_EQ(side.rounds.GetSendQueue()[1]->GetId(), 4u);
    side.rounds.RemoveQuibWave(99, false);
    EXPECT_EQ(side.rounds.GetSendQueue().size(), 2u);
    EXPECT_EQ(queueChanged.seen.size(), 2u);
}

TEST_F(RoundManagerTest, NothingAdvancesWhileTheGameIsOverOrSpawningIsOff)
{
    WriteRounds("Rounds/A.rounds", "a", 9, "Red");
    side.rounds.AddRoundHierarchy("Rounds/A.rounds");
    side.rounds.StartRound(0);
    SQuibSetInfo reds = Set(QT_Red, 1, 0.5f);
    side.rounds.SendQuibWave(1, &reds, false, false, false, false);
    side.profile.m_bGameOver = true;
    while (side.time < 10.0)
        Step();
    side.profile.m_bGameOver = false;
    side.rounds.SetSpawnQuibs(false);
    while (side.time < 20.0)
        Step();
    EXPECT_TRUE(side.spawns.empty());
    side.rounds.SetSpawnQuibs(true);
    Step(1.0f);
    EXPECT_EQ(side.spawns.size(), 1u);
}

TEST_F(RoundManagerTest, SpawnModifiersReachSentWavesByTheirAffectsFlags)
{
    SQuibSpawnModifier sentOnly;
    sentOnly.affects = SQuibSpawnModifier::kAffectsSent;
    sentOnly.intervalMultiplier = 0.5f;
    sentOnly.remainingTime = 3.0f;
    sentOnly.id = 11;
    side.quibs.AddQuibSpawnModifier(sentOnly);
    SQuibSpawnModifier naturalOnly = sentOnly;
    naturalOnly.affects = SQuibSpawnModifier::kAffectsNatural;
    naturalOnly.id = 12;
    side.quibs.AddQuibSpawnModifier(naturalOnly);

    SQuibSetInfo reds = Set(QT_Red, 3, 1.0f);
    side.rounds.SendQuibWave(1, &reds, false, false, false, false);
    const CQuibWave* wave = side.rounds.GetSendQueue().at(0).get();
    ASSERT_EQ(wave->GetModifiers().size(), 1u);
    EXPECT_EQ(wave->GetModifiers()[0], (SWaveModifier{0.5f, 3.0f, 11}));

    side.rounds.ApplyModifierToWaves(naturalOnly);
    EXPECT_EQ(wave->GetModifiers().size(), 1u);
    side.rounds.ApplyModifierToWaves(sentOnly);
    EXPECT_EQ(wave->GetModifiers().size(), 2u);
    side.rounds.RemoveModifier(11);
    EXPECT_EQ(wave->GetModifiers().size(), 1u);
}

TEST_F(RoundManagerTest, ACardSendsItsWaveAndACardWithoutOneSendsNothing)
{
    SBattleCardInfo plain;
    side.rounds.SendQuibWave(3, plain, false, false);
    EXPECT_TRUE(side.rounds.GetSendQueue().empty());
    EXPECT_TRUE(queueChanged.seen.empty());

    SBattleCardInfo card;
    card.m_sName = "Swarm";
    card.m_Send = SBattleCardSendInfo{QT_Blue, SBattleCardSendInfo::kFlagCamo, 3, 0.5f};
    side.rounds.SendQuibWave(3, card, false, false);
    ASSERT_EQ(side.rounds.GetSendQueue().size(), 1u);
    const CQuibWave* wave = side.rounds.GetSendQueue()[0].get();
    EXPECT_EQ(wave->GetCard(), &card);
    EXPECT_EQ(wave->GetInfo().Type, static_cast<uint32_t>(QT_Blue));
    EXPECT_TRUE(wave->GetInfo().IsCamo);
    EXPECT_FALSE(wave->GetInfo().IsRegen);
    EXPECT_FLOAT_EQ(wave->GetInfo().StartTime, 0.5f);
    EXPECT_FLOAT_EQ(wave->GetInfo().Duration, 1.5f);
    EXPECT_TRUE(wave->GetInfo().IsSent);
}

// Whether a round as a round start left it holds what a new round object built from the same
// definition holds.
void ExpectSameRound(const CRound& played, const CRound& fresh)
{
    EXPECT_EQ(played.m_Hint, fresh.m_Hint);
    EXPECT_EQ(played.GetRBE(), fresh.GetRBE());
    EXPECT_FLOAT_EQ(played.GetDuration(), fresh.GetDuration());
    ASSERT_EQ(played.GetWaves().size(), fresh.GetWaves().size());
    for (size_t i = 0; i < fresh.GetWaves().size(); ++i)
    {
        const CQuibWave& a = *played.GetWaves()[i];
        const CQuibWave& b = *fresh.GetWaves()[i];
        EXPECT_EQ(a.GetInfo(), b.GetInfo()) << "wave " << i;
        EXPECT_EQ(a.GetId(), b.GetId()) << "wave " << i;
        EXPECT_EQ(a.GetCard(), b.GetCard()) << "wave " << i;
        EXPECT_FLOAT_EQ(a.GetTimer(), b.GetTimer()) << "wave " << i;
        EXPECT_FLOAT_EQ(a.GetInterval(), b.GetInterval()) << "wave " << i;
        EXPECT_EQ(a.GetModifiers(), b.GetModifiers()) << "wave " << i;
    }
}

// The side's round object serves every round, from the idle waves the match's start made: a
// round half spawned, its waves slowed by a modifier, must leave nothing behind in the next
// round, defined or generated, with fewer waves or more.
TEST_F(RoundManagerTest, AReusedRoundStartsAsAFreshOne)
{
    CCaptureLog log;
    const auto wave = [](const char* quib, int count, double start, double duration)
    {
        return nlohmann::json{{"Quib", quib},   {"IsCamo", false},    {"IsRegen", false},
                              {"Count", count}, {"StartTime", start}, {"Duration", duration}};
    };
    const nlohmann::json rounds = nlohmann::json::array(
        {{{"Round", 0},
          {"Hint", "three waves"},
          {"Waves", {wave("Red", 4, 0.0, 2.0), wave("Blue", 3, 0.5, 3.0), wave("Red", 2, 1.0, 1.0)}}},
         {{"Round", 1}, {"Hint", ""}, {"Waves", {wave("Blue", 1, 2.0, 3.0)}}}});
    side.world.Write("Assets/JSON/GameModeDefinitions/Rounds/R.rounds", nlohmann::json{{"Rounds", rounds}});
    side.rounds.AddRoundHierarchy("Rounds/R.rounds");
    // The match's start makes the idle waves the first round restarts.
    side.rounds.StartGame(true);

    // Plays part of the round in play and slows its waves.
    const auto playPart = [this]
    {
        for (int i = 0; i < 3; ++i)
            Step();
        for (const std::unique_ptr<CQuibWave>& played : side.rounds.GetRound()->GetWaves())
            played->AddModifier({.intervalMultiplier = 0.5f, .timeLeft = 10.0f, .key = 7});
    };

    side.rounds.StartRound(0);
    ASSERT_NE(side.rounds.GetRound(), nullptr);
    playPart();
    side.rounds.StartRound(1);
    ASSERT_NE(side.rounds.GetRound(), nullptr);
    side.roundFactory.m_CurrentRound = 1;
    std::unique_ptr<CRound> fresh(side.roundFactory.Construct("Rounds/R.rounds"));
    ASSERT_NE(fresh, nullptr);
    ExpectSameRound(*side.rounds.GetRound(), *fresh);
    EXPECT_EQ(side.rounds.GetRoundRBE(), fresh->GetRBE());

    // On into freeplay, whose round 50 has four waves; both generators drawn from one state.
    playPart();
    side.roundFactory.Seed(1234);
    side.rounds.StartRound(50);
    side.roundFactory.Seed(1234);
    fresh.reset(side.roundFactory.ConstructFreeplayRound());
    ASSERT_EQ(fresh->GetWaves().size(), 4u);
    ExpectSameRound(*side.rounds.GetRound(), *fresh);
    EXPECT_FLOAT_EQ(side.rounds.GetRoundDuration(), fresh->GetDuration());
}

TEST_F(RoundManagerTest, ClearDropsTheRoundTheHierarchyAndTheQueues)
{
    WriteRounds("Rounds/A.rounds", "a", 9, "Red");
    side.rounds.AddRoundHierarchy("Rounds/A.rounds");
    side.rounds.StartRound(1);
    SQuibSetInfo reds = Set(QT_Red, 1, 1.0f);
    side.rounds.SendQuibWave(1, &reds, false, false, false, false);
    side.rounds.SendQuibWave(2, &reds, false, false, false, true);
    queueChanged.seen.clear();
    side.rounds.Clear();
    EXPECT_EQ(side.rounds.GetRound(), nullptr);
    EXPECT_FALSE(side.rounds.IsRoundActive());
    EXPECT_TRUE(side.rounds.GetRoundHierarchy().empty());
    EXPECT_TRUE(side.rounds.GetSendQueue().empty());
    EXPECT_TRUE(side.rounds.GetSelfSendQueue().empty());
    EXPECT_EQ(queueChanged.seen.size(), 1u);
    EXPECT_EQ(side.rounds.CalculateRBE(), 0u);
    EXPECT_EQ(side.rounds.CalculateDuration(), 0.0f);
}
} // namespace

namespace
{
// Records what a side tells its opponent; the recorder is process-wide, so it is put back.
class RoundManagerReportsTest : public RoundManagerTest
{
protected:
    RoundManagerReportsTest() { SetNetworkEventRecorder(&sent); }
    ~RoundManagerReportsTest() override { SetNetworkEventRecorder(nullptr); }

    template <class T> T Read(size_t index) const
    {
        T payload;
        CNetworkEventReader reader(sent.at(index).bytes.data(), sent.at(index).bytes.size());
        payload.Deserialise(reader);
        EXPECT_EQ(reader.GetRemaining(), 0u);
        return payload;
    }

    std::vector<SSentNetworkEvent> sent;
};

TEST_F(RoundManagerReportsTest, OnlyNotifiedSendsAndRemovalsAreReported)
{
    SQuibSetInfo reds = Set(QT_Red, 2, 1.0f);
    reds.Type = 32;
    side.rounds.SendQuibWave(5, &reds, true, false, false, false);
    side.rounds.SendQuibWave(6, &reds, false, true, true, false);
    side.rounds.SendQuibWave(7, &reds, false, false, false, true);
    side.rounds.RemoveQuibWave(5, false);
    side.rounds.RemoveQuibWave(6, true);

    SBattleCardInfo card;
    card.m_sName = "Swarm";
    card.m_Send = SBattleCardSendInfo{QT_Blue, 0, 1, 1.0f};
    side.rounds.SendQuibWave(8, card, true, false);
    side.rounds.SendQuibWave(9, card, false, false);

    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0].type, static_cast<uint32_t>(eNET_OpponentSentQuibWave));
    const auto wave = Read<SOpponentSentQuibWave>(0);
    EXPECT_EQ(wave.setType, 32u);
    EXPECT_EQ(wave.waveId, 6u);
    EXPECT_TRUE(wave.camo);
    EXPECT_FALSE(wave.regrow);
    EXPECT_EQ(sent[1].type, static_cast<uint32_t>(eNET_OpponentRemovedQuibWave));
    EXPECT_EQ(Read<SOpponentRemovedQuibWave>(1).waveId, 6u);
    EXPECT_EQ(sent[2].type, static_cast<uint32_t>(eNET_OpponentSentCardQuibWave));
    const auto cardWave = Read<SOpponentSentCardQuibWave>(2);
    EXPECT_EQ(cardWave.waveId, 8u);
    EXPECT_EQ(cardWave.cardName, "Swarm");
}
} // namespace
