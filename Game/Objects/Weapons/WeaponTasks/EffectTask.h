#pragma once

#include <cstdint>
#include <memory>

#include "Framework/NewFramework/Events/Observer.h"
#include "Framework/NewFramework/Math/Types/Vec2.h"
#include "Game/Events/QuibEscapedEvent.h"
#include "Game/Events/QuibPoppedEvent.h"
#include "Game/Events/TowerRemovedEvent.h"
#include "Game/Objects/Quibs/QuibWatcher.h"
#include "Game/Objects/Weapons/WeaponTasks/WeaponTask.h"

class CBaseTower;
class CCompoundSprite;
class CStateObject;
struct SCompoundSprite;

// Shows an animated compound sprite (an explosion, a glow, a shield) where it is fired, on its
// target quib, at a fixed place of the map or on a tower, optionally with a sound, and ends when
// its plays are used up, after a duration in seconds or rounds, or when its tower goes. Ending
// fires its children from where it stands. It reads its own definition keys.
class CEffectTask : public CWeaponTask,
                    public CObserver<CTowerRemovedEvent>,
                    public CObserver<CQuibEscapedEvent>,
                    public CQuibWatcher
{
public:
    explicit CEffectTask(SCompoundSprite* definition = nullptr);
    ~CEffectTask() override;

    // What a clone copies of its prototype.
    CEffectTask(const CEffectTask& other);
    tWeaponTaskPtr CloneInto(CWeaponTaskPool* pool) const override;
    // Reads the keys present; absent keys leave their fields, so a patch re-reads in place.
    void ReadJSON(JSON_PropertyReader& reader, const JSONObject& object, WeaponTaskHierarchy::SNode* node, bool reuse,
                  uint32_t operation) override;
    void FireAt(CQuib* target, CVec2 position, CVec2 direction) override;
    void Process(const SGameTime& time) override;
    // Fires the enabled children from the task's place, then marks the task.
    void Terminate() override;
    using CWeaponTask::Draw;
    // An attached sprite is drawn with its tower, not here.
    void Draw() override;

    using CWeaponTask::HandleEvent;
    using CObserver<CTowerRemovedEvent>::HandleEvent;
    using CObserver<CQuibEscapedEvent>::HandleEvent;
    void HandleEvent(CTowerRemovedEvent* event, bool& handled) override;
    void HandleEvent(CQuibEscapedEvent* event, bool& handled) override;
    // Its target popped: it forgets it.
    void OnWatchedQuibPopped(const CQuibPoppedEvent& event) override;

    // Builds (or rebuilds) the hidden sprite from the layout; null does nothing.
    void Load(SCompoundSprite* definition);
    // The same without computing the bounds, which the caller already has.
    void Load(SCompoundSprite* definition, const CVec2& minimum, const CVec2& maximum);
    // A fixed place for both sides, as fractions of the map's bounds.
    void SetForcePosition(CVec2 position);
    // The same for one side (0 or 1); another side is refused.
    void SetForcePosition(CVec2 position, int side);

    CCompoundSprite* GetSprite() const { return m_pEffectSprite.get(); }
    // Whether Draw draws the sprite: not when it rides on a tower, which draws it.
    bool IsDrawnByTask() const { return m_pEffectSprite && m_pAttachedTower == nullptr; }
    CBaseTower* GetAttachedTower() const { return m_pAttachedTower; }
    CQuib* GetTargetQuib() const { return m_pTargetQuib; }

    float m_Duration = 0.0f; // "Duration": seconds, when above 0
    float m_TimeLeft = 0.0f;
    int32_t m_RoundDuration = -1; // "RoundDuration": rounds, when above 0
    int32_t m_EndRound = -1;
    CVec2 m_PositionLeft;  // "PositionLeft": fractions of the map's bounds
    CVec2 m_PositionRight; // "PositionRight"
    bool m_FlipLeft[2] = {false, false};
    bool m_FlipRight[2] = {false, false};
    CVec2 m_Scale{1.0f, 1.0f};
    bool m_bLinkScaleWithAreaOfEffectRange = false;
    float m_AnimationStartTime = 0.0f;
    float m_PlaySpeed = 1.0f;
    bool m_bApplyLinearDodge = false;
    int32_t m_LoopCount = 1; // plays before the task ends; 0 or less: never by plays
    bool m_bLoopForever = false;
    bool m_bHasDuration = false;
    bool m_bUseDirection = false;
    bool m_bHasPositionLeft = false;
    bool m_bHasPositionRight = false;
    bool m_bAppliedToTower = false;
    bool m_bIgnoreAircraft = false;
    bool m_bApplyToTarget = false;
    bool m_bFollowTarget = false;
    int16_t m_Audio = -1; // the sound effect played at firing; -1 none

private:
    // 0 for the left player, 1 for the right one.
    int GetSide() const;
    int GetCurrentRound() const;
    // The place the task stands at: its world position.
    CVec2 GetWorldPosition();
    // Takes the sprite off a tower it was attached to.
    void DetachFromTower();
    // The definition's scale, per axis the largest it grows to through the range modifiers of
    // the weapon's area tasks that use them.
    CVec2 LinkedScale() const;

    std::unique_ptr<CCompoundSprite> m_pEffectSprite;
    std::unique_ptr<CStateObject> m_pBlendNode; // the additive-blend parent, when asked for
    CBaseTower* m_pAttachedTower = nullptr;
    CQuib* m_pTargetQuib = nullptr; // forgotten when it pops or escapes
};
