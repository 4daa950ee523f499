// The keyframe player: poses between keyframes, one-shot and looping plays driven by frame
// deltas, timed events at their frames, and a stage of length 0 that must not give NaN.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Events/Observer.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Framework/NewFramework/Graphics/Sprites/AnimationSystem.h"
#include "Framework/NewFramework/Graphics/Sprites/StageLoader.h"
#include "Framework/NewFramework/Graphics/Sprites/StageObject.h"

namespace
{
// What a compound sent, in order: "timed:<value>", "ended", "looped".
class CAnimationLog : public CObserver<CAnimationTimedEvent>,
                      public CObserver<CAnimationEndedEvent>,
                      public CObserver<CAnimationLoopedEvent>
{
public:
    explicit CAnimationLog(CEventManager* events)
    {
        CObserver<CAnimationTimedEvent>::Subscribe(events);
        CObserver<CAnimationEndedEvent>::Subscribe(events);
        CObserver<CAnimationLoopedEvent>::Subscribe(events);
    }
    void HandleEvent(CAnimationTimedEvent* event) override { lines.push_back("timed:" + event->sValue); }
    void HandleEvent(CAnimationEndedEvent* /*event*/) override { lines.push_back("ended"); }
    void HandleEvent(CAnimationLoopedEvent* /*event*/) override { lines.push_back("looped"); }
    int Count(const std::string& line) const { return static_cast<int>(std::count(lines.begin(), lines.end(), line)); }

    std::vector<std::string> lines;
};

// A definition of one actor whose timeline moves it from x = 0 at 0 s to x = 10 at 1 s, on a stage
// of the given length, with timed events at 0.5 s and 1.5 s.
std::unique_ptr<SCompoundSprite> MovingDefinition(float length)
{
    auto definition = std::make_unique<SCompoundSprite>();
    definition->name = "moving.json";
    definition->actors.push_back(new CSpriteObject());
    definition->pAnimation = new CAnimationSystem(static_cast<CCompoundSprite*>(nullptr));
    definition->pAnimation->SetLength(length);
    auto timeline = std::make_unique<tKeyframeVector>();
    for (const float x : {0.0f, 10.0f})
    {
        auto key = std::make_unique<SKeyframe>();
        key->time = x / 10.0f;
        key->id = static_cast<uint32_t>(timeline->size());
        key->pose.position = CVec2(x, 0.0f);
        key->pose.scale = CVec2(1.0f, 1.0f);
        key->pose.shown = true;
        key->changeFlags = KEYFRAME_CHANGE_POSITION;
        timeline->push_back(key.get());
        definition->keyframeStore.push_back(std::move(key));
    }
    definition->pAnimation->Add(0, timeline.get());
    definition->timelineStore.push_back(std::move(timeline));
    for (const auto& [time, value] : std::vector<std::pair<float, std::string>>{{0.5f, "half"}, {1.5f, "late"}})
    {
        auto event = std::make_unique<SAnimEvent>();
        event->key = "TimedEvent";
        event->string = value;
        definition->pAnimation->AddEvent(time, event.get());
        definition->eventStore.push_back(std::move(event));
    }
    return definition;
}

SGameTime AnimationFrame(float delta)
{
    SGameTime time;
    time.fDeltaTime = delta;
    return time;
}
} // namespace

TEST(AnimationSystemTest, PlayOnceMovesThePartFiresEventsAtTheirFramesAndEndsOnce)
{
    CEventManager events;
    CAnimationLog log(&events);
    auto definition = MovingDefinition(2.0f);
    CCompoundSprite sprite(CVec2(), definition.get(), &events);
    CAnimationSystem& animation = *sprite.GetAnimationSystem();
    CSprite* part = sprite.GetSpriteByIndex(0);
    ASSERT_NE(part, nullptr);

    animation.Play(true);
    sprite.Process(AnimationFrame(0.25f));
    EXPECT_NEAR(part->GetX(), 2.5f, 1e-4f);
    EXPECT_TRUE(log.lines.empty()) << "no event before 0.5 s";

    sprite.Process(AnimationFrame(0.25f)); // reaches 0.5 s: the event at exactly the new time fires
    EXPECT_EQ(log.lines, std::vector<std::string>{"timed:half"});
    sprite.Process(AnimationFrame(0.75f)); // 1.25 s: after the last keyframe its pose holds
    EXPECT_FLOAT_EQ(part->GetX(), 10.0f);
    sprite.Process(AnimationFrame(0.5f)); // 1.75 s
    EXPECT_EQ(log.Count("timed:late"), 1);

    sprite.Process(AnimationFrame(1.0f)); // past the stop time
    sprite.Process(AnimationFrame(1.0f)); // stopped: nothing more
    EXPECT_EQ(log.Count("ended"), 1);
    EXPECT_EQ(animation.GetPlayMode(), CAnimationSystem::PLAY_STOPPED);
    EXPECT_LT(animation.GetTime(), 2.0f) << "stops just short of the length, not wrapped to 0";
    EXPECT_GT(animation.GetTime(), 1.99f);
}

