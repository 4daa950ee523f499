#pragma once

#include <memory>
#include <string>

#include "Framework/NewFramework/Graphics/Objects/BasePositionableObject.h"

class CFont;
class CSprite;
class CTextObject;
class CTransitions;
struct SSpriteInfo;
namespace PARTICLES
{
class CFadeWithGrav;
class CParticleEmitter;
} // namespace PARTICLES

// One reward presented as its icon with a caption underneath: both pop in with an overshoot on
// Start, then a burst of particles and the win sound follow. The screen that owns it processes
// and draws it every frame and polls HasFinished.
class CWinRewardItem : public CBasePositionableObject
{
public:
    // Takes the icon; without a particle cell there is no burst (and no sound).
    CWinRewardItem(CTransitions* transitions, CSprite* icon, std::shared_ptr<CFont> font, const std::string& caption,
                   SSpriteInfo* particle);
    ~CWinRewardItem() override;
    CWinRewardItem(const CWinRewardItem&) = delete;
    CWinRewardItem& operator=(const CWinRewardItem&) = delete;

    // Lets the pop-in run.
    void Start();
    // Whether the pop-in has run its course.
    bool HasFinished() const;

    // The scales follow the pop-in; at its end one burst and the sound.
    void Process(const SGameTime& time) override;
    // The icon, the particles, then the caption.
    void Draw(bool drawChildren) override;

    CSprite* GetIcon() const { return m_pIcon; }
    CTextObject* GetCaption() const { return m_pCaption; }
    PARTICLES::CParticleEmitter* GetEmitter() const { return m_pEmitter.get(); }

    static constexpr int kBurstSize = 20;

private:
    CTransitions* m_pTransitions = nullptr;
    CSprite* m_pIcon = nullptr;        // a child
    CTextObject* m_pCaption = nullptr; // a child
    int m_iTransitionId = -1;
    std::unique_ptr<PARTICLES::CParticleEmitter> m_pEmitter;
    std::unique_ptr<PARTICLES::CFadeWithGrav> m_pModifier;
    bool m_bBurstDone = false;
};
