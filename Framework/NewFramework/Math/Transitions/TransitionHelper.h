#pragma once

#include <memory>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "Framework/NewFramework/Math/Transitions/Transitions.h"
#include "Framework/NewFramework/Math/Types/RGBA.h"
#include "Framework/NewFramework/Math/Types/Vec2.h"
#include "Framework/NewFramework/Math/Types/Vec4.h"

class CBaseButton;
class CBasePositionableObject;
class CColouredQuad;
class CEventManager;
class CSprite;
class CTextObject;
struct SGameTime;

// What a cell does with its transition's value.
enum eContentType : int32_t
{
    CONTENT_WAIT = 0,
    CONTENT_SPRITE_ALPHA = 1,
    CONTENT_SPRITE_SCALE = 2,
    CONTENT_SPRITE_SCALE_TO_SIZE = 3,
    CONTENT_SIZE = 4,
    CONTENT_QUAD_ALPHA = 5,
    CONTENT_QUAD_COLOUR = 6,
    CONTENT_POSITION = 7,
    CONTENT_TEXT_ROLL_IN = 8,
    CONTENT_TEXT_ALPHA = 9,
    CONTENT_TEXT_COLOUR_MULTIPLY = 10,
    CONTENT_SET_TEXT = 11,
    CONTENT_START_ANIMATION = 12,
    CONTENT_INT_COUNTER = 13,
    CONTENT_TIME_COUNTER = 14,
    CONTENT_FLOAT = 15,
    CONTENT_ENABLE_BUTTON = 16,
    CONTENT_DISABLE_BUTTON = 17,
    CONTENT_NODE_SCALE = 18,
    CONTENT_NODE_ANGLE = 19,
    CONTENT_SHOW = 20,
    CONTENT_HIDE = 21
};

// What a cell acts on, held as the kind it was given. A button reached through its sprite base
// has another address than through its button base, so cells also keep the whole object's address.
using TransitionTarget = std::variant<std::monostate, CBasePositionableObject*, CSprite*, CColouredQuad*, CTextObject*,
                                      CBaseButton*, float*>;

// Everything one cell is made from; the Add operations fill in what their content needs.
struct STransitionCellDefinition
{
    eContentType content = CONTENT_WAIT;
    TransitionTarget target = std::monostate{};
    std::string text = {};
    float start = 0.0f;
    float end = 0.0f;
    float duration = 0.0f;
    float delay = 0.0f;
    CVec4 from = {};
    CVec4 to = {};
    bool childrenToo = false;
    bool loopAnimation = false;
    TRANSITION_TYPE easing = static_cast<TRANSITION_TYPE>(0);
    bool applyStart = true;
};

// One property of one object animated by one transition.
struct STransitionCell
{
    TRANS_ID iTransitionId = -1;
    TRANSITION_TYPE eEasing = static_cast<TRANSITION_TYPE>(0);
    int iGroup = -1; // kept, not used
    bool bLive = false;
    bool bApplyStart = true;
    bool bChildrenToo = false;
    bool bLoopAnimation = false;
    float fDuration = 0.0f;
    float fDelay = 0.0f; // from the group's start
    float fStart = 0.0f;
    float fEnd = 0.0f;
    CVec4 vFrom;
    CVec4 vTo;
    eContentType eContent = CONTENT_WAIT;
    std::string sText;
    TransitionTarget target;       // not owned
    const void* pObject = nullptr; // the whole object's address, for removal by object
};

// Cells that run side by side from one start.
struct STransitionGroup
{
    int iId = -1;
    int iRunning = 0;
    bool bActive = false;
    bool bEnded = false; // handled at the start of the next pass
    bool bDeleteOnEnd = false;
    int iPlays = 0;     // never reset
    int iLoopCount = 0; // -1 for ever; otherwise max(1, count) runs in all
    std::vector<std::unique_ptr<STransitionCell>> cells;
};

// Scripts small animations of screens and widgets as groups of cells over a transition table, and
// announces the end of each group. The table must be advanced before Process in a frame. Main
// thread only.
class CTransitionHelper
{
public:
    CTransitionHelper(CTransitions* table, std::string name, CEventManager* events);
    ~CTransitionHelper();
    CTransitionHelper(const CTransitionHelper&) = delete;
    CTransitionHelper& operator=(const CTransitionHelper&) = delete;

