#pragma once

#include <memory>

class CBasePositionableObject;
class CVec2;
struct SCompoundSprite;
namespace PARTICLES
{
class CFadeWithGrav;
class CParticleEmitter;
} // namespace PARTICLES

// What a bracket's slots ask of the page that shows them for their celebration: emitters drawn
// over the page, its shared fade, the page's shake and the winner's plaque.
class ITournamentBracketStage
{
public:
    virtual ~ITournamentBracketStage() = default;

    // An emitter that follows the node (while it lives) at the offset, drawn over the page; its
    // particles show the compound sprite, else the shared sparkle. The page owns it; the caller
    // sets it up.
    virtual PARTICLES::CParticleEmitter* AddParticleEmitter(std::weak_ptr<CBasePositionableObject> node,
                                                            const CVec2& offset, SCompoundSprite* compound) = 0;
    virtual PARTICLES::CFadeWithGrav* GetFadeModifier() const = 0;
    virtual void SetShake(float intensity) = 0;
    virtual void ShowWinnerPlaque(bool immediate) = 0;

    // A node for emitters to follow, kept out of the scene tree (the tree deletes its nodes on its
    // own): its owner holds it and puts it where the emitters should be, in world coordinates.
    static std::shared_ptr<CBasePositionableObject> MakeEmitterAnchor();
    static void PlaceEmitterAnchor(CBasePositionableObject& anchor, CBasePositionableObject& node);
};