TEST(AnimationSystemTest, LoopingWrapsReportsEveryFrameAndPassesEventsOnTheWrappingFrame)
{
    CEventManager events;
    CAnimationLog log(&events);
    auto definition = MovingDefinition(2.0f);
    CCompoundSprite sprite(CVec2(), definition.get(), &events);
    CAnimationSystem& animation = *sprite.GetAnimationSystem();

    animation.SetTime(1.25f, false);
    animation.PlayLooping(false);
    sprite.Process(AnimationFrame(1.0f)); // 2.25 wraps to 0.25: the event at 1.5 passes silently
    EXPECT_NEAR(animation.GetTime(), 0.25f, 1e-5f);
    EXPECT_NEAR(sprite.GetSpriteByIndex(0)->GetX(), 2.5f, 1e-4f);
    sprite.Process(AnimationFrame(0.5f)); // 0.75: the event at 0.5 fires
    EXPECT_EQ(log.lines, (std::vector<std::string>{"looped", "looped", "timed:half"}));
}

TEST(AnimationSystemTest, SetTimeAtTheLengthKeepsItAndBeyondWraps)
{
    auto definition = MovingDefinition(2.0f);
    CCompoundSprite sprite(CVec2(), definition.get(), nullptr);
    CAnimationSystem& animation = *sprite.GetAnimationSystem();
    animation.SetTime(2.0f, false);
    EXPECT_FLOAT_EQ(animation.GetTime(), 2.0f);
    animation.SetTime(2.5f, false);
    EXPECT_FLOAT_EQ(animation.GetTime(), 0.5f);
    EXPECT_NEAR(sprite.GetSpriteByIndex(0)->GetX(), 5.0f, 1e-4f);
    animation.SetTime(-0.5f, false);
    EXPECT_FLOAT_EQ(animation.GetTime(), 1.5f);
}

TEST(AnimationSystemTest, ZeroLengthStageGivesNoNaNInAnyPlayMode)
{
    auto definition = MovingDefinition(0.0f);
    CCompoundSprite sprite(CVec2(), definition.get(), nullptr);
    CAnimationSystem& animation = *sprite.GetAnimationSystem();
    CSprite* part = sprite.GetSpriteByIndex(0);

    animation.PlayLooping(false);
    sprite.Process(AnimationFrame(0.3f));
    EXPECT_FALSE(std::isnan(animation.GetTime()));
    EXPECT_FALSE(std::isnan(part->GetX()));
    animation.PlayLoopingSegment(1.0f, 1.0f);
    sprite.Process(AnimationFrame(0.3f));
    EXPECT_FALSE(std::isnan(animation.GetTime()));
    animation.SetTime(0.7f, false);
    EXPECT_FALSE(std::isnan(animation.GetTime()));
    EXPECT_FALSE(std::isnan(part->GetX()));
}

TEST(AnimationSystemTest, SegmentLoopMapsAClockOutsideIntoTheSegment)
{
    auto definition = MovingDefinition(20.0f);
    CCompoundSprite sprite(CVec2(), definition.get(), nullptr);
    CAnimationSystem& animation = *sprite.GetAnimationSystem();
    animation.SetTime(0.05f, false);
    animation.PlayLoopingSegment(3.0f, 1.0f);
    sprite.Process(AnimationFrame(0.05f)); // 0.1 becomes 2.1
    EXPECT_NEAR(animation.GetTime(), 2.1f, 1e-5f);
}

