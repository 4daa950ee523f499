#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <boost/container/small_vector.hpp>

#include "Framework/NewFramework/Events/Event.h"
#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Framework/NewFramework/Utilities/RecyclingAllocator.h"

class CAnimationSystem;
class CEventManager;
struct SAnimEvent;
struct SCompoundSprite;
class CStageObject;

class CCompoundSprite;

// A "TimedEvent" of the layout reached its time.
class CAnimationTimedEvent : public IEvent
{
public:
    CAnimationTimedEvent(CCompoundSprite* sprite, std::string value) : pSprite(sprite), sValue(std::move(value)) {}
    CCompoundSprite* pSprite;
    std::string sValue;
};

class CAnimationEndedEvent : public IEvent
{
public:
    explicit CAnimationEndedEvent(CCompoundSprite* sprite) : pSprite(sprite) {}
    CCompoundSprite* pSprite;
};

class CAnimationLoopedEvent : public IEvent
{
public:
    explicit CAnimationLoopedEvent(CCompoundSprite* sprite) : pSprite(sprite) {}
    CCompoundSprite* pSprite;
};

// A sprite built from a layout definition: one part per actor under an inner root, moved by its
// own copy of the definition's animation. Main thread only.
class CCompoundSprite : public CSprite
{
public:
    CCompoundSprite(const CVec2& position, SCompoundSprite* definition, CEventManager* events);
    ~CCompoundSprite() override;

    // --- Building ---
    // Rebuilds the parts from the definition; null does nothing.
    void Load(SCompoundSprite* definition, const bool& calculateBounds, const bool& allowStatic);
    // As Load(built's definition, true, true), with the plain parts and the bounds copied from
    // built: another compound loaded so and left unchanged since, a prototype many copies are made
    // from. Without a definition it does nothing; it loads anew when built's parts do not match the
    // definition's actors, when the roots differ in their always-dirty state, or when a frame was
    // rewritten since built was loaded.
    void LoadLike(const CCompoundSprite& built);
    // LoadLike with HasPartsToCopy(built) answered already, by a caller that keeps built as it was
    // when it asked (a prototype that nothing changes, copied thousands of times a step).
    void LoadLike(const CCompoundSprite& built, bool hasPartsToCopy);
    // Whether built's parts are the plain copies of its definition's actors that LoadLike takes:
    // true of a compound loaded and left unchanged since.
    static bool HasPartsToCopy(const CCompoundSprite& built);
    // LoadLike(built, hasPartsToCopy) where the copies go into the parts and clock the compound
    // holds: the compound's own fields are set at once, the parts' and the clock's values only
    // when something first reads or changes them (drawing, playing, colouring, the parts or the
    // clock asked for). A late game's popped children, most of them gone before they are drawn,
    // then never copy them. Built stays as it is until then, as LoadLike asks; where the copies
    // cannot go in place it loads at once.
    void LoadLikeOwingParts(const CCompoundSprite& built, bool hasPartsToCopy);
    // True while the copies of LoadLikeOwingParts are not taken yet.
    bool OwesParts() const { return m_pOwedPartsOf != nullptr; }
    void CalculateBounds(bool visibleOnly);
    // Takes the part out of the lists without detaching or deleting it.
    void RemoveSprite(CSprite* sprite);

    // --- Parts ---
    CSprite* GetSpriteByID(const unsigned& id) const;
    CSprite* GetSpriteByIndex(unsigned index) const;
    // This compound for its definition's name; else a part's frame name, nested compounds searched.
    CSprite* GetSpriteByName(const std::string& name);
    // Compounds are made and dropped hundreds of times a step (a late game's quibs): their lists of
    // parts take recycled memory, so making one allocates nothing once a match has run a while, and
    // a list of one part (a quib's) lies in the compound itself.
    using tParts = boost::container::small_vector<CSprite*, 1, TRecyclingAllocator<CSprite*>>;
    const tParts& GetParts() const
    {
        PayOwedParts();
        return m_parts;
    }
    // The list itself, owed copies left owed: for asking the cache for its lines.
    const tParts& GetPartsAsHeld() const { return m_parts; }
    CAnimationSystem* GetAnimationSystem() const
    {
        PayOwedParts();
        return m_pAnimation.get();
    }
    SCompoundSprite* GetDefinition() const { return m_pDefinition; }
    CBasePositionableObject* GetRoot() const
    {
        PayOwedParts();
        return m_Root ? &*m_Root : nullptr;
    }

