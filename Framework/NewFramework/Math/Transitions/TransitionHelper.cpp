#include "Framework/NewFramework/Math/Transitions/TransitionHelper.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Graphics/Objects/BaseButton.h"
#include "Framework/NewFramework/Graphics/Objects/BasePositionableObject.h"
#include "Framework/NewFramework/Graphics/Objects/ColouredQuad.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Graphics/Sprites/AnimationSystem.h"
#include "Framework/NewFramework/Math/Transitions/TransitionHelperEvent_TransitionEnded.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"

namespace
{
constexpr TRANSITION_TYPE kLinear = static_cast<TRANSITION_TYPE>(0);

CVec4 Lerp(const CVec4& from, const CVec4& to, float v)
{
    return from * (1.0f - v) + to * v;
}

CVec2 XY(const CVec4& v)
{
    return CVec2(v.x, v.y);
}

CVec4 FromVec2(CVec2 v)
{
    return CVec4(v.x, v.y, 0.0f, 0.0f);
}

// The first count UTF-8 characters of text; a character is never split.
std::string Utf8Prefix(const std::string& text, size_t count)
{
    size_t seen = 0;
    for (size_t i = 0; i < text.size(); ++i)
    {
        const bool isLead = (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80;
        if (isLead)
        {
            if (seen == count)
                return text.substr(0, i);
            ++seen;
        }
    }
    return text;
}

size_t Utf8Length(const std::string& text)
{
    return static_cast<size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// Scales the sprite so that it shows at the given size. An axis the sprite has no size on keeps its
// scale: dividing by zero would send the sprite off to infinity.
void ScaleSpriteToSize(CSprite& sprite, CVec2 size)
{
    const CVec2& unscaled = sprite.GetSize();
    CVec2 scale = sprite.GetScale();
    if (unscaled.x != 0.0f)
        scale.x = size.x / unscaled.x;
    if (unscaled.y != 0.0f)
        scale.y = size.y / unscaled.y;
    sprite.SetScale(scale);
}

unsigned char UnitToByte(float channel)
{
    return static_cast<unsigned char>(std::clamp(channel * 255.0f, 0.0f, 255.0f));
}

template <class... Fs> struct Overloaded : Fs...
{
    using Fs::operator()...;
};
template <class... Fs> Overloaded(Fs...) -> Overloaded<Fs...>;

// The target as the kind a content acts on, or null when the cell holds no such thing. A target
// given through another base (a button's sprite, a quad's node) is reached by a cast.
template <class T> T* TargetAs(const TransitionTarget& target)
{
    return std::visit(Overloaded{[](std::monostate) -> T* { return nullptr; },
                                 [](float* value) -> T*
                                 {
                                     if constexpr (std::is_same_v<T, float>)
                                         return value;
                                     else
                                         return nullptr;
                                 },
                                 [](auto* object) -> T*
                                 {
                                     using Held = std::remove_pointer_t<decltype(object)>;
                                     if constexpr (std::is_convertible_v<Held*, T*>)
                                         return object;
                                     else if constexpr (std::is_polymorphic_v<T>)
                                         return dynamic_cast<T*>(object);
                                     else
                                         return nullptr;
                                 }},
                      target);
}

const void* TargetPointer(const TransitionTarget& target)
{
    return std::visit(Overloaded{[](std::monostate) -> const void* { return nullptr; },
                                 [](auto* object) -> const void* { return object; }},
                      target);
}

// Whether the target is of the kind the content acts on.
bool TargetFits(eContentType content, const TransitionTarget& target)
{
    switch (content)
    {
    case CONTENT_SPRITE_ALPHA:
    case CONTENT_SPRITE_SCALE:
    case CONTENT_SPRITE_SCALE_TO_SIZE:
    case CONTENT_START_ANIMATION:
        return TargetAs<CSprite>(target) != nullptr;
    case CONTENT_QUAD_ALPHA:
    case CONTENT_QUAD_COLOUR:
        return TargetAs<CColouredQuad>(target) != nullptr;
    case CONTENT_TEXT_ROLL_IN:
    case CONTENT_TEXT_ALPHA:
    case CONTENT_TEXT_COLOUR_MULTIPLY:
    case CONTENT_SET_TEXT:
    case CONTENT_INT_COUNTER:
    case CONTENT_TIME_COUNTER:
        return TargetAs<CTextObject>(target) != nullptr;
    case CONTENT_FLOAT:
        return TargetAs<float>(target) != nullptr;
    case CONTENT_ENABLE_BUTTON:
    case CONTENT_DISABLE_BUTTON:
        return TargetAs<CBaseButton>(target) != nullptr;
    case CONTENT_SIZE:
    case CONTENT_POSITION:
    case CONTENT_NODE_SCALE:
    case CONTENT_NODE_ANGLE:
    case CONTENT_SHOW:
    case CONTENT_HIDE:
        return TargetAs<CBasePositionableObject>(target) != nullptr;
    default:
        return true;
    }
}

const void* WholeObject(const TransitionTarget& target)
{
    return std::visit(Overloaded{[](std::monostate) -> const void* { return nullptr; },
                                 [](auto* object) { return CTransitionHelper::ObjectAddress(object); }},
                      target);
}
} // namespace

CTransitionHelper::CTransitionHelper(CTransitions* table, std::string name, CEventManager* events)
    : m_sName(std::move(name)), m_pTransitions(table), m_pEventManager(events)
{
}

CTransitionHelper::~CTransitionHelper()
{
    ClearAll();
}

// --- Adding cells ---

int CTransitionHelper::AddContent(int group, const STransitionCellDefinition& definition)
{
    if (group == -1)
        return 0;
    const int position = GetGroupIndexPosition(group, true);
    auto cell = std::make_unique<STransitionCell>();
    cell->eEasing = definition.easing;
    cell->iGroup = group;
    cell->bApplyStart = definition.applyStart;
    cell->bChildrenToo = definition.childrenToo;
    cell->bLoopAnimation = definition.loopAnimation;
    cell->fDuration = definition.duration;
    cell->fDelay = definition.delay;
    cell->fStart = definition.start;
    cell->fEnd = definition.end;
    cell->vFrom = definition.from;
    cell->vTo = definition.to;
    cell->eContent = definition.content;
    cell->sText = definition.text;
    cell->target = definition.target;
    if (TargetPointer(cell->target) && !TargetFits(cell->eContent, cell->target))
    {
        LOG_ERROR("Transition cell of content type %d in group %d was given a target of another kind; it will wait "
                  "instead.",
                  static_cast<int>(cell->eContent), group);
        cell->target = std::monostate{};
    }
    cell->pObject = WholeObject(cell->target);
    auto& cells = m_groups[static_cast<size_t>(position)]->cells;
    cells.push_back(std::move(cell));
    return static_cast<int>(cells.size()) - 1;
}

int CTransitionHelper::AddEmpty(int group, float duration, float delay)
{
    return AddContent(group, {.content = CONTENT_WAIT, .duration = duration, .delay = delay});
}

int CTransitionHelper::AddSpriteAlphaIn(int group, CSprite* sprite, float duration, float delay, bool childrenToo,
                                        TRANSITION_TYPE easing, bool applyStart)
{
    return AddContent(group, {.content = CONTENT_SPRITE_ALPHA,
                              .target = sprite,
                              .end = 1,
                              .duration = duration,
                              .delay = delay,
                              .childrenToo = childrenToo,
                              .easing = easing,
                              .applyStart = applyStart});
}

int CTransitionHelper::AddSpriteAlphaOut(int group, CSprite* sprite, float duration, float delay, bool childrenToo,
                                         TRANSITION_TYPE easing, bool applyStart)
{
    return AddContent(group, {.content = CONTENT_SPRITE_ALPHA,
                              .target = sprite,
                              .start = 1,
                              .duration = duration,
                              .delay = delay,
                              .childrenToo = childrenToo,
                              .easing = easing,
                              .applyStart = applyStart});
}

int CTransitionHelper::AddSpriteAlphaCustom(int group, CSprite* sprite, float duration, float delay, float from,
                                            float to, bool childrenToo, TRANSITION_TYPE easing)
{
    return AddContent(group, {.content = CONTENT_SPRITE_ALPHA,
                              .target = sprite,
                              .start = from,
                              .end = to,
                              .duration = duration,
                              .delay = delay,
                              .childrenToo = childrenToo,
                              .easing = easing});
}

void CTransitionHelper::AddSpriteAlphaInOut(int groupIn, int groupOut, CSprite* sprite, float duration, float delay,
                                            bool childrenToo)
{
    AddSpriteAlphaIn(groupIn, sprite, duration, delay, childrenToo, kLinear, true);
    AddSpriteAlphaOut(groupOut, sprite, duration, delay, childrenToo, kLinear, true);
}

int CTransitionHelper::AddSpriteScale(int group, CSprite* sprite, float duration, float delay, CVec2 from, CVec2 to,
                                      TRANSITION_TYPE easing)
{
    return AddContent(group, {.content = CONTENT_SPRITE_SCALE,
                              .target = sprite,
                              .end = 1,
                              .duration = duration,
                              .delay = delay,
                              .from = FromVec2(from),
                              .to = FromVec2(to),
                              .easing = easing});
}

int CTransitionHelper::AddSpriteScaleToSize(int group, CSprite* sprite, float duration, float delay, CVec2 fromSize,
                                            CVec2 toSize)
{
    return AddContent(group, {.content = CONTENT_SPRITE_SCALE_TO_SIZE,
                              .target = sprite,
                              .end = 1,
                              .duration = duration,
                              .delay = delay,
                              .from = FromVec2(fromSize),
                              .to = FromVec2(toSize)});
}

int CTransitionHelper::AddQuadResize(int group, CBasePositionableObject* quad, float duration, float delay, CVec2 from,
                                     CVec2 to)
{
    return AddContent(group, {.content = CONTENT_SIZE,
                              .target = quad,
                              .end = 1,
                              .duration = duration,
                              .delay = delay,
                              .from = FromVec2(from),
                              .to = FromVec2(to)});
}

int CTransitionHelper::AddQuadAlpha(int group, CColouredQuad* quad, float duration, float delay, float from, float to,
                                    TRANSITION_TYPE easing)
{
    return AddContent(group, {.content = CONTENT_QUAD_ALPHA,
                              .target = quad,
                              .start = from,
                              .end = to,
                              .duration = duration,
                              .delay = delay,
                              .easing = easing});
}

int CTransitionHelper::AddQuadColourInterpolate(int group, CColouredQuad* quad, float duration, float delay,
                                                const CRGBA& from, const CRGBA& to, TRANSITION_TYPE easing)
{
    const CVec4 f(from.R() / 255.0f, from.G() / 255.0f, from.B() / 255.0f, from.A() / 255.0f);
    const CVec4 t(to.R() / 255.0f, to.G() / 255.0f, to.B() / 255.0f, to.A() / 255.0f);
    return AddContent(group, {.content = CONTENT_QUAD_COLOUR,
                              .target = quad,
                              .end = 1,
                              .duration = duration,
                              .delay = delay,
                              .from = f,
                              .to = t,
                              .easing = easing});
}

int CTransitionHelper::AddPositionChange(int group, CBasePositionableObject* node, float duration, float delay,
                                         CVec2 from, CVec2 to, TRANSITION_TYPE easing, bool applyStart)
{
    return AddContent(group, {.content = CONTENT_POSITION,
                              .target = node,
                              .end = 1,
                              .duration = duration,
                              .delay = delay,
                              .from = FromVec2(from),
                              .to = FromVec2(to),
                              .easing = easing,
                              .applyStart = applyStart});
}

int CTransitionHelper::AddTextRollIn(int group, CTextObject* text, const std::string& content, float duration,
                                     float delay, bool applyStart)
{
    return AddContent(group, {.content = CONTENT_TEXT_ROLL_IN,
                              .target = text,
                              .text = content,
                              .end = 1,
                              .duration = duration,
                              .delay = delay,
                              .applyStart = applyStart});
}

int CTransitionHelper::AddTextAlphaIn(int group, CTextObject* text, float duration, float delay, TRANSITION_TYPE easing,
                                      bool applyStart)
{
    return AddContent(group, {.content = CONTENT_TEXT_ALPHA,
                              .target = text,
                              .end = 1,
                              .duration = duration,
                              .delay = delay,
                              .easing = easing,
                              .applyStart = applyStart});
}

int CTransitionHelper::AddTextAlphaOut(int group, CTextObject* text, float duration, float delay,
                                       TRANSITION_TYPE easing, bool applyStart)
{
    return AddContent(group, {.content = CONTENT_TEXT_ALPHA,
                              .target = text,
                              .start = 1,
                              .duration = duration,
                              .delay = delay,
                              .easing = easing,
                              .applyStart = applyStart});
}

int CTransitionHelper::AddTextColourMultiply(int group, CTextObject* text, float duration, float delay,
                                             const CVec4& from, const CVec4& to, bool applyStart)
{
    return AddContent(group, {.content = CONTENT_TEXT_COLOUR_MULTIPLY,
                              .target = text,
                              .end = 1,
                              .duration = duration,
                              .delay = delay,
                              .from = from,
                              .to = to,
                              .applyStart = applyStart});
}

int CTransitionHelper::AddSetText(int group, CTextObject* text, const std::string& content, float delay)
{
    return AddContent(group, {.content = CONTENT_SET_TEXT, .target = text, .text = content, .delay = delay});
}

int CTransitionHelper::AddIntTextCounter(int group, CTextObject* text, std::string format, int from, int to,
                                         float duration, float delay)
{
    return AddContent(group, {.content = CONTENT_INT_COUNTER,
                              .target = text,
                              .text = format,
                              .start = static_cast<float>(from),
                              .end = static_cast<float>(to),
                              .duration = duration,
                              .delay = delay});
}

int CTransitionHelper::AddTimeTextCounter(int group, CTextObject* text, std::string format, int from, int to,
                                          float duration, float delay)
{
    return AddContent(group, {.content = CONTENT_TIME_COUNTER,
                              .target = text,
                              .text = format,
                              .start = static_cast<float>(from),
                              .end = static_cast<float>(to),
                              .duration = duration,
                              .delay = delay});
}

int CTransitionHelper::AddFloatValueChange(int group, float* target, float from, float to, float duration, float delay,
                                           TRANSITION_TYPE easing)
{
    return AddContent(group, {.content = CONTENT_FLOAT,
                              .target = target,
                              .start = from,
                              .end = to,
                              .duration = duration,
                              .delay = delay,
                              .easing = easing});
}

int CTransitionHelper::AddButtonEnable(int group, CBaseButton* button, float delay)
{
    return AddContent(group, {.content = CONTENT_ENABLE_BUTTON, .target = button, .delay = delay});
}

int CTransitionHelper::AddButtonDisable(int group, CBaseButton* button, float delay)
{
    return AddContent(group, {.content = CONTENT_DISABLE_BUTTON, .target = button, .delay = delay});
}

int CTransitionHelper::AddPositionableScale(int group, CBasePositionableObject* node, float duration, float delay,
                                            CVec2 from, CVec2 to, TRANSITION_TYPE easing, bool applyStart)
{
    return AddContent(group, {.content = CONTENT_NODE_SCALE,
                              .target = node,
                              .end = 1,
                              .duration = duration,
                              .delay = delay,
                              .from = FromVec2(from),
                              .to = FromVec2(to),
                              .easing = easing,
                              .applyStart = applyStart});
}

int CTransitionHelper::AddPositionableAngle(int group, CBasePositionableObject* node, float duration, float delay,
                                            float from, float to, TRANSITION_TYPE easing)
{
    return AddContent(group, {.content = CONTENT_NODE_ANGLE,
                              .target = node,
                              .start = from,
                              .end = to,
                              .duration = duration,
                              .delay = delay,
                              .easing = easing});
}

int CTransitionHelper::AddPositionableSetVisible(int group, CBasePositionableObject* node, float delay)
{
    return AddContent(group, {.content = CONTENT_SHOW, .target = node, .delay = delay});
}

int CTransitionHelper::AddPositionableSetInvisible(int group, CBasePositionableObject* node, float delay)
{
    return AddContent(group, {.content = CONTENT_HIDE, .target = node, .delay = delay});
}

// --- Running groups ---

int CTransitionHelper::GetGroupIndexPosition(int group, bool create)
{
    if (group == -1)
        return -1;
    for (int i = static_cast<int>(m_groups.size()) - 1; i >= 0; --i)
    {
        if (m_groups[static_cast<size_t>(i)]->iId == group)
            return i;
    }
    if (!create)
        return -1;
    auto created = std::make_unique<STransitionGroup>();
    created->iId = group;
    m_groups.push_back(std::move(created));
    return static_cast<int>(m_groups.size()) - 1;
}

void CTransitionHelper::Start(int group, float timeScale, bool)
{
    // Find the group.
    const int position = GetGroupIndexPosition(group, false);
    if (position < 0)
        return;
    STransitionGroup& g = *m_groups[static_cast<size_t>(position)];
    g.iRunning = 0;
    g.bActive = true;

    // Give every cell that is not still running a fresh transition.
    for (auto& cell : g.cells)
    {
        if (cell->bLive)
        {
            ++g.iRunning;
            continue;
        }
        cell->iTransitionId = m_pTransitions->CreateTransition(cell->fStart, cell->fEnd, cell->fDuration * timeScale,
                                                               cell->eEasing, 0, true);
        cell->bLive = true;
        m_pTransitions->DelayTransition(cell->iTransitionId, TRANSITION_DELAY_TIME, cell->fDelay * timeScale);
        ++g.iRunning;
        if (cell->bApplyStart)
            StartCell(*cell);
    }
}

void CTransitionHelper::StartAndDelete(int group, float timeScale, bool unused)
{
    Start(group, timeScale, unused);
    const int position = GetGroupIndexPosition(group, false);
    if (position >= 0)
        m_groups[static_cast<size_t>(position)]->bDeleteOnEnd = true;
}

void CTransitionHelper::SetLoopCount(int group, int count)
{
    const int position = GetGroupIndexPosition(group, false);
    if (position >= 0)
        m_groups[static_cast<size_t>(position)]->iLoopCount = count;
}

void CTransitionHelper::QuickFinish(int group, float speed)
{
    const int position = GetGroupIndexPosition(group, false);
    if (position < 0)
        return;
    for (auto& cell : m_groups[static_cast<size_t>(position)]->cells)
    {
        if (cell->bLive)
            m_pTransitions->ChangeTransitionSpeed(cell->iTransitionId, speed);
    }
}

void CTransitionHelper::ClearGroup(int group)
{
    const int position = GetGroupIndexPosition(group, false);
    if (position < 0)
        return;
    for (auto& cell : m_groups[static_cast<size_t>(position)]->cells)
        DeleteCell(*cell);
    m_groups.erase(m_groups.begin() + position);
}

void CTransitionHelper::ClearAll()
{
    for (auto& group : m_groups)
    {
        for (auto& cell : group->cells)
            DeleteCell(*cell);
    }
    m_groups.clear();
}

void CTransitionHelper::Regroup(int from, int to)
{
    if (from == to || to == -1)
        return;
    const int target = GetGroupIndexPosition(to, true);
    const int source = GetGroupIndexPosition(from, false);
    if (source < 0)
        return;
    auto& moved = m_groups[static_cast<size_t>(source)]->cells;
    auto& cells = m_groups[static_cast<size_t>(target)]->cells;
    for (auto& cell : moved)
        cells.push_back(std::move(cell));
    m_groups.erase(m_groups.begin() + source);
}

int CTransitionHelper::RemoveCellsAt(const void* pointer, const void* object)
{
    int removed = 0;
    for (auto& group : m_groups)
    {
        auto& cells = group->cells;
        for (auto it = cells.begin(); it != cells.end();)
        {
            // The pointer itself also matches, for an object that removes its cells while it is
            // being destroyed and no longer knows the whole it was part of.
            const bool matches =
                (object && (*it)->pObject == object) || (pointer && TargetPointer((*it)->target) == pointer);
            if (!matches)
            {
                ++it;
                continue;
            }
            DeleteCell(**it);
            it = cells.erase(it);
            ++removed;
        }
    }
    return removed;
}

// --- Queries ---

const STransitionGroup* CTransitionHelper::FindGroup(int group) const
{
    if (group == -1)
        return nullptr;
    for (auto it = m_groups.rbegin(); it != m_groups.rend(); ++it)
    {
        if ((*it)->iId == group)
            return it->get();
    }
    return nullptr;
}

bool CTransitionHelper::GetAllGroupsInactive() const
{
    return std::none_of(m_groups.begin(), m_groups.end(), [](const auto& g) { return g->bActive; });
}

bool CTransitionHelper::GetGroupIsActive(int group) const
{
    const STransitionGroup* g = FindGroup(group);
    return g && g->bActive;
}

int CTransitionHelper::GetGroupSize(int group) const
{
    const STransitionGroup* g = FindGroup(group);
    return g ? static_cast<int>(g->cells.size()) : 0;
}

bool CTransitionHelper::GetGroupJustEnded(int group) const
{
    const STransitionGroup* g = FindGroup(group);
    return g && g->bEnded;
}

void CTransitionHelper::SetAlphaf_r(CBasePositionableObject* node, const float& alpha)
{
    if (!node)
        return;
    if (auto* text = dynamic_cast<CTextObject*>(node))
        text->SetAlpha(alpha);
    else if (auto* sprite = dynamic_cast<CSprite*>(node))
        sprite->SetAlphaf(alpha, SPRITE_CORNER_ALL);
    // The tree lists children as const; the alpha is theirs to change all the same.
    for (const CBasePositionableObject& child : node->GetChildren())
        SetAlphaf_r(const_cast<CBasePositionableObject*>(&child), alpha);
}

// --- Per frame ---

void CTransitionHelper::Process(const SGameTime&)
{
    // Observers may clear groups from their handlers, so groups are walked by position and the
    // position of the group just handled is looked up again.
    for (size_t i = 0; i < m_groups.size(); ++i)
    {
        STransitionGroup* g = m_groups[i].get();
        const int id = g->iId;

        // Finish what the previous pass ended.
        if (g->bEnded)
        {
            if (g->bDeleteOnEnd)
            {
                ClearGroup(id);
                --i;
                continue;
            }
            g->bEnded = false;
            if (g->iLoopCount == -1)
                Start(id, 1.0f, false);
            else if (++g->iPlays < g->iLoopCount)
                Start(id, 1.0f, false);
        }

        // Drive the cells.
        if (g->bActive)
        {
            for (auto& cell : g->cells)
            {
                if (!cell->bLive || m_pTransitions->IsDelayed(cell->iTransitionId))
                    continue;
                const TRANS_ID tid = cell->iTransitionId;
                const float value = m_pTransitions->GetCurrentValue(tid);
                const bool ended = m_pTransitions->IsJustEnded(tid) || m_pTransitions->IsEnded(tid);
                if (ended)
                {
                    if (g->iRunning <= 1)
                        g->bEnded = true;
                    --g->iRunning;
                }
                else if (!m_pTransitions->IsActive(tid))
                {
                    continue;
                }
                ApplyValue(*cell, value, ended);
                if (ended)
                    DeleteCell(*cell);
            }
        }

        // Announce the end.
        if (!g->bEnded)
            continue;
        g->bActive = false;
        if (!m_pEventManager)
            continue;
        // Observers may clear groups, this one included; the pass goes on with the first of the
        // groups after this one that still exist.
        std::vector<STransitionGroup*> after;
        for (size_t j = i + 1; j < m_groups.size(); ++j)
            after.push_back(m_groups[j].get());
        m_pEventManager->SendEvent(std::make_unique<CTransitionHelperEvent_TransitionEnded>(this, id));
        if (i < m_groups.size() && m_groups[i].get() == g)
            continue;
        i = ResumePosition(after) - 1;
    }
}

size_t CTransitionHelper::ResumePosition(const std::vector<STransitionGroup*>& after) const
{
    for (STransitionGroup* next : after)
    {
        for (size_t j = 0; j < m_groups.size(); ++j)
        {
            if (m_groups[j].get() == next)
                return j;
        }
    }
    return m_groups.size();
}

// --- Cells ---

void CTransitionHelper::StartCell(STransitionCell& cell)
{
    if (!TargetPointer(cell.target))
        return;
    const TransitionTarget& target = cell.target;
    switch (cell.eContent)
    {
    case CONTENT_SPRITE_ALPHA:
        if (cell.bChildrenToo)
            TargetAs<CSprite>(target)->SetAlphaf_r(cell.fStart, SPRITE_CORNER_ALL);
        else
            TargetAs<CSprite>(target)->SetAlphaf(cell.fStart, SPRITE_CORNER_ALL);
        break;
    case CONTENT_SPRITE_SCALE:
        TargetAs<CSprite>(target)->SetScale(XY(cell.vFrom));
        TargetAs<CSprite>(target)->m_bVisible = true;
        break;
    case CONTENT_SPRITE_SCALE_TO_SIZE:
    {
        const CVec2& unscaled = TargetAs<CSprite>(target)->GetSize();
        if (unscaled.x == 0.0f || unscaled.y == 0.0f)
            LOG_WARNING("Scaling a sprite of size %g x %g to a size: an empty axis keeps its scale", unscaled.x,
                        unscaled.y);
        ScaleSpriteToSize(*TargetAs<CSprite>(target), XY(cell.vFrom));
        TargetAs<CSprite>(target)->m_bVisible = true;
        break;
    }
    case CONTENT_SIZE:
        if (auto* quad = TargetAs<CColouredQuad>(target))
            quad->SetWH(XY(cell.vFrom));
        break;
    case CONTENT_QUAD_ALPHA:
        TargetAs<CColouredQuad>(target)->SetAlphaf(cell.fStart, COLOURED_CORNER_ALL);
        break;
    case CONTENT_QUAD_COLOUR:
        ApplyValue(cell, 0.0f, false);
        break;
    case CONTENT_POSITION:
        TargetAs<CBasePositionableObject>(target)->SetXY(XY(cell.vFrom));
        break;
    case CONTENT_TEXT_ROLL_IN:
        TargetAs<CTextObject>(target)->SetText("");
        break;
    case CONTENT_TEXT_ALPHA:
        TargetAs<CTextObject>(target)->SetAlpha(cell.fStart);
        break;
    case CONTENT_TEXT_COLOUR_MULTIPLY:
        TargetAs<CTextObject>(target)->SetColourMultiply(cell.vFrom);
        break;
    case CONTENT_SET_TEXT:
        TargetAs<CTextObject>(target)->SetText(cell.sText);
        break;
    case CONTENT_FLOAT:
        *TargetAs<float>(target) = cell.fStart;
        break;
    case CONTENT_ENABLE_BUTTON:
    case CONTENT_DISABLE_BUTTON:
    case CONTENT_NODE_SCALE:
    case CONTENT_NODE_ANGLE:
        ApplyValue(cell, cell.eContent == CONTENT_NODE_ANGLE ? cell.fStart : 0.0f, false);
        break;
    case CONTENT_WAIT:
    case CONTENT_START_ANIMATION:
    case CONTENT_SHOW:
    case CONTENT_HIDE:
        break;
    default:
        LOG_ERROR("Unhandled transition cell content type: %d.", static_cast<int>(cell.eContent));
        break;
    }
}

void CTransitionHelper::ApplyValue(STransitionCell& cell, float v, bool ended)
{
    if (!TargetPointer(cell.target))
        return;
    const TransitionTarget& target = cell.target;
    switch (cell.eContent)
    {
    case CONTENT_SPRITE_ALPHA:
        if (cell.bChildrenToo)
            TargetAs<CSprite>(target)->SetAlphaf_r(v, SPRITE_CORNER_ALL);
        else
            TargetAs<CSprite>(target)->SetAlphaf(v, SPRITE_CORNER_ALL);
        break;
    case CONTENT_SPRITE_SCALE:
        TargetAs<CSprite>(target)->SetScale(XY(Lerp(cell.vFrom, cell.vTo, v)));
        break;
    case CONTENT_SPRITE_SCALE_TO_SIZE:
        ScaleSpriteToSize(*TargetAs<CSprite>(target), XY(Lerp(cell.vFrom, cell.vTo, v)));
        break;
    case CONTENT_SIZE:
        TargetAs<CBasePositionableObject>(target)->SetWH(XY(Lerp(cell.vFrom, cell.vTo, v)));
        break;
    case CONTENT_QUAD_ALPHA:
        TargetAs<CColouredQuad>(target)->SetAlphaf(v, COLOURED_CORNER_ALL);
        break;
    case CONTENT_QUAD_COLOUR:
    {
        const CVec4 c = Lerp(cell.vFrom, cell.vTo, v);
        TargetAs<CColouredQuad>(target)->SetColour(
            CRGBA(UnitToByte(c.x), UnitToByte(c.y), UnitToByte(c.z), UnitToByte(c.w)), COLOURED_CORNER_ALL);
        break;
    }
    case CONTENT_POSITION:
        TargetAs<CBasePositionableObject>(target)->SetXY(XY(Lerp(cell.vFrom, cell.vTo, v)));
        break;
    case CONTENT_TEXT_ROLL_IN:
    {
        const float shown = std::floor(std::clamp(v, 0.0f, 1.0f) * static_cast<float>(Utf8Length(cell.sText)));
        TargetAs<CTextObject>(target)->SetText(Utf8Prefix(cell.sText, static_cast<size_t>(shown)));
        break;
    }
    case CONTENT_TEXT_ALPHA:
        TargetAs<CTextObject>(target)->SetAlpha(v);
        break;
    case CONTENT_TEXT_COLOUR_MULTIPLY:
        TargetAs<CTextObject>(target)->SetColourMultiply(Lerp(cell.vFrom, cell.vTo, v));
        break;
    case CONTENT_SET_TEXT:
        if (ended)
            TargetAs<CTextObject>(target)->SetText(cell.sText);
        break;
    case CONTENT_START_ANIMATION:
    {
        if (!ended)
            break;
        auto* sprite = TargetAs<CSprite>(target);
        sprite->m_bVisible = true;
        auto* compound = dynamic_cast<CCompoundSprite*>(sprite);
        CAnimationSystem* animation = compound ? compound->GetAnimationSystem() : nullptr;
        if (!animation)
            break;
        if (cell.bLoopAnimation)
            animation->PlayLooping(true);
        else
        {
            animation->SetTime(0.0f, true);
            animation->PlayOnce(true);
        }
        break;
    }
    case CONTENT_INT_COUNTER:
        TargetAs<CTextObject>(target)->SetText(StringHelper::Format(cell.sText, static_cast<int>(v)));
        break;
    case CONTENT_TIME_COUNTER:
    {
        const int n = static_cast<int>(v);
        const int minutes = n / 60;
        const int seconds = n - 60 * minutes;
        const std::string m = StringHelper::Format("%02d", minutes);
        const std::string s = StringHelper::Format("%02d", seconds);
        TargetAs<CTextObject>(target)->SetText(StringHelper::Format(cell.sText, m.c_str(), s.c_str()));
        break;
    }
    case CONTENT_FLOAT:
        *TargetAs<float>(target) = v;
        break;
    case CONTENT_ENABLE_BUTTON:
        TargetAs<CBaseButton>(target)->SetDisabled(false);
        break;
    case CONTENT_DISABLE_BUTTON:
        TargetAs<CBaseButton>(target)->SetDisabled(true);
        break;
    case CONTENT_NODE_SCALE:
        TargetAs<CBasePositionableObject>(target)->SetScale(XY(Lerp(cell.vFrom, cell.vTo, v)));
        break;
    case CONTENT_NODE_ANGLE:
        TargetAs<CBasePositionableObject>(target)->SetAngle(v);
        break;
    case CONTENT_SHOW:
        if (ended)
            TargetAs<CBasePositionableObject>(target)->m_bVisible = true;
        break;
    case CONTENT_HIDE:
        if (ended)
            TargetAs<CBasePositionableObject>(target)->m_bVisible = false;
        break;
    default:
        break;
    }
}

void CTransitionHelper::DeleteCell(STransitionCell& cell)
{
    if (cell.bLive)
        m_pTransitions->DeleteTransition(cell.iTransitionId);
    cell.bLive = false;
    cell.iTransitionId = -1;
}