    // --- Adding cells; each answers the cell's index in its group (0 for group -1) ---
    int AddEmpty(int group, float duration, float delay);
    int AddSpriteAlphaIn(int group, CSprite* sprite, float duration, float delay, bool childrenToo,
                         TRANSITION_TYPE easing, bool applyStart);
    int AddSpriteAlphaOut(int group, CSprite* sprite, float duration, float delay, bool childrenToo,
                          TRANSITION_TYPE easing, bool applyStart);
    int AddSpriteAlphaCustom(int group, CSprite* sprite, float duration, float delay, float from, float to,
                             bool childrenToo, TRANSITION_TYPE easing);
    void AddSpriteAlphaInOut(int groupIn, int groupOut, CSprite* sprite, float duration, float delay, bool childrenToo);
    int AddSpriteScale(int group, CSprite* sprite, float duration, float delay, CVec2 from, CVec2 to,
                       TRANSITION_TYPE easing);
    int AddSpriteScaleToSize(int group, CSprite* sprite, float duration, float delay, CVec2 fromSize, CVec2 toSize);
    int AddQuadResize(int group, CBasePositionableObject* quad, float duration, float delay, CVec2 from, CVec2 to);
    int AddQuadAlpha(int group, CColouredQuad* quad, float duration, float delay, float from, float to,
                     TRANSITION_TYPE easing);
    int AddQuadColourInterpolate(int group, CColouredQuad* quad, float duration, float delay, const CRGBA& from,
                                 const CRGBA& to, TRANSITION_TYPE easing);
    int AddPositionChange(int group, CBasePositionableObject* node, float duration, float delay, CVec2 from, CVec2 to,
                          TRANSITION_TYPE easing, bool applyStart);
    int AddTextRollIn(int group, CTextObject* text, const std::string& content, float duration, float delay,
                      bool applyStart);
    int AddTextAlphaIn(int group, CTextObject* text, float duration, float delay, TRANSITION_TYPE easing,
                       bool applyStart);
    int AddTextAlphaOut(int group, CTextObject* text, float duration, float delay, TRANSITION_TYPE easing,
                        bool applyStart);
    int AddTextColourMultiply(int group, CTextObject* text, float duration, float delay, const CVec4& from,
                              const CVec4& to, bool applyStart);
    int AddSetText(int group, CTextObject* text, const std::string& content, float delay);
    int AddIntTextCounter(int group, CTextObject* text, std::string format, int from, int to, float duration,
                          float delay);
    int AddTimeTextCounter(int group, CTextObject* text, std::string format, int from, int to, float duration,
                           float delay);
    int AddFloatValueChange(int group, float* target, float from, float to, float duration, float delay,
                            TRANSITION_TYPE easing);
    int AddButtonEnable(int group, CBaseButton* button, float delay);
    int AddButtonDisable(int group, CBaseButton* button, float delay);
    int AddPositionableScale(int group, CBasePositionableObject* node, float duration, float delay, CVec2 from,
                             CVec2 to, TRANSITION_TYPE easing, bool applyStart);
    int AddPositionableAngle(int group, CBasePositionableObject* node, float duration, float delay, float from,
                             float to, TRANSITION_TYPE easing);
    int AddPositionableSetVisible(int group, CBasePositionableObject* node, float delay);
    int AddPositionableSetInvisible(int group, CBasePositionableObject* node, float delay);
    // The one place cells are made; creates the group when it is new.
    int AddContent(int group, const STransitionCellDefinition& definition);

    // --- Running groups ---
    // The position of the last group with this id, or -1; with create a missing group is appended.
    int GetGroupIndexPosition(int group, bool create);
    // The bool has no effect.
    void Start(int group, float timeScale, bool unused);
    void StartAndDelete(int group, float timeScale, bool unused);
    void SetLoopCount(int group, int count);
    // Speeds up the live transitions of the group.
    void QuickFinish(int group, float speed);
    void ClearGroup(int group);
    void ClearAll();
    // Moves the cells of from to the end of to, then removes from.
    void Regroup(int from, int to);
    // Deletes every cell that points at the object, through whichever base it was added; answers
    // how many.
    template <class T> int RemoveCellsForObject(T* object) { return RemoveCellsAt(object, ObjectAddress(object)); }

    // The address of the whole object behind a pointer to one of its bases.
    template <class T> static const void* ObjectAddress(T* object)
    {
        if constexpr (std::is_polymorphic_v<T>)
            return dynamic_cast<const void*>(object);
        else
            return static_cast<const void*>(object);
    }

    // --- Queries ---
    bool GetAllGroupsInactive() const;
    bool GetGroupIsActive(int group) const;
    int GetGroupSize(int group) const;
    // True only between the pass that saw the group's last cell end and the next pass.
    bool GetGroupJustEnded(int group) const;

    // Alpha of the node and every descendant: sprites and text objects; other nodes pass it on.
    static void SetAlphaf_r(CBasePositionableObject* node, const float& alpha);

    // --- Per frame ---
    void Process(const SGameTime& time);

    int m_iGroupCounter = 0; // free for users to hand out group ids

private:
    const STransitionGroup* FindGroup(int group) const;
    void StartCell(STransitionCell& cell);
    void ApplyValue(STransitionCell& cell, float value, bool ended);
    void DeleteCell(STransitionCell& cell);
    int RemoveCellsAt(const void* pointer, const void* object);
    // The position of the first of these groups still in the list, or the list's end.
    size_t ResumePosition(const std::vector<STransitionGroup*>& after) const;

    std::string m_sName;
    CTransitions* m_pTransitions = nullptr;   // not owned
    CEventManager* m_pEventManager = nullptr; // not owned; may be null
    std::vector<std::unique_ptr<STransitionGroup>> m_groups;
};
