#include "Framework/NewFramework/Graphics/Sprites/AnimationSystem.h"

#include <cmath>
#include <limits>

#include "Framework/NewFramework/BaseApplication/LegacyFeatures.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"

namespace
{
constexpr float kEpsilon = std::numeric_limits<float>::epsilon();
constexpr float kReverseMargin = 0.005f;

// t wrapped into [start, start + length); a length that is not positive pins the clock to start,
// since the wrap would divide by zero.
float Wrap(float t, float start, float length)
{
    if (!(length > 0.0f) || !std::isfinite(t))
        return start;
    return t - std::floor((t - start) / length) * length;
}

unsigned char LerpByte(unsigned char a, unsigned char b, float alpha)
{
    return static_cast<unsigned char>(static_cast<int>(static_cast<float>(a) + (static_cast<float>(b) - a) * alpha));
}
} // namespace

// --- Poses ---

void SObjectSnapshot::Lerp(SObjectSnapshot& out, const SObjectSnapshot& a, const SObjectSnapshot& b, float alpha)
{
    out.shown = a.shown;
    if (!a.shown)
        return;
    out.position = CVec2(a.position.x + (b.position.x - a.position.x) * alpha,
                         a.position.y + (b.position.y - a.position.y) * alpha);
    out.scale = CVec2(a.scale.x + (b.scale.x - a.scale.x) * alpha, a.scale.y + (b.scale.y - a.scale.y) * alpha);
    out.angle = a.angle + (b.angle - a.angle) * alpha;
    if (a.colour == b.colour)
        out.colour = a.colour;
    else
        out.colour = CRGBA(LerpByte(a.colour.R(), b.colour.R(), alpha), LerpByte(a.colour.G(), b.colour.G(), alpha),
                           LerpByte(a.colour.B(), b.colour.B(), alpha), LerpByte(a.colour.A(), b.colour.A(), alpha));
    out.alignmentX = a.alignmentX;
    out.alignmentY = a.alignmentY;
}

void SObjectSnapshot::Update(CSprite* part, const SObjectSnapshot& pose, uint8_t changeFlags)
{
    part->m_bVisible = pose.shown;
    if (changeFlags == 0 || !pose.shown)
        return;
    part->SetXY(pose.position);
    part->SetAngle(pose.angle);
    part->SetScale(pose.scale);
    if (changeFlags & KEYFRAME_CHANGE_ALIGNMENT)
        part->SetAlignmentXY(pose.alignmentX, pose.alignmentY);
    if (changeFlags & KEYFRAME_CHANGE_COLOUR)
        part->SetColour(pose.colour, SPRITE_CORNER_ALL);
}

// --- Construction and filling ---

CAnimationSystem::CAnimationSystem(CCompoundSprite* owner) : m_pTracks(std::make_shared<STracks>()), m_pOwner(owner) {}

CAnimationSystem::CAnimationSystem(CAnimationSystem* source, CCompoundSprite* owner) : CAnimationSystem(*source)
{
    m_pOwner = owner;
}

void CAnimationSystem::ResetLike(const CAnimationSystem& source)
{
    m_fLength = source.m_fLength;
    m_fTime = source.m_fTime;
    m_fSpeed = source.m_fSpeed;
    m_fLastUpdatedTime = source.m_fLastUpdatedTime;
    if (m_pTracks != source.m_pTracks)
        m_pTracks = source.m_pTracks;
    m_keyframeCache.assign(source.m_keyframeCache.begin(), source.m_keyframeCache.end());
    m_uPlayMode = source.m_uPlayMode;
    m_fStopTime = source.m_fStopTime;
    m_fSegmentStart = source.m_fSegmentStart;
    m_fSegmentEnd = source.m_fSegmentEnd;
    m_scratch = source.m_scratch;
}

CAnimationSystem::STracks& CAnimationSystem::OwnTracks()
{
    if (m_pTracks.use_count() > 1)
        m_pTracks = std::make_shared<STracks>(*m_pTracks);
    return *m_pTracks;
}

