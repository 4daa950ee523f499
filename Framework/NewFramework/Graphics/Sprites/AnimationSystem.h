#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Framework/NewFramework/Graphics/Objects/BasePositionableObject.h"
#include "Framework/NewFramework/Math/Types/RGBA.h"
#include "Framework/NewFramework/Math/Types/Vec2.h"
#include "Framework/NewFramework/Utilities/RecyclingAllocator.h"

class CCompoundSprite;
class CSprite;

// One pose of a part as a keyframe gives it.
struct SObjectSnapshot
{
    // Interpolates a towards b; a hidden pose copies only its visibility.
    static void Lerp(SObjectSnapshot& out, const SObjectSnapshot& a, const SObjectSnapshot& b, float alpha);
    // Writes the pose into the part, as far as the change flags say it changes.
    static void Update(CSprite* part, const SObjectSnapshot& pose, uint8_t changeFlags);

    CVec2 position;
    CVec2 scale;
    float angle = 0.0f;
    SPRITE_ALIGNMENT alignmentX = SPRITE_ALIGNMENT_CENTRE;
    SPRITE_ALIGNMENT alignmentY = SPRITE_ALIGNMENT_CENTRE;
    CRGBA colour;
    bool shown = false;
};

// Change-flag bits of a timeline: what differs between any two neighbouring keyframes.
enum eKeyframeChange : uint8_t
{
    KEYFRAME_CHANGE_POSITION = 1,
    KEYFRAME_CHANGE_SCALE = 2,
    KEYFRAME_CHANGE_ANGLE = 4,
    KEYFRAME_CHANGE_ALIGNMENT = 8,
    KEYFRAME_CHANGE_COLOUR = 16,
    KEYFRAME_CHANGE_SHOWN = 32
};

struct SKeyframe
{
    virtual ~SKeyframe() = default;

    float time = 0.0f;
    uint32_t id = 0; // its position in its timeline
    SObjectSnapshot pose;
    uint8_t changeFlags = 0; // the same in every keyframe of one timeline
};

// Sorted by time, no two equal times, ids equal to positions.
using tKeyframeVector = std::vector<SKeyframe*>;

struct SPrevKeyframePos
{
    SKeyframe* prev = nullptr;
    SKeyframe* next = nullptr;
};

struct SAnimEvent
{
    std::string key;
    std::string string;
};

// A named value of a layout, by type: 1 float, 2 unsigned, 3 signed, 4 point, 5 unsigned list,
// 6 float list.
struct SCustomVariable
{
    std::string name;
    int32_t valueType = 0;
    float fValue = 0.0f;
    uint32_t uValue = 0;
    int32_t iValue = 0;
    CVec2 point;
    std::vector<uint32_t> uList;
    std::vector<float> fList;
};

// Plays the keyframe timelines of a compound sprite. The loader fills one as a template; every
// compound sprite plays its own copy, which shares the keyframe data (owned by the definition)
// and the template's lists of it. Main thread only.
class CAnimationSystem
{
public:
    enum ePlayMode : uint32_t
    {
        PLAY_STOPPED = 0,
        PLAY_TO_END = 1,
        PLAY_LOOPING = 2,
        PLAY_UNUSED = 3,
        PLAY_TO_STOP_TIME = 4,
        PLAY_REVERSE = 5,
        PLAY_SEGMENT = 6
    };

    // Timelines by id.
    using tTimelines = std::map<uint32_t, tKeyframeVector*, std::less<uint32_t>,
                                TRecyclingAllocator<std::pair<const uint32_t, tKeyframeVector*>>>;
    static void* operator new(std::size_t size) { return CRecyclingAllocator::Allocate(size); }
    static void operator delete(void* block, std::size_t size) noexcept { CRecyclingAllocator::Free(block, size); }

