#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <typeinfo>

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Graphics/Management/Texture.h"
#include "Framework/NewFramework/Graphics/Sprites/AnimationSystem.h"
#include "Framework/NewFramework/Graphics/Sprites/SpriteInfo.h"
#include "Framework/NewFramework/Graphics/Sprites/StageLoader.h"
#include "Framework/NewFramework/Graphics/Sprites/StageObject.h"

namespace
{
CVec4 ToMultiplier(const CRGBA& colour)
{
    return CVec4(colour.R() / 255.0f, colour.G() / 255.0f, colour.B() / 255.0f, colour.A() / 255.0f);
}

constexpr float kBoundsStart = 100000.0f;
} // namespace

CCompoundSprite::CCompoundSprite(const CVec2& position, SCompoundSprite* definition, CEventManager* events)
    : CSprite(position, SWithoutFrame{}), m_Root(std::in_place), m_pEvents(events)
{
    m_iSpriteKind = kCompoundSprite;
    // A new root under a new compound: all SetParent would do is add it.
    AddNewChild(*m_Root);
    if (definition)
        Load(definition, true, true);
}

CCompoundSprite::~CCompoundSprite()
{
    Clear();
}

void CCompoundSprite::Clear()
{
    // Copies owed go with the parts.
    m_pOwedPartsOf = nullptr;
    m_pAnimation.reset();
    for (CSprite* part : m_parts)
        delete part;
    m_parts.clear();
    m_childCompounds.clear();
}

// --- Building ---

void CCompoundSprite::Load(SCompoundSprite* definition, const bool& calculateBounds, const bool& allowStatic)
{
    if (!definition)
        return;
    m_pDefinition = definition;
    m_uFrameRewrites = SpriteInformation::GetRewriteCount();

    // Reset.
    Clear();
    // Own clock over the shared timelines.
    if (definition->pAnimation)
        m_pAnimation = std::make_unique<CAnimationSystem>(definition->pAnimation, this);
    // Draw with the definition's texture.
    SetTexture(definition->pTexture);

    // One part per actor; unresolved actors become blank sprites so indices stay aligned.
    for (size_t i = 0; i < definition->actors.size(); ++i)
        m_parts.push_back(MakePart(i, *definition->actors[i], allowStatic));

    // Take the definition's alignment.
    SetAlignmentXY(definition->alignmentX, definition->alignmentY);
    if (definition->alignmentX == SPRITE_ALIGNMENT_CUSTOM || definition->alignmentY == SPRITE_ALIGNMENT_CUSTOM)
        SetCustomAlignmentOffset(definition->customOffset);
    // Measure the parts when asked.
    if (calculateBounds)
        CalculateBounds(false);
}

// Inlined into both loads: a late game makes hundreds of quibs a step by them.
[[gnu::always_inline]] inline void CCompoundSprite::TakeLayoutOf(const CCompoundSprite& built)
{
    const SCompoundSprite* definition = built.m_pDefinition;
    // Take the definition's alignment.
    SetAlignmentXY(definition->alignmentX, definition->alignmentY);
    if (definition->alignmentX == SPRITE_ALIGNMENT_CUSTOM || definition->alignmentY == SPRITE_ALIGNMENT_CUSTOM)
        SetCustomAlignmentOffset(definition->customOffset);
    // The parts measure as the built ones did.
    m_fMinX = built.m_fMinX;
    m_fMinY = built.m_fMinY;
    m_fMaxX = built.m_fMaxX;
    m_fMaxY = built.m_fMaxY;
    if (!m_parts.empty())
        CBasePositionableObject::SetWH(CVec2(m_fMaxX - m_fMinX, m_fMaxY - m_fMinY));
}

void CCompoundSprite::LoadLike(const CCompoundSprite& built)
{
    LoadLike(built, HasPartsToCopy(built));
}

