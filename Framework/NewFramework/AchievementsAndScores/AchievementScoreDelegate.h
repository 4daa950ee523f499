#pragma once

// Receives the results of achievement and score requests; every default does nothing.
class CAchievementScoreDelegate
{
public:
    CAchievementScoreDelegate() = default;
    virtual ~CAchievementScoreDelegate() = default;
    CAchievementScoreDelegate(const CAchievementScoreDelegate&) = delete;
    CAchievementScoreDelegate& operator=(const CAchievementScoreDelegate&) = delete;
};
