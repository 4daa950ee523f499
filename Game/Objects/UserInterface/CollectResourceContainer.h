#pragma once

#include <vector>

#include "Framework/NewFramework/Graphics/Objects/BasePositionableObject.h"
#include "Framework/NewFramework/Math/Types/Vec2.h"

class CCollectResourceAnimation;
class CTransitions;
struct SSpriteInfo;

// Collected items bursting out of a point and flying to their counter, each one a
// CCollectResourceAnimation child; finished items are deleted the frame after.
class CCollectResourceContainer : public CBasePositionableObject
{
public:
    explicit CCollectResourceContainer(CTransitions* transitions);
    ~CCollectResourceContainer() override;

    // count items of the frame from start to end; they burst sideways and downward.
    void AddAnimation(SSpriteInfo* frame, CVec2 start, CVec2 end, unsigned int count, bool hop, bool popIn);
    // Deletes every item.
    void ClearAnimations();
    bool IsPlaying() const { return !m_Animations.empty(); }
    const std::vector<CCollectResourceAnimation*>& GetAnimations() const { return m_Animations; }

    // Deletes the items that have finished.
    void Process(const SGameTime& time) override;

protected:
    void _DeleteChildrenInternal() override;

private:
    CTransitions* m_pTransitions = nullptr;
    std::vector<CCollectResourceAnimation*> m_Animations; // children
};