void CCompoundSprite::LoadLike(const CCompoundSprite& built, bool hasPartsToCopy)
{
    // Copies owed from before are written over here, or dropped with the parts.
    m_pOwedPartsOf = nullptr;
    built.PayOwedParts();
    SCompoundSprite* definition = built.m_pDefinition;
    if (!definition)
        return;
    // Copies are what loading gives only under a root like the built one's, and only while the
    // frames the built parts read are as they were. A compound loads itself anew.
    if (&built == this || !hasPartsToCopy || !m_Root ||
        m_Root->GetDefaultDirtyState() != built.m_Root->GetDefaultDirtyState() ||
        built.m_uFrameRewrites != SpriteInformation::GetRewriteCount())
    {
        Load(definition, true, true);
        return;
    }
    // A new compound (a quib just made) shows no definition yet.
    const bool inPlace = m_pDefinition == definition && CanLoadInPlace(built);
    m_pDefinition = definition;
    m_uFrameRewrites = built.m_uFrameRewrites;

    if (inPlace)
    {
        SetTexture(definition->pTexture);
        CopyPartsInPlace(built);
    }
    else
    {
        // Reset; a new compound (a quib just made) has nothing to drop.
        if (m_pAnimation || !m_parts.empty() || !m_childCompounds.empty())
            Clear();
        // Own clock over the shared timelines.
        if (definition->pAnimation)
            m_pAnimation = std::make_unique<CAnimationSystem>(definition->pAnimation, this);
        // Draw with the definition's texture.
        SetTexture(definition->pTexture);

        // Plain parts are copied as built; nested compounds are loaded, as they have parts of their
        // own. The list takes its length at once rather than growing part by part.
        m_parts.reserve(definition->actors.size());
        for (size_t i = 0; i < definition->actors.size(); ++i)
        {
            const CSprite& builtPart = *built.m_parts[i];
            if (builtPart.GetSpriteKind() == kCompoundSprite)
                m_parts.push_back(MakePart(i, *definition->actors[i], true));
            else
                m_parts.push_back(new CSprite(builtPart, *m_Root));
        }
    }
    TakeLayoutOf(built);
}

void CCompoundSprite::LoadLikeOwingParts(const CCompoundSprite& built, bool hasPartsToCopy)
{
    built.PayOwedParts();
    SCompoundSprite* definition = built.m_pDefinition;
    // Owed only where LoadLike would copy in place. A compound owing the same copies still can:
    // whatever changes its parts, clock or root takes or drops the copies first.
    const bool owedAlready = m_pOwedPartsOf == &built && m_pDefinition == definition;
    if (&built == this || !definition || !hasPartsToCopy || !m_Root ||
        m_Root->GetDefaultDirtyState() != built.m_Root->GetDefaultDirtyState() ||
        built.m_uFrameRewrites != SpriteInformation::GetRewriteCount() || (!owedAlready && !CanLoadInPlace(built)))
    {
        LoadLike(built, hasPartsToCopy);
        return;
    }
    m_uFrameRewrites = built.m_uFrameRewrites;
    SetTexture(definition->pTexture);
    m_pOwedPartsOf = &built;
    TakeLayoutOf(built);
}

bool CCompoundSprite::CanLoadInPlace(const CCompoundSprite& built) const
{
    // A compound showing the definition already (a kept quib made again as its kind) takes the
    // copies into the blocks it holds rather than dropping them and taking new ones: every part a
    // plain sprite as the built one's are, and the clock there when the definition has one.
    const SCompoundSprite* definition = built.m_pDefinition;
    bool inPlace = m_pDefinition == definition && m_childCompounds.empty() && m_parts.size() == built.m_parts.size() &&
                   (m_pAnimation != nullptr) == (definition->pAnimation != nullptr);
    for (size_t i = 0; inPlace && i < m_parts.size(); ++i)
        inPlace = typeid(*m_parts[i]) == typeid(CSprite) && built.m_parts[i]->GetSpriteKind() != kCompoundSprite;
    return inPlace;
}

