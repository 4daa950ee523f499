#include "Framework/NewFramework/Graphics/Objects/AnimatedObject.h"

#include <algorithm>

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/Debug/Logging.h"

CAnimatedObject::~CAnimatedObject()
{
    ClearAnimations();
}

void CAnimatedObject::Process(const SGameTime& time)
{
    Animate(time.fDeltaTime);
}

// --- Setting up ---

void CAnimatedObject::AddFrame(SAnimationFrame* frame)
{
    m_frames.push_back(frame);
    if (m_frames.size() == 1)
    {
        ShowFrame(0);
        m_fAccumulatedTime = 0.0f;
    }
}

void CAnimatedObject::AddAnimation(const char* name, SSpriteAnimation* animation)
{
    if (!animation)
        return;
    if (std::max(animation->nStartFrame, animation->nEndFrame) >= m_frames.size())
    {
        delete animation;
        return;
    }
    auto [it, inserted] = m_animations.emplace(name, animation);
    if (!inserted)
    {
        delete it->second;
        it->second = animation;
    }
}

void CAnimatedObject::AddAnimation(const SAnimationInfo* info)
{
    if (!info)
        return;
    auto* animation = new SSpriteAnimation;
    animation->bLoop = info->loop;
    animation->nStep = 1;
    animation->nStartFrame = static_cast<uint32_t>(m_frames.size());
    // Without frames the end lies before the start and the record is refused below.
    animation->nEndFrame = animation->nStartFrame + static_cast<uint32_t>(info->frames.size()) - 1;
    for (const auto& frame : info->frames)
        AddFrame(frame.get());
    AddAnimation(info->name.c_str(), animation);
}

void CAnimatedObject::SetAnimationDuration(std::string name, float seconds)
{
    const auto found = m_animations.find(name);
    if (found == m_animations.end() || !found->second)
        return;
    const SSpriteAnimation& range = *found->second;
    if (range.nEndFrame < range.nStartFrame)
        return;
    const float each = seconds / static_cast<float>(range.nEndFrame - range.nStartFrame + 1);
    for (uint32_t i = range.nStartFrame; i <= range.nEndFrame && i < m_frames.size(); ++i)
    {
        if (m_frames[i])
            m_frames[i]->fLength = each;
    }
}

void CAnimatedObject::ClearAnimations()
{
    for (auto& [name, animation] : m_animations)
        delete animation;
    m_animations.clear();
    m_frames.clear();
    m_nTimingMode = 1;
    m_nState = STATE_IDLE;
    m_bLoop = false;
    m_bFrameDirty = false;
    m_uCurrentFrame = 0;
    m_uStartFrame = 0;
    m_uEndFrame = 0;
    m_fAccumulatedTime = 0.0f;
    m_nStep = 1;
    m_dSpeed = 1.0;
    m_sCurrentName.clear();
}

// --- Playing ---

const SSpriteAnimation* CAnimatedObject::FindForPlay(const std::string& name) const
{
    const auto found = m_animations.find(name);
    if (found == m_animations.end())
    {
        LOG_ERROR("Could not find animation with name '%s'", name.c_str());
        return nullptr;
    }
    if (!found->second)
        LOG_ERROR("Could not find data for animation with name '%s'", name.c_str());
    return found->second;
}

void CAnimatedObject::Start(uint32_t start, uint32_t end, int32_t step)
{
    m_uStartFrame = start;
    m_uEndFrame = end;
    m_nStep = step;
    m_nState = STATE_PLAYING;
    m_fAccumulatedTime = 0.0f;
    ShowFrame(start);
}

void CAnimatedObject::Play(const std::string& name)
{
    const SSpriteAnimation* animation = FindForPlay(name);
    if (!animation)
        return;
    m_sCurrentName = name;
    Start(animation->nStartFrame, animation->nEndFrame, animation->nStep);
}

void CAnimatedObject::Play(const std::string& name, bool loop)
{
    const SSpriteAnimation* animation = FindForPlay(name);
    if (!animation)
        return;
    m_sCurrentName = name;
    m_bLoop = loop;
    Start(animation->nStartFrame, animation->nEndFrame, animation->nStep);
}

void CAnimatedObject::Play(const std::string& name, eAnimDirection direction)
{
    const SSpriteAnimation* animation = FindForPlay(name);
    if (!animation)
        return;
    m_sCurrentName = name;
    if (direction == ANIM_DIRECTION_FORWARD)
        Start(animation->nStartFrame, animation->nEndFrame, direction);
    else
        Start(animation->nEndFrame, animation->nStartFrame, direction);
}

void CAnimatedObject::Play(eAnimDirection direction, bool loop)
{
    m_bLoop = loop;
    const uint32_t last = m_frames.empty() ? 0 : static_cast<uint32_t>(m_frames.size() - 1);
    if (direction == ANIM_DIRECTION_FORWARD)
        Start(0, last, direction);
    else
        Start(last, 0, direction);
}

void CAnimatedObject::Play(bool loop, const unsigned& start, const unsigned& end, eAnimDirection direction)
{
    m_bLoop = loop;
    Start(start, end, direction);
}

// --- Frames ---

bool CAnimatedObject::ShowFrame(uint32_t index)
{
    if (index >= m_frames.size() || !m_frames[index] || !m_frames[index]->pSprite)
        return false;
    m_uCurrentFrame = index;
    m_bFrameDirty = true;
    FrameChanged();
    return true;
}

bool CAnimatedObject::SetFrame(unsigned index)
{
    return ShowFrame(index);
}

void CAnimatedObject::EndAnimation()
{
    ShowFrame(m_uEndFrame);
    m_nState = STATE_ENDED;
}

unsigned CAnimatedObject::GetAnimationStartFrame(const std::string& name) const
{
    const auto found = m_animations.find(name);
    return found == m_animations.end() || !found->second ? 0xFFFFFFFFu : found->second->nStartFrame;
}

unsigned CAnimatedObject::GetAnimationEndFrame(const std::string& name) const
{
    const auto found = m_animations.find(name);
    return found == m_animations.end() || !found->second ? 0xFFFFFFFFu : found->second->nEndFrame;
}

const SAnimationFrame* CAnimatedObject::GetCurrentFrameData() const
{
    return m_uCurrentFrame < m_frames.size() ? m_frames[m_uCurrentFrame] : nullptr;
}

// One frame change at most per call, however long the frame time.
void CAnimatedObject::Animate(float dt)
{
    if (m_nState != STATE_PLAYING)
        return;
    const float increment = m_nTimingMode == 1 ? static_cast<float>(dt * m_dSpeed) : 1.0f;
    m_fAccumulatedTime += increment;
    const SAnimationFrame* current = GetCurrentFrameData();
    const float duration = current ? current->fLength : 0.0f;
    if (m_fAccumulatedTime < duration)
        return;

    m_fAccumulatedTime = 0.0f;
    int64_t next = 0;
    if (m_uCurrentFrame != m_uEndFrame)
    {
        next = static_cast<int64_t>(m_uCurrentFrame) + m_nStep;
    }
    else if (m_bLoop)
    {
        next = m_uStartFrame;
    }
    else
    {
        m_nState = STATE_ENDED;
        return;
    }
    const int64_t count = static_cast<int64_t>(m_frames.size());
    if (next < 0)
        next = count - 1;
    else if (next >= count)
        next = 0;
    ShowFrame(static_cast<uint32_t>(next));
}