void CAnimationSystem::Add(uint32_t id, tKeyframeVector* keyframes)
{
    if (!keyframes)
        return;
    m_keyframeCache.emplace_back();
    tTimelines& timelines = OwnTracks().timelines;
    const auto known = timelines.find(id);
    if (known == timelines.end())
    {
        timelines[id] = keyframes;
        return;
    }
    if (LegacyFeatures::bAssertOnAnimationDupTimeline)
        LOG_ERROR("Timeline with id '%d' already exists.  Sizes: old[%d] / new[%d].", static_cast<int>(id),
                  static_cast<int>(known->second->size()), static_cast<int>(keyframes->size()));
    if (keyframes->size() > known->second->size())
        known->second = keyframes;
}

void CAnimationSystem::AddEvent(const float& time, SAnimEvent* event)
{
    if (event)
        OwnTracks().events.emplace(time, event);
}

void CAnimationSystem::AddVariable(SCustomVariable* variable)
{
    if (variable)
        OwnTracks().variables.push_back(variable);
}

// --- Playing ---

template <class Operation> void CAnimationSystem::ForEachAnimatedChild(Operation operation)
{
    if (!m_pOwner)
        return;
    for (CSprite* part : m_pOwner->GetParts())
    {
        if (!part || part->GetSpriteKind() != CSprite::kCompoundSprite)
            continue;
        if (CAnimationSystem* child = static_cast<CCompoundSprite*>(part)->GetAnimationSystem())
            operation(*child);
    }
}

void CAnimationSystem::Play(bool fromStart)
{
    if (!fromStart)
    {
        m_uPlayMode = PLAY_TO_END;
        return;
    }
    m_fTime = kEpsilon;
    m_fSpeed = 1.0f;
    m_fStopTime = m_fLength - kEpsilon;
    m_uPlayMode = PLAY_TO_STOP_TIME;
}

void CAnimationSystem::PlayOnce(bool recurse)
{
    m_fSpeed = 1.0f;
    m_fStopTime = m_fLength - kEpsilon;
    m_uPlayMode = PLAY_TO_STOP_TIME;
    if (recurse)
        ForEachAnimatedChild([](CAnimationSystem& child) { child.PlayOnce(true); });
}

void CAnimationSystem::PlayTill(float stopTime)
{
    m_fSpeed = 1.0f;
    m_fStopTime = stopTime;
    m_uPlayMode = PLAY_TO_STOP_TIME;
}

void CAnimationSystem::PlayLooping(bool recurse)
{
    m_uPlayMode = PLAY_LOOPING;
    if (recurse)
        ForEachAnimatedChild([](CAnimationSystem& child) { child.PlayLooping(true); });
}

void CAnimationSystem::PlayChildrenOnce(bool recurse)
{
    ForEachAnimatedChild([recurse](CAnimationSystem& child) { child.PlayOnce(recurse); });
}

void CAnimationSystem::PlayChildrenLooping(bool recurse)
{
    ForEachAnimatedChild([recurse](CAnimationSystem& child) { child.PlayLooping(recurse); });
}

void CAnimationSystem::PlayOnceReverse(bool recurse, float speed)
{
    m_uPlayMode = PLAY_REVERSE;
    m_fSpeed = speed;
    SetTime(m_fTime - kReverseMargin, false);
    m_fStopTime = kReverseMargin;
    if (recurse)
        ForEachAnimatedChild([speed](CAnimationSystem& child) { child.PlayOnceReverse(true, speed); });
}

void CAnimationSystem::PlayLoopingSegment(float a, float b)
{
    m_uPlayMode = PLAY_SEGMENT;
    m_fSegmentStart = std::fmin(a, b);
    m_fSegmentEnd = std::fmax(a, b);
}

void CAnimationSystem::Pause_r()
{
    m_uPlayMode = PLAY_STOPPED;
    ForEachAnimatedChild([](CAnimationSystem& child) { child.Pause_r(); });
}

void CAnimationSystem::Unpause_r()
{
    m_uPlayMode = PLAY_TO_END;
    ForEachAnimatedChild([](CAnimationSystem& child) { child.Unpause_r(); });
}

