#pragma once

// The platform's achievements, scores and friends service.
class CAchievementScoreInterface
{
public:
    CAchievementScoreInterface() = default;
    virtual ~CAchievementScoreInterface() = default;
    CAchievementScoreInterface(const CAchievementScoreInterface&) = delete;
    CAchievementScoreInterface& operator=(const CAchievementScoreInterface&) = delete;

    // The application became active again.
    virtual void Awake() {}
    // The application became inactive.
    virtual void Sleep() {}
    // Once a frame, with the frame time in seconds.
    virtual void Tick(const float& /*frameTime*/) {}
};
