#include "Game/Application/LiveEvents/NotificationBanners.h"

#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/Graphics/Objects/BasePositionableObject.h"
#include "Framework/NewFramework/Math/Transitions/TransitionHelper.h"

namespace
{
constexpr float kBannerSlideSeconds = 0.3f;
// The tween group of the first banner when nobody has handed out groups yet.
constexpr int kFirstBannerGroup = 10000;
} // namespace

CNotificationBanners::~CNotificationBanners()
{
    // The application clears the banners while its helper is alive; what is left is only ours.
    for (SNotificationInfo& info : m_vQueue)
        delete info.content;
    m_vQueue.clear();
    EndBanner();
}

int CNotificationBanners::Queue(SNotificationInfo info, bool atFront)
{
    info.id = m_iNextId++;
    if (atFront)
        m_vQueue.insert(m_vQueue.begin(), info);
    else
        m_vQueue.push_back(info);
    return info.id;
}

void CNotificationBanners::Remove(int id)
{
    // The queue owns a queued banner's content, so it goes with the record.
    for (auto it = m_vQueue.begin(); it != m_vQueue.end();)
    {
        if (it->id != id)
        {
            ++it;
            continue;
        }
        delete it->content;
        it = m_vQueue.erase(it);
    }
}

void CNotificationBanners::Process(CTransitionHelper* transitions)
{
    if (m_vQueue.empty() || m_pBanner || !transitions)
        return;

    // The front record.
    const SNotificationInfo info = m_vQueue.front();
    const float duration = info.duration;

    // The banner's own tween group.
    if (transitions->m_iGroupCounter < 0)
        m_iGroup = kFirstBannerGroup;
    else
        m_iGroup = ++transitions->m_iGroupCounter;

    // The holder, which owns the content while it shows.
    m_pBanner = new CBasePositionableObject();
    m_pBanner->m_bVisible = false;
    if (info.content)
    {
        m_pBanner->AddChild(info.content);
        m_pBanner->SetWH(info.content->GetSize());
    }

    // In from above the top edge, and out again at the end.
    const float x = static_cast<float>(CGlobalVariables::Instance()->screenWidth.load() / 2);
    const float height = m_pBanner->GetSize().y;
    const int group = m_iGroup;
    transitions->ClearGroup(group);
    transitions->AddPositionableSetVisible(group, m_pBanner, 0.0f);
    transitions->AddPositionChange(group, m_pBanner, kBannerSlideSeconds, 0.0f, CVec2(x, -height), CVec2(x, 0.0f),
                                   static_cast<TRANSITION_TYPE>(0), true);
    transitions->AddPositionChange(group, m_pBanner, kBannerSlideSeconds, duration - kBannerSlideSeconds,
                                   CVec2(x, 0.0f), CVec2(x, -height), static_cast<TRANSITION_TYPE>(0), true);
    transitions->AddPositionableSetInvisible(group, m_pBanner, duration);

    // Run it; the queue moves on.
    transitions->StartAndDelete(group, 1.0f, false);
    m_vQueue.erase(m_vQueue.begin());
}

void CNotificationBanners::Draw()
{
    if (m_pBanner)
        m_pBanner->Draw(true);
}

void CNotificationBanners::EndBanner()
{
    m_iGroup = -1;
    if (!m_pBanner)
        return;
    // The sequencer deletes the banner's group itself once it has ended.
    m_pBanner->DeleteChildren();
    delete m_pBanner;
    m_pBanner = nullptr;
}

void CNotificationBanners::TransitionEnded(const CTransitionHelper* transitions, int group,
                                           const CTransitionHelper* own)
{
    if (transitions == own && group == m_iGroup && m_iGroup >= 0)
        EndBanner();
}

void CNotificationBanners::Clear(CTransitionHelper* transitions)
{
    for (SNotificationInfo& info : m_vQueue)
        delete info.content;
    m_vQueue.clear();
    // A banner still on screen leaves the sequencer before it is deleted.
    if (transitions && m_iGroup >= 0)
        transitions->ClearGroup(m_iGroup);
    EndBanner();
}
