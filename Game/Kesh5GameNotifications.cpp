// The application object's notification banners: queued, then shown one at a time, sliding in
// at the top centre above every screen and out again.
#include <algorithm>

#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/Graphics/Objects/BasePositionableObject.h"
#include "Framework/NewFramework/Math/Transitions/TransitionHelper.h"
#include "Game/Kesh5Game.h"

namespace
{
constexpr float kBannerSlideSeconds = 0.3f;
// The tween group of the first banner when nobody has handed out groups yet.
constexpr int kFirstBannerGroup = 10000;
} // namespace

int CKesh5Game::QueueNotification(SNotificationInfo info, bool atFront)
{
    info.id = m_iNextNotificationId++;
    if (atFront)
        m_vNotifications.insert(m_vNotifications.begin(), info);
    else
        m_vNotifications.push_back(info);
    return info.id;
}

void CKesh5Game::RemoveNotification(int id)
{
    // The application owns a queued banner's content, so it goes with the record.
    for (auto it = m_vNotifications.begin(); it != m_vNotifications.end();)
    {
        if (it->id != id)
        {
            ++it;
            continue;
        }
        delete it->content;
        it = m_vNotifications.erase(it);
    }
}

void CKesh5Game::ProcessNotifications(const SGameTime& /*time*/)
{
    if (m_vNotifications.empty() || m_pNotificationBanner || !m_pTransitionHelper)
        return;

    // The front record.
    const SNotificationInfo info = m_vNotifications.front();
    const float duration = info.duration;

    // The banner's own tween group.
    if (m_pTransitionHelper->m_iGroupCounter < 0)
        m_iNotificationGroup = kFirstBannerGroup;
    else
        m_iNotificationGroup = ++m_pTransitionHelper->m_iGroupCounter;

    // The holder, which owns the content while it shows.
    m_pNotificationBanner = new CBasePositionableObject();
    m_pNotificationBanner->m_bVisible = false;
    if (info.content)
    {
        m_pNotificationBanner->AddChild(info.content);
        m_pNotificationBanner->SetWH(info.content->GetSize());
    }

    // In from above the top edge, and out again at the end.
    const float x = static_cast<float>(CGlobalVariables::Instance()->screenWidth.load() / 2);
    const float height = m_pNotificationBanner->GetSize().y;
    const int group = m_iNotificationGroup;
    m_pTransitionHelper->ClearGroup(group);
    m_pTransitionHelper->AddPositionableSetVisible(group, m_pNotificationBanner, 0.0f);
    m_pTransitionHelper->AddPositionChange(group, m_pNotificationBanner, kBannerSlideSeconds, 0.0f, CVec2(x, -height),
                                           CVec2(x, 0.0f), static_cast<TRANSITION_TYPE>(0), true);
    m_pTransitionHelper->AddPositionChange(group, m_pNotificationBanner, kBannerSlideSeconds,
                                           duration - kBannerSlideSeconds, CVec2(x, 0.0f), CVec2(x, -height),
                                           static_cast<TRANSITION_TYPE>(0), true);
    m_pTransitionHelper->AddPositionableSetInvisible(group, m_pNotificationBanner, duration);

    // Run it; the queue moves on.
    m_pTransitionHelper->StartAndDelete(group, 1.0f, false);
    m_vNotifications.erase(m_vNotifications.begin());
}

void CKesh5Game::DrawNotifications()
{
    if (m_pNotificationBanner)
        m_pNotificationBanner->Draw(true);
}

void CKesh5Game::EndNotificationBanner()
{
    m_iNotificationGroup = -1;
    if (!m_pNotificationBanner)
        return;
    // The sequencer deletes the banner's group itself once it has ended.
    m_pNotificationBanner->DeleteChildren();
    delete m_pNotificationBanner;
    m_pNotificationBanner = nullptr;
}

void CKesh5Game::ClearNotifications()
{
    for (SNotificationInfo& info : m_vNotifications)
        delete info.content;
    m_vNotifications.clear();
    // A banner still on screen leaves the sequencer before it is deleted.
    if (m_pTransitionHelper && m_iNotificationGroup >= 0)
        m_pTransitionHelper->ClearGroup(m_iNotificationGroup);
    EndNotificationBanner();
}

void CKesh5Game::HandleEvent(CTransitionHelperEvent_TransitionEnded* event)
{
    if (event->m_pTransitionHelper == m_pTransitionHelper && event->m_iGroup == m_iNotificationGroup &&
        m_iNotificationGroup >= 0)
        EndNotificationBanner();
}

void CKesh5Game::HandleEvent(CQueueNotificationEvent* event)
{
    QueueNotification({.id = 0, .duration = event->m_fDuration, .content = event->m_pContent}, false);
}