void CCompoundSprite::CopyPartsInPlace(const CCompoundSprite& built) const
{
    // The same clock a new copy starts with, and the parts the copies would be, written into the
    // blocks they hold: the parts keep their vertex arrays and the clock its list of keyframe
    // places.
    if (m_pAnimation)
        m_pAnimation->ResetLike(*m_pDefinition->pAnimation);
    // Each part leaves the root and comes back last, so the parts end in actor order after
    // whatever else the root holds, as new ones would.
    for (size_t i = 0; i < m_parts.size(); ++i)
        m_parts[i]->ResetAsCopyOf(*built.m_parts[i], *m_Root);
}

void CCompoundSprite::TakeOwedParts() const
{
    const CCompoundSprite& built = *m_pOwedPartsOf;
    m_pOwedPartsOf = nullptr;
    // Built is as it was when the copies were owed, as LoadLikeOwingParts asks. One that changed
    // its layout or parts since is not copied from: the parts stay as they were, drawable.
    if (built.m_pDefinition != m_pDefinition || built.m_parts.size() != m_parts.size() ||
        built.m_uFrameRewrites != m_uFrameRewrites)
    {
        LOG_ERROR("A compound's owed parts were of a compound that changed since; its parts stay as they were");
        return;
    }
    CopyPartsInPlace(built);
}

bool CCompoundSprite::HasPartsToCopy(const CCompoundSprite& built)
{
    built.PayOwedParts();
    const SCompoundSprite* definition = built.m_pDefinition;
    if (!definition || !built.m_Root || built.m_parts.size() != definition->actors.size())
        return false;
    for (size_t i = 0; i < built.m_parts.size(); ++i)
    {
        const CSprite* part = built.m_parts[i];
        const auto* nested = definition->actors[i]->AsCompoundObject();
        const bool nestedActor = nested && nested->definition;
        if (part->GetParent() != built.GetRoot() || !part->GetChildren().empty() ||
            (part->GetSpriteKind() == kCompoundSprite) != nestedActor)
            return false;
    }
    return true;
}

CSprite* CCompoundSprite::MakePart(size_t index, const CStageObject& actor, bool allowStatic)
{
    CSprite* part = nullptr;
    const auto* nested = actor.AsCompoundObject();
    if (nested && nested->definition)
    {
        auto* compound = new CCompoundSprite(actor.position, nested->definition, nullptr);
        m_childCompounds.push_back(compound);
        part = compound;
    }
    else
    {
        const auto* plain = actor.AsSpriteObject();
        part = new CSprite(actor.position, plain ? plain->frame : nullptr, false);
        if (actor.alignmentX == SPRITE_ALIGNMENT_CUSTOM || actor.alignmentY == SPRITE_ALIGNMENT_CUSTOM)
            part->SetCustomAlignmentOffset(actor.point);
    }
    part->SetAlignmentXY(actor.alignmentX, actor.alignmentY);
    part->SetAngle(actor.angle);
    part->SetScale(actor.scale);
    part->m_bVisible = actor.shown;
    part->SetColour(actor.colour, SPRITE_CORNER_ALL);
    part->SetParent(GetRoot());
    part->SetId(actor.uid);
    part->ForceUpdate();
    const bool movesNothing =
        m_pAnimation && (m_pAnimation->GetTimelineChangeFlags(static_cast<uint32_t>(index)) & 0xFu) == 0;
    if (allowStatic && !nested && movesNothing)
        part->SetStatic();
    return part;
}