void CAnimationSystem::SetAnimationSpeed(float speed, bool recurse)
{
    m_fSpeed = speed;
    if (recurse)
        ForEachAnimatedChild([speed](CAnimationSystem& child) { child.SetAnimationSpeed(speed, true); });
}

void CAnimationSystem::SetTime(const float& time, bool recurse)
{
    const float requested = time;
    if (requested == m_fLength && m_fLength > 0.0f)
        m_fTime = m_fLength;
    else
        m_fTime = Wrap(requested, 0.0f, m_fLength);
    if (m_fTime == m_fLastUpdatedTime)
        return;
    UpdateAllSprites();
    if (recurse)
        ForEachAnimatedChild([requested](CAnimationSystem& child) { child.SetTime(requested, true); });
}

void CAnimationSystem::Reset()
{
    SetTime(0.0f, true);
    m_uPlayMode = PLAY_STOPPED;
}

void CAnimationSystem::AnimateLooping_r(CCompoundSprite* sprite)
{
    if (!sprite || !sprite->GetAnimationSystem())
        return;
    sprite->GetAnimationSystem()->m_uPlayMode = PLAY_LOOPING;
    for (CSprite* part : sprite->GetParts())
    {
        if (part && part->GetSpriteKind() == CSprite::kCompoundSprite)
            AnimateLooping_r(static_cast<CCompoundSprite*>(part));
    }
}

// --- Per frame ---

void CAnimationSystem::Process(float deltaTime)
{
    const float t0 = m_fTime;
    float time = t0;
    switch (m_uPlayMode)
    {
    case PLAY_TO_END:
    case PLAY_TO_STOP_TIME:
    {
        const float end = m_uPlayMode == PLAY_TO_END ? m_fLength : m_fStopTime;
        time = t0 + deltaTime * m_fSpeed;
        const bool ended = time >= end;
        if (ended)
        {
            time = end;
            m_uPlayMode = PLAY_STOPPED;
        }
        if (ended && m_pOwner)
            m_pOwner->AnimationEnded();
        SetTime(time, false);
        break;
    }
    case PLAY_LOOPING:
        time = t0 + deltaTime * m_fSpeed;
        SetTime(time, false);
        if (m_pOwner)
            m_pOwner->AnimationLooped();
        break;
    case PLAY_REVERSE:
    {
        time = t0 + deltaTime * m_fSpeed;
        const bool ended = time <= m_fStopTime;
        if (ended)
        {
            time = m_fStopTime;
            m_uPlayMode = PLAY_STOPPED;
            m_fSpeed = 1.0f;
        }
        if (ended && m_pOwner)
            m_pOwner->AnimationEnded();
        SetTime(time, false);
        break;
    }
    case PLAY_SEGMENT:
        time = Wrap(t0 + deltaTime * m_fSpeed, m_fSegmentStart, m_fSegmentEnd - m_fSegmentStart);
        SetTime(time, false);
        break;
    default:
        break;
    }
    FireEvents(t0, m_fTime);
}

void CAnimationSystem::FireEvents(float from, float to)
{
    if (!m_pOwner || !(to > from))
        return;
    const std::map<float, SAnimEvent*>& events = m_pTracks->events;
    for (auto event = events.upper_bound(from); event != events.end() && event->first <= to; ++event)
        m_pOwner->EventFired(event->first, event->second);
}

void CAnimationSystem::UpdateAllSprites()
{
    if (m_fTime == m_fLastUpdatedTime)
        return;
    size_t k = 0;
    for (const auto& [index, timeline] : m_pTracks->timelines)
    {
        CSprite* part = m_pOwner ? m_pOwner->GetSpriteByIndex(index) : nullptr;
        if (part && timeline && k < m_keyframeCache.size())
            UpdateSpriteLocation(part, *timeline, m_keyframeCache[k]);
        ++k;
    }
    m_fLastUpdatedTime = m_fTime;
}