    // --- Animation ---
    void SetTime(const float& seconds);
    void PlayLoopingRecursive(float seconds);
    void PlayLoopingRecursiveOnChildren(float seconds);
    // Notifications from the animation system.
    void EventFired(float time, SAnimEvent* event);
    void AnimationEnded();
    void AnimationLooped();

    // --- Colour: the compound colour reaches the parts as their multiplier ---
    void SetColour(const CRGBA& colour, eSpriteCorner corner) override;
    void SetColour(unsigned char r, unsigned char g, unsigned char b, eSpriteCorner corner) override;
    void SetAlpha(unsigned char alpha, eSpriteCorner corner) override;
    void SetAlphaf(float alpha, eSpriteCorner corner) override;
    void SetAlphaf_r(float alpha, eSpriteCorner corner) override;
    void SetSecondaryColourMultiply_r(const CVec4& multiplier) override;
    CRGBA GetCornerColour(eSpriteCorner corner) override;
    float GetCornerAlpha(eSpriteCorner corner) override;
    void SetShader(unsigned long shaderId) override;
    bool BindTexture() override;
    // A new copy of the first part's texture name (the caller deletes it), or null.
    virtual char* GetTextureName();

    // --- Bounds from the stored extent ---
    float GetMinX() const override;
    float GetMinY() const override;
    float GetMaxX() const override;
    float GetMaxY() const override;
    CVec2 GetMinXY() const override;
    CVec2 GetMaxXY() const override;
    // The stored extent itself, in the compound's own frame.
    CVec2 GetLocalMinXY() const { return CVec2(m_fMinX, m_fMinY); }
    CVec2 GetLocalMaxXY() const { return CVec2(m_fMaxX, m_fMaxY); }

    // --- Per frame ---
    void Process(const SGameTime& time) override;
    void Process_r(const SGameTime& time) override;
    void Draw(bool drawChildren) override;
    // As the node's, with the alignment offset applied in the scaled and rotated frame.
    void UpdateTransform(bool force) override;
    void SetDefaultDirtyState(bool alwaysDirty) override;
    void _DeleteChildrenInternal() override;

private:
    // The part of one actor of the definition, set as Load sets it and placed under the root.
    CSprite* MakePart(size_t index, const CStageObject& actor, bool allowStatic);
    void Clear();
    // Whether LoadLike of built can take the copies into the parts and clock held.
    bool CanLoadInPlace(const CCompoundSprite& built) const;
    // The in-place copies of the built compound's parts and clock.
    void CopyPartsInPlace(const CCompoundSprite& built) const;
    // Takes the copies LoadLikeOwingParts left owed, if any.
    void PayOwedParts() const
    {
        if (m_pOwedPartsOf != nullptr)
            TakeOwedParts();
    }
    void TakeOwedParts() const;
    // The built compound's alignment and measured bounds, as loading it gives them.
    void TakeLayoutOf(const CCompoundSprite& built);
    void UpdateAlignment();
    void PassColourToParts();

    // The parts' parent, held in place so that making a compound (every quib is one) costs no
    // allocation for it; deleting the children drops it. GetRoot hands it out from a const
    // compound for change, as it always has.
    mutable std::optional<CBasePositionableObject> m_Root;
    CEventManager* m_pEvents; // not owned; null for nested compounds
    tParts m_parts;           // owned, actor order
    std::vector<CCompoundSprite*, TRecyclingAllocator<CCompoundSprite*>> m_childCompounds; // the compound parts again
    std::unique_ptr<CAnimationSystem> m_pAnimation;
    SCompoundSprite* m_pDefinition = nullptr; // owned by the texture manager's cache
    uint64_t m_uFrameRewrites = 0;            // the frames' rewrite count when the parts were built
    float m_fMinX = 0.0f;
    float m_fMinY = 0.0f;
    float m_fMaxX = 0.0f;
    float m_fMaxY = 0.0f;
    CRGBA m_colour{255, 255, 255, 255};
    bool m_bAlignmentPending = true;
    // The compound whose parts' and clock's copies are owed (see LoadLikeOwingParts); taken by
    // the const readers too, so it changes under them.
    mutable const CCompoundSprite* m_pOwedPartsOf = nullptr;
};
