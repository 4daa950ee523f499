#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class CBasePositionableObject;
class CTransitionHelper;

// A banner shown above every screen for a time.
struct SNotificationInfo
{
    int32_t id = 0;        // given by QueueNotification
    float duration = 0.0f; // seconds, both 0.3 s slides included
    CBasePositionableObject* content = nullptr;
};

// The application's notification banners: queued, then shown one at a time, sliding in at the
// top centre above every screen and out again through the application's transition helper. The
// queue owns each banner's content. Main thread only.
class CNotificationBanners
{
public:
    CNotificationBanners() = default;
    ~CNotificationBanners();
    CNotificationBanners(const CNotificationBanners&) = delete;
    CNotificationBanners& operator=(const CNotificationBanners&) = delete;

    // --- Queue ---
    // Queues a banner (at the front or the back) under a new id, which it answers. The queue owns
    // the content node from now on.
    int Queue(SNotificationInfo info, bool atFront);
    // Drops every queued banner with the id, with its content; a banner on screen stays.
    void Remove(int id);

    // --- Per frame ---
    // Starts the next queued banner when none shows (and there is a helper to slide it).
    void Process(CTransitionHelper* transitions);
    // Draws the banner on screen.
    void Draw();

    // --- Ending ---
    // The helper's group ended: the banner on screen goes when the group was its own.
    void TransitionEnded(const CTransitionHelper* transitions, int group, const CTransitionHelper* own);
    // Empties the queue and drops the banner's tween group and the banner.
    void Clear(CTransitionHelper* transitions);

    // --- Queries ---
    CBasePositionableObject* GetBanner() const { return m_pBanner; }
    size_t GetQueuedCount() const { return m_vQueue.size(); }

private:
    // Deletes the banner on screen with its content.
    void EndBanner();

    // The banners waiting to show, front first, and the one on screen (owned, null when none).
    std::vector<SNotificationInfo> m_vQueue;
    int m_iNextId = 0;
    CBasePositionableObject* m_pBanner = nullptr;
    int m_iGroup = -1;
};