void CCompoundSprite::CalculateBounds(bool visibleOnly)
{
    PayOwedParts();
    m_fMinX = m_fMinY = m_fMaxX = m_fMaxY = 0.0f;
    if (m_parts.empty())
        return;
    m_fMinX = m_fMinY = kBoundsStart;
    m_fMaxX = m_fMaxY = -kBoundsStart;
    for (const CSprite* part : m_parts)
    {
        if (visibleOnly && !part->m_bVisible)
            continue;
        // Corners in pairs: a sprite measures its bounds once for both of a corner's axes.
        const CVec2 low = part->GetMinXY();
        const CVec2 high = part->GetMaxXY();
        m_fMinX = std::min(m_fMinX, low.x);
        m_fMinY = std::min(m_fMinY, low.y);
        m_fMaxX = std::max(m_fMaxX, high.x);
        m_fMaxY = std::max(m_fMaxY, high.y);
    }
    CBasePositionableObject::SetWH(CVec2(m_fMaxX - m_fMinX, m_fMaxY - m_fMinY));
}

void CCompoundSprite::RemoveSprite(CSprite* sprite)
{
    PayOwedParts();
    m_parts.erase(std::remove(m_parts.begin(), m_parts.end(), sprite), m_parts.end());
    std::erase(m_childCompounds, sprite);
}

// --- Parts ---

CSprite* CCompoundSprite::GetSpriteByID(const unsigned& id) const
{
    PayOwedParts();
    for (CSprite* part : m_parts)
    {
        if (part->GetId() == id)
            return part;
    }
    return nullptr;
}

CSprite* CCompoundSprite::GetSpriteByIndex(unsigned index) const
{
    PayOwedParts();
    return index < m_parts.size() ? m_parts[index] : nullptr;
}

CSprite* CCompoundSprite::GetSpriteByName(const std::string& name)
{
    PayOwedParts();
    // A compound without a definition has no name of its own to match.
    if (m_pDefinition && m_pDefinition->name == name)
        return this;
    for (CSprite* part : m_parts)
    {
        if (part->GetSpriteKind() == kCompoundSprite)
        {
            if (CSprite* found = static_cast<CCompoundSprite*>(part)->GetSpriteByName(name))
                return found;
        }
        else if (const SSpriteInfo* frame = part->GetSpriteInfoStruct(); frame && frame->name == name)
            return part;
    }
    return nullptr;
}

// --- Animation ---

void CCompoundSprite::SetTime(const float& seconds)
{
    PayOwedParts();
    if (m_pAnimation)
        m_pAnimation->SetTime(seconds, false);
}

void CCompoundSprite::PlayLoopingRecursive(float seconds)
{
    PayOwedParts();
    if (!m_pAnimation)
        return;
    m_pAnimation->SetTime(seconds, false);
    m_pAnimation->PlayLooping(false);
    for (CCompoundSprite* child : m_childCompounds)
        child->PlayLoopingRecursive(seconds);
}

void CCompoundSprite::PlayLoopingRecursiveOnChildren(float seconds)
{
    PayOwedParts();
    if (!m_pAnimation)
        return;
    for (CCompoundSprite* child : m_childCompounds)
        child->PlayLoopingRecursive(seconds);
}

void CCompoundSprite::EventFired(float /*time*/, SAnimEvent* event)
{
    if (m_pEvents && event && event->key == "TimedEvent")
    {
        CAnimationTimedEvent fired(this, event->string);
        m_pEvents->SendEvent(fired);
    }
}

void CCompoundSprite::AnimationEnded()
{
    // Towers' animations end at every shot: the event lives on the stack, as no observer keeps it.
    if (m_pEvents)
    {
        CAnimationEndedEvent ended(this);
        m_pEvents->SendEvent(ended);
    }
}

void CCompoundSprite::AnimationLooped()
{
    if (m_pEvents)
    {
        CAnimationLoopedEvent looped(this);
        m_pEvents->SendEvent(looped);
    }
}

// --- Colour ---

void CCompoundSprite::PassColourToParts()
{
    PayOwedParts();
    for (CSprite* part : m_parts)
    {
        part->m_vColourMultiplier = ToMultiplier(m_colour);
        part->UpdateColourMultiplayTable();
    }
}

void CCompoundSprite::SetColour(const CRGBA& colour, eSpriteCorner /*corner*/)
{
    m_colour = colour;
    PassColourToParts();
}

