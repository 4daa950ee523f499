#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Framework/NewFramework/Graphics/Sprites/AnimationInfo.h"

struct SGameTime;

// Which way a range is played; the value is also the step added to the frame index.
enum eAnimDirection : int32_t
{
    ANIM_DIRECTION_BACKWARD = -1,
    ANIM_DIRECTION_FORWARD = 1
};

// A named range of an animated object's frame list.
struct SSpriteAnimation
{
    bool bLoop = false; // copied from the sheet's description; the player does not read it
    int32_t nStep = 1;
    uint32_t nStartFrame = 0;
    uint32_t nEndFrame = 0;
};

// Frame-by-frame animation for a class that also derives from a drawable: a list of frames,
// named ranges of it and a player that steps through one range. It draws nothing itself; the
// deriving class shows the current frame's cell when FrameChanged is called.
class CAnimatedObject
{
public:
    enum eState : int32_t
    {
        STATE_PLAYING = 0,
        STATE_IDLE = 1,
        STATE_ENDED = 2
    };

    CAnimatedObject() = default;
    virtual ~CAnimatedObject();
    CAnimatedObject(const CAnimatedObject&) = delete;
    CAnimatedObject& operator=(const CAnimatedObject&) = delete;

    virtual void FrameChanged() = 0;
    // Advances by the frame time (or by one in counting mode).
    virtual void Process(const SGameTime& time);

    // Appends a frame (not owned); the first frame of the list becomes current.
    void AddFrame(SAnimationFrame* frame);
    // Takes the record; a range beyond the frame list is deleted instead.
    void AddAnimation(const char* name, SSpriteAnimation* animation);
    // Appends the description's frames and names a range over them.
    void AddAnimation(const SAnimationInfo* info);
    void SetAnimationDuration(std::string name, float seconds);
    void ClearAnimations();

    void Play(const std::string& name);
    void Play(const std::string& name, bool loop);
    void Play(const std::string& name, eAnimDirection direction);
    void Play(eAnimDirection direction, bool loop);
    void Play(bool loop, const unsigned& start, const unsigned& end, eAnimDirection direction);

    bool SetFrame(unsigned index);
    void EndAnimation();
    unsigned GetFrame() const { return m_uCurrentFrame; }
    unsigned GetAnimationStartFrame(const std::string& name) const;
    unsigned GetAnimationEndFrame(const std::string& name) const;

    int32_t GetState() const { return m_nState; }
    bool IsLooping() const { return m_bLoop; }
    int32_t GetStep() const { return m_nStep; }
    const std::string& GetCurrentName() const { return m_sCurrentName; }
    size_t GetFrameCount() const { return m_frames.size(); }
    const SAnimationFrame* GetCurrentFrameData() const;

    int32_t m_nTimingMode = 1; // 1: frame time × speed; otherwise one per Process call
    bool m_bFrameDirty = false;
    double m_dSpeed = 1.0;

protected:
    void Animate(float dt);

private:
    // Makes the frame current when it exists and has a cell.
    bool ShowFrame(uint32_t index);
    // Starts a range from its first frame.
    void Start(uint32_t start, uint32_t end, int32_t step);
    // The record of a name, or null after logging why there is none.
    const SSpriteAnimation* FindForPlay(const std::string& name) const;

    int32_t m_nState = STATE_IDLE;
    bool m_bLoop = false;
    std::vector<SAnimationFrame*> m_frames;
    std::map<std::string, SSpriteAnimation*> m_animations;
    uint32_t m_uCurrentFrame = 0;
    uint32_t m_uStartFrame = 0;
    uint32_t m_uEndFrame = 0;
    float m_fAccumulatedTime = 0.0f;
    int32_t m_nStep = 1;
    std::string m_sCurrentName;
};