TEST(AnimationSystemTest, DuplicateTimelineKeepsTheLongerList)
{
    SKeyframe a, b, c;
    tKeyframeVector shortList{&a};
    tKeyframeVector longList{&b, &c};
    CAnimationSystem animation(static_cast<CCompoundSprite*>(nullptr));
    animation.Add(3, &shortList);
    animation.Add(3, &longList);
    animation.Add(3, &shortList);
    EXPECT_EQ(animation.GetTimelines().at(3), &longList);
    EXPECT_EQ(animation.GetTimelineChangeFlags(9), 0xFFFFFFFFu);
}

// Every compound plays its own copy of the definition's animation, whose memory is recycled as
// compounds come and go: copies made into the memory of deleted ones keep their own clocks and
// timelines, and deleting one never disturbs another.
TEST(AnimationSystemTest, CompoundsOfOneDefinitionKeepTheirOwnAnimationAsOthersComeAndGo)
{
    CEventManager events;
    auto definition = MovingDefinition(2.0f);
    std::vector<std::unique_ptr<CCompoundSprite>> sprites;
    auto make = [&] { return std::make_unique<CCompoundSprite>(CVec2(), definition.get(), nullptr); };
    for (int i = 0; i < 8; ++i)
        sprites.push_back(make());
    for (size_t i = 0; i < sprites.size(); i += 2)
        sprites[i].reset();
    for (size_t i = 0; i < sprites.size(); i += 2)
        sprites[i] = make();
    // Each moved to its own time: sprite i to i / 10 s, where its part stands at x = i.
    for (size_t i = 0; i < sprites.size(); ++i)
    {
        sprites[i]->GetAnimationSystem()->Play(true);
        sprites[i]->Process(AnimationFrame(static_cast<float>(i) / 10.0f));
    }
    sprites[3].reset();
    for (size_t i = 0; i < sprites.size(); ++i)
    {
        if (sprites[i] == nullptr)
            continue;
        SCOPED_TRACE(i);
        const CAnimationSystem& animation = *sprites[i]->GetAnimationSystem();
        EXPECT_EQ(animation.GetTimelines().size(), 1u);
        EXPECT_NEAR(animation.GetTime(), static_cast<float>(i) / 10.0f, 1e-4f);
        EXPECT_NEAR(sprites[i]->GetSpriteByIndex(0)->GetX(), static_cast<float>(i), 1e-3f);
    }
    EXPECT_EQ(definition->pAnimation->GetTime(), CAnimationSystem(nullptr).GetTime()) << "the definition's own clock";
}

// Copies share the lists they were made with: filling either side after the copy leaves the
// other side as it was.
TEST(AnimationSystemTest, FillingAfterACopyChangesOnlyTheOneFilled)
{
    struct SCase
    {
        const char* name;
        bool fillCopy;
    };
    for (const SCase& row : {SCase{"the source filled", false}, SCase{"the copy filled", true}})
    {
        SCOPED_TRACE(row.name);
        SKeyframe first, second;
        tKeyframeVector firstList{&first};
        tKeyframeVector secondList{&second};
        SCustomVariable variable;
        variable.name = "late";
        CAnimationSystem source(static_cast<CCompoundSprite*>(nullptr));
        source.Add(1, &firstList);
        CAnimationSystem copy(&source, nullptr);
        CAnimationSystem& filled = row.fillCopy ? copy : source;
        const CAnimationSystem& other = row.fillCopy ? source : copy;
        filled.Add(2, &secondList);
        filled.AddVariable(&variable);
        EXPECT_EQ(filled.GetTimelines().size(), 2u);
        EXPECT_EQ(filled.GetCustomVariable("late"), &variable);
        ASSERT_EQ(other.GetTimelines().size(), 1u);
        EXPECT_EQ(other.GetTimelines().at(1), &firstList);
        EXPECT_EQ(other.GetCustomVariable("late"), nullptr);
    }
}

TEST(AnimationSystemTest, LerpInterpolatesColourBytesByTruncation)
{
    SObjectSnapshot a, b, out;
    a.shown = b.shown = true;
    a.colour = CRGBA(0, 0, 0, 255);
    b.colour = CRGBA(255, 255, 255, 255);
    SObjectSnapshot::Lerp(out, a, b, 0.5f);
    EXPECT_EQ(out.colour, CRGBA(127, 127, 127, 255));
}