void CCompoundSprite::SetColour(unsigned char r, unsigned char g, unsigned char b, eSpriteCorner /*corner*/)
{
    m_colour = CRGBA(r, g, b, m_colour.A());
    PassColourToParts();
}

void CCompoundSprite::SetAlpha(unsigned char alpha, eSpriteCorner /*corner*/)
{
    m_colour = CRGBA(m_colour.R(), m_colour.G(), m_colour.B(), alpha);
    PassColourToParts();
}

void CCompoundSprite::SetAlphaf(float alpha, eSpriteCorner corner)
{
    PayOwedParts();
    const auto alphaByte = static_cast<unsigned char>(static_cast<int>(alpha * 255.0f));
    m_colour = CRGBA(m_colour.R(), m_colour.G(), m_colour.B(), alphaByte);
    for (CSprite* part : m_parts)
    {
        if (part->GetSpriteKind() == kCompoundSprite)
        {
            auto* nested = static_cast<CCompoundSprite*>(part);
            const CRGBA own = nested->m_colour;
            nested->SetColour(CRGBA(own.R(), own.G(), own.B(), alphaByte), corner);
            continue;
        }
        part->m_vColourMultiplier = ToMultiplier(m_colour);
        part->UpdateColourMultiplayTable();
    }
}

void CCompoundSprite::SetAlphaf_r(float alpha, eSpriteCorner corner)
{
    PayOwedParts();
    SetAlphaf(alpha, corner);
    for (CSprite* part : m_parts)
        part->SetAlphaf_r(alpha, corner);
    ForEachChildSprite([alpha, corner](CSprite& child) { child.SetAlphaf_r(alpha, corner); });
}

void CCompoundSprite::SetSecondaryColourMultiply_r(const CVec4& multiplier)
{
    PayOwedParts();
    SetSecondaryColourMultiply(multiplier);
    for (CSprite* part : m_parts)
        part->SetSecondaryColourMultiply_r(multiplier);
    ForEachChildSprite([&multiplier](CSprite& child) { child.SetSecondaryColourMultiply_r(multiplier); });
}

CRGBA CCompoundSprite::GetCornerColour(eSpriteCorner /*corner*/)
{
    return m_colour;
}

float CCompoundSprite::GetCornerAlpha(eSpriteCorner /*corner*/)
{
    return m_colour.A() / 255.0f;
}

void CCompoundSprite::SetShader(unsigned long shaderId)
{
    PayOwedParts();
    for (CSprite* part : m_parts)
        part->SetShader(shaderId);
}

bool CCompoundSprite::BindTexture()
{
    PayOwedParts();
    for (CSprite* part : m_parts)
    {
        if (part->BindTexture())
            return true;
    }
    return false;
}

char* CCompoundSprite::GetTextureName()
{
    PayOwedParts();
    for (CSprite* part : m_parts)
    {
        const SSpriteInfo* frame = part->GetSpriteInfoStruct();
        if (!frame || !frame->pTexture)
            continue;
        const std::string& name = frame->pTexture->m_sName;
        char* copy = new char[name.size() + 1];
        std::memcpy(copy, name.c_str(), name.size() + 1);
        return copy;
    }
    return nullptr;
}

// --- Bounds ---

float CCompoundSprite::GetMinX() const
{
    return GetX() + m_vScale.x * (m_vScale.x > 0.0f ? m_fMinX : m_fMaxX);
}

float CCompoundSprite::GetMaxX() const
{
    return GetX() + m_vScale.x * (m_vScale.x > 0.0f ? m_fMaxX : m_fMinX);
}

float CCompoundSprite::GetMinY() const
{
    return GetY() + m_vScale.y * (m_vScale.y > 0.0f ? m_fMinY : m_fMaxY);
}

float CCompoundSprite::GetMaxY() const
{
    return GetY() + m_vScale.y * (m_vScale.y > 0.0f ? m_fMaxY : m_fMinY);
}

