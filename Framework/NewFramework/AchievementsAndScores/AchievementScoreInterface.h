#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One achievement's progress as the platform is told it.
struct SAchievementInfo
{
    std::string id;
    float percent = 0.0f;
    int32_t value = 0;
};

// One entry of the platform's achievements widget.
struct WidgetAchievement
{
    std::string title;
    uint64_t progress = 0;
    uint64_t target = 0;
    std::string icon;
    std::string description;
};

// One score for one of the platform's named boards.
struct SScoreRecord
{
    std::string board;
    int64_t score = 0;
    std::string context; // empty unless a board asks for more
    int64_t extra = 0;
};

// One downloaded leaderboard entry.
struct SScoreInfo
{
    std::string leaderboardName;
    int32_t score = 0;
    std::string playerName;
    std::string playerId; // the account id in decimal
    int32_t globalRank = 0;
    bool isFriend = false;
};

// A platform user (the signed-in one, or a friend) as the platform describes them.
struct SLocalPlayerInfo
{
    std::string accountNumber; // the platform's number of the user; empty when nobody is signed in
    std::string secondText;    // the display name; filled for friends only
    std::string personaName;
    bool flag = false; // a friend of the signed-in user
};
using SPlayerInfo = SLocalPlayerInfo;

// The platform's achievements, scores and friends service. The base has no platform behind it:
// nobody is signed in and what it is told goes nowhere.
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

    // Whether a platform user is signed in.
    virtual bool GetUserAuthenticated() const { return false; }
    // Signs the platform user in (with the platform's own interface when asked).
    virtual void AuthenticateUser(bool /*showInterface*/) {}
    // Whether the platform can show its own achievements page; the base cannot.
    virtual bool CanOpenViews() const { return false; }
    virtual void OpenAchievementView() {}
    virtual SLocalPlayerInfo GetLocalPlayerInfo() const { return SLocalPlayerInfo(); }
    // Reports an achievement's progress to the platform.
    virtual void SubmitAchievement(const SAchievementInfo& /*achievement*/) {}
    // Submits a score to a named board of the platform.
    virtual void SubmitScore(const SScoreRecord& /*record*/) {}
    // Asks for the board's entries from rank first to last; the delegates hear them.
    virtual void DownloadLeaderboardData(const std::string& /*board*/, unsigned /*first*/, unsigned /*last*/,
                                         bool /*friendsOnly*/)
    {
    }
    // The friend with the platform id; an empty record when there is none.
    virtual SPlayerInfo GetFriendInfoFor(const std::string& /*id*/) const { return SPlayerInfo(); }
    // Hands the platform's widget its achievements; the desktop has no widget.
    virtual void UpdateWidgetAchievements(const std::vector<WidgetAchievement>& /*achievements*/) {}
};