void CAnimationSystem::UpdateSpriteLocation(CSprite* part, const tKeyframeVector& timeline, SPrevKeyframePos& cache)
{
    const size_t count = timeline.size();
    if (count == 0)
        return;
    const uint8_t flags = timeline.front()->changeFlags;
    if (flags == 0)
        return;
    const float t = m_fTime;

    size_t rescanFrom = count; // count: keep the cache
    if (cache.prev && cache.next)
    {
        if (cache.prev->time > t)
            rescanFrom = 0;
        else if (t >= cache.next->time)
        {
            if (cache.next->id + 1 >= count)
                cache = SPrevKeyframePos{cache.next, nullptr};
            else
                rescanFrom = cache.prev->id;
        }
    }
    else if (cache.prev)
    {
        if (cache.prev->time > t)
            rescanFrom = 0;
    }
    else if (cache.next)
    {
        if (t > cache.next->time)
            rescanFrom = 0;
    }
    else
        rescanFrom = 0;

    if (rescanFrom < count)
    {
        cache = SPrevKeyframePos{};
        for (size_t i = rescanFrom; i < count; ++i)
        {
            SKeyframe* key = timeline[i];
            if (key->time <= t)
                cache.prev = key;
            if (key->time >= t)
            {
                cache.next = key;
                break;
            }
        }
    }

    SKeyframe* prev = cache.prev;
    SKeyframe* next = cache.next;
    if (flags == KEYFRAME_CHANGE_SHOWN && prev)
    {
        part->m_bVisible = prev->pose.shown;
        return;
    }
    if (prev && next && prev != next)
    {
        const float alpha = (t - prev->time) / (next->time - prev->time);
        SObjectSnapshot::Lerp(m_scratch, prev->pose, next->pose, alpha);
        SObjectSnapshot::Update(part, m_scratch, flags);
    }
    else if (next && !prev)
        SObjectSnapshot::Update(part, next->pose, flags);
    else if (prev)
        SObjectSnapshot::Update(part, prev->pose, flags);
}

// --- Queries ---

SCustomVariable* CAnimationSystem::GetCustomVariable(const std::string& name) const
{
    for (SCustomVariable* variable : m_pTracks->variables)
    {
        if (variable->name == name)
            return variable;
    }
    return nullptr;
}

SKeyframe* CAnimationSystem::GetFirstKeyframe() const
{
    SKeyframe* first = nullptr;
    for (const auto& [index, timeline] : m_pTracks->timelines)
    {
        for (SKeyframe* key : *timeline)
        {
            if (key->time < 0.001f)
                continue;
            if (!first || key->time < first->time)
                first = key;
            break;
        }
    }
    return first;
}

uint32_t CAnimationSystem::GetTimelineChangeFlags(uint32_t id) const
{
    const auto found = m_pTracks->timelines.find(id);
    if (found == m_pTracks->timelines.end())
    {
        if (LegacyFeatures::bAssertOnAnimationDupTimeline)
            LOG_ERROR("No timeline found for id '%d', may indicate that json is mangled (duplicate timeline ids).",
                      static_cast<int>(id));
        return 0xFFFFFFFFu;
    }
    return found->second->empty() ? 0u : found->second->front()->changeFlags;
}

SKeyframe* CAnimationSystem::FindNextKeyframe(float time, const tKeyframeVector& list)
{
    for (SKeyframe* key : list)
    {
        if (key->time >= time)
            return key;
    }
    return nullptr;
}

SKeyframe* CAnimationSystem::FindPrevKeyframe(float time, const tKeyframeVector& list)
{
    SKeyframe* found = nullptr;
    for (SKeyframe* key : list)
    {
        if (key->time <= time)
            found = key;
    }
    return found;
}

SKeyframe* CAnimationSystem::FindNearestKeyframe(float time, float tolerance, const tKeyframeVector& list)
{
    SKeyframe* found = nullptr;
    float best = tolerance;
    for (SKeyframe* key : list)
    {
        const float distance = std::fabs(key->time - time);
        if (distance < best)
        {
            best = distance;
            found = key;
        }
    }
    return found;
}