    explicit CAnimationSystem(CCompoundSprite* owner);
    // A copy of the source's clock and data, bound to another owner.
    CAnimationSystem(CAnimationSystem* source, CCompoundSprite* owner);
    CAnimationSystem(const CAnimationSystem&) = default;
    CAnimationSystem& operator=(const CAnimationSystem&) = delete;
    ~CAnimationSystem() = default;
    // Makes this clock what a copy of the source bound to its owner would be, in the lists it
    // holds: a kept compound's clock started again.
    void ResetLike(const CAnimationSystem& source);

    // --- Filling ---
    // On a duplicate id the longer list stays (the existing one on a tie); nothing is deleted.
    void Add(uint32_t id, tKeyframeVector* keyframes);
    // A second event at exactly the same time is ignored.
    void AddEvent(const float& time, SAnimEvent* event);
    void AddVariable(SCustomVariable* variable);

    // --- Playing ---
    void Play(bool fromStart);
    void PlayOnce(bool recurse);
    void PlayTill(float stopTime);
    void PlayLooping(bool recurse);
    void PlayChildrenOnce(bool recurse);
    void PlayChildrenLooping(bool recurse);
    void PlayOnceReverse(bool recurse, float speed);
    void PlayLoopingSegment(float a, float b);
    void Pause_r();
    void Unpause_r();
    void SetAnimationSpeed(float speed, bool recurse);
    // Wraps the time into [0, length) (the length itself stays) and poses the parts.
    void SetTime(const float& time, bool recurse);
    void Reset();
    static void AnimateLooping_r(CCompoundSprite* sprite);

    // --- Per frame ---
    void Process(float deltaTime);

    // --- Queries ---
    SCustomVariable* GetCustomVariable(const std::string& name) const;
    SKeyframe* GetFirstKeyframe() const;
    // 0xFFFFFFFF when no timeline has the id.
    uint32_t GetTimelineChangeFlags(uint32_t id) const;
    static SKeyframe* FindNextKeyframe(float time, const tKeyframeVector& list);
    static SKeyframe* FindPrevKeyframe(float time, const tKeyframeVector& list);
    static SKeyframe* FindNearestKeyframe(float time, float tolerance, const tKeyframeVector& list);

    float GetTime() const { return m_fTime; }
    float GetLength() const { return m_fLength; }
    void SetLength(float length) { m_fLength = length; }
    float GetSpeed() const { return m_fSpeed; }
    uint32_t GetPlayMode() const { return m_uPlayMode; }
    const tTimelines& GetTimelines() const { return m_pTracks->timelines; }

private:
    // What the loader fills. Every compound sprite copies its definition's animation, and quibs are
    // made and popped by the thousand in a match: the copies share one set of lists, and filling
    // a shared set gives the one filled its own first, so a copy never sees a later change.
    struct STracks
    {
        tTimelines timelines;                    // not owned
        std::map<float, SAnimEvent*> events;     // not owned
        std::vector<SCustomVariable*> variables; // not owned
    };
    STracks& OwnTracks();

    // Runs the operation on every part of the owner that is a compound sprite with an animation.
    template <class Operation> void ForEachAnimatedChild(Operation operation);
    void UpdateAllSprites();
    void UpdateSpriteLocation(CSprite* part, const tKeyframeVector& timeline, SPrevKeyframePos& cache);
    void FireEvents(float from, float to);

    float m_fLength = 20.0f;
    float m_fTime = 0.00001f;
    float m_fSpeed = 1.0f;
    float m_fLastUpdatedTime = -1.0f;
    std::shared_ptr<STracks> m_pTracks;
    // Entry k for the k-th timeline in key order.
    std::vector<SPrevKeyframePos, TRecyclingAllocator<SPrevKeyframePos>> m_keyframeCache;
    uint32_t m_uPlayMode = PLAY_STOPPED;
    float m_fStopTime = 0.0f;
    float m_fSegmentStart = 0.0f;
    float m_fSegmentEnd = 20.0f;
    CCompoundSprite* m_pOwner; // not owned
    SObjectSnapshot m_scratch;
};