CVec2 CCompoundSprite::GetMinXY() const
{
    return CVec2(GetMinX(), GetMinY());
}

CVec2 CCompoundSprite::GetMaxXY() const
{
    return CVec2(GetMaxX(), GetMaxY());
}

// --- Per frame ---

void CCompoundSprite::Process(const SGameTime& time)
{
    PayOwedParts();
    if (m_pAnimation)
        m_pAnimation->Process(time.fDeltaTime);
    for (CCompoundSprite* child : m_childCompounds)
        child->Process(time);
}

void CCompoundSprite::Process_r(const SGameTime& time)
{
    PayOwedParts();
    if (m_pAnimation)
        m_pAnimation->Process(time.fDeltaTime);
    for (CBasePositionableObject& child : m_children)
        child.Process_r(time);
}

void CCompoundSprite::UpdateAlignment()
{
    if (!m_Root)
        return;
    CVec2 root = m_Root->GetXY();
    switch (m_eAlignmentX)
    {
    case SPRITE_ALIGNMENT_CENTRE:
        root.x = 0.0f;
        break;
    case SPRITE_ALIGNMENT_LEFT:
        root.x = -m_fMinX;
        break;
    case SPRITE_ALIGNMENT_RIGHT:
        root.x = -m_fMaxX;
        break;
    case SPRITE_ALIGNMENT_CUSTOM:
        m_vAlignmentOffset.x = -m_vCustomAlignmentOffset.x;
        root.x = 0.0f;
        break;
    default:
        break;
    }
    switch (m_eAlignmentY)
    {
    case SPRITE_ALIGNMENT_CENTRE:
        root.y = 0.0f;
        break;
    case SPRITE_ALIGNMENT_TOP:
        root.y = -m_fMinY;
        break;
    case SPRITE_ALIGNMENT_BOTTOM:
        root.y = -m_fMaxY;
        break;
    case SPRITE_ALIGNMENT_CUSTOM:
        m_vAlignmentOffset.y = -m_vCustomAlignmentOffset.y;
        root.y = 0.0f;
        break;
    default:
        break;
    }
    m_Root->SetXY(root);
    UpdateTransform(false);
    m_bAlignmentPending = false;
}

void CCompoundSprite::Draw(bool drawChildren)
{
    PayOwedParts();
    if (!m_bVisible)
        return;
    if (m_bAlignmentPending)
        UpdateAlignment();
    else
        UpdateTransform(false);
    if (drawChildren)
        BaseDrawChildren();
}

void CCompoundSprite::UpdateTransform(bool force)
{
    if (!m_bDirty)
        return;
    m_matrix.Reset(m_vPosition, m_fAngle);
    if (m_vScale.x != 1.0f || m_vScale.y != 1.0f)
        m_matrix.Scale(m_vScale);
    if (m_vAlignmentOffset.x != 0.0f || m_vAlignmentOffset.y != 0.0f)
        m_matrix.Translate(m_vAlignmentOffset);
    m_bDirty = m_bDefaultDirtyState;
    if (!m_pParent)
        return;
    if (force || m_pParent->IsDirty())
        m_pParent->UpdateTransform(force);
    m_matrix = m_pParent->GetTransform() * m_matrix;
}

void CCompoundSprite::SetDefaultDirtyState(bool alwaysDirty)
{
    PayOwedParts();
    CBasePositionableObject::SetDefaultDirtyState(alwaysDirty);
    for (CSprite* part : m_parts)
        part->SetDefaultDirtyState(alwaysDirty);
}

void CCompoundSprite::_DeleteChildrenInternal()
{
    PayOwedParts();
    while (!m_parts.empty())
    {
        CSprite* part = m_parts.front();
        m_parts.erase(m_parts.begin());
        part->SetParent(nullptr);
        part->DeleteChildren();
        delete part;
    }
    m_childCompounds.clear();
    if (m_Root)
    {
        m_Root->SetParent(nullptr);
        m_Root.reset();
    }
}
