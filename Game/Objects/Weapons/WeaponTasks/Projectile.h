#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>

#include <boost/container/small_vector.hpp>

#include "Framework/NewFramework/Events/Observer.h"
#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Game/Events/RoundEndedEvent.h"
#include "Game/Events/TowerRemovedEvent.h"
#include "Game/Objects/Weapons/WeaponTasks/WeaponTask.h"
#include "Game/Objects/Weapons/WeaponTasks/WeaponTaskList.h"

class CCompoundSprite;
class CQuib;
struct SCompoundSprite;
struct SSpriteInfo;

// A weapon task that flies: a dart, a bomb, a tack. Fired at a launch point with an aim, it moves
// under its movement, is tested against the quibs by the side's quib manager every step, and on
// each hit fires its collision children at the quib. Each hit uses one pierce; the projectile
// also ends by its lifetime, at round end, with its tower, or through its movement's cut-off.
class CProjectile : public CWeaponTask, public CObserver<CRoundEndedEvent>, public CObserver<CTowerRemovedEvent>
{
public:
    enum eCollisionType : uint32_t
    {
        Collision_Once = 1,      // each quib at most once
        Collision_Continual = 2, // every step while touching
        Collision_None = 4,      // never hits; fires its children at the cut-off end instead
    };

    using tIndexList = boost::container::small_vector<uint32_t, 4>;
    // (pierce level, animation time) pairs, the highest level first.
    using tPierceGraphics = boost::container::small_vector<std::pair<int32_t, float>, 4>;

    // A plain sprite of the cell (none when null).
    explicit CProjectile(CVec2 position = CVec2(), const SSpriteInfo* sprite = nullptr);
    // A compound sprite of the layout.
    CProjectile(CVec2 position, SCompoundSprite* compound);
    ~CProjectile() override;

    // The next id of the process-wide counter (first 1), which only tasks made outside a side
    // draw from (prototypes, on every thread that builds them).
    static uint32_t GenerateProjID();
    // The next id of the side whose task pool is given, or of the side of the bag; the
    // process-wide counter's without one. Tasks that give several projectiles one id take it here.
    static uint32_t GenerateProjID(CWeaponTaskPool* pool);
    static uint32_t GenerateProjID(const CGameSystemPointers* pointers);
    // Tests only: the counter starts again from 0.
    static void ResetProjIDs();

    tWeaponTaskPtr CloneInto(CWeaponTaskPool* pool) const override;
    void FireAt(CQuib* target, CVec2 position, CVec2 direction) override;
    void Process(const SGameTime& time) override;
    void SetDirection(CVec2 direction) override;
    CVec2 GetDirection() const override { return m_Direction; }
    void Terminate() override;
    void OnCutOffEnd() override;
    using CWeaponTask::Draw;
    void Draw() override;
    CQuib** GetTargetPointer() override { return &m_pTarget; }
    // Turning the node settles a facing the steps left to the frame.
    void SetAngle(float degrees) override;
    // Turns the node to its flight when a step moved it since it was last turned: only the drawing
    // reads the node's angle, so the steps leave it to the frame.
    void ApplyFacing();

    using CWeaponTask::HandleEvent;
    using CObserver<CRoundEndedEvent>::HandleEvent;
    using CObserver<CTowerRemovedEvent>::HandleEvent;
    void HandleEvent(CRoundEndedEvent* event, bool& handled) override;
    void HandleEvent(CTowerRemovedEvent* event, bool& handled) override;
    // The quib manager found the projectile touching the quib.
    virtual void OnCollision(CQuib* quib);
    // Shows the frame of the remaining pierce (compound sprites only).
    virtual void UpdateGraphicAtKeyFrame();

    // Swaps the graphic: a cell (plain sprite) or a layout (compound sprite).
    void SetTexture(const SSpriteInfo* sprite);
    void SetTexture(SCompoundSprite* compound);

    void AddHit(uint32_t id) { m_HitList.push_back(id); }
    // Whether the projectile hit the quib, or a quib it was popped from.
    virtual bool HaveHitQuibPreviously(const CQuib* quib) const;
    // Builds the children at the indices (0 to 30) through the weapon factory.
    void ConstructTasksAtIndices(const tIndexList& indices, tWeaponTaskList& out);
    // The subtask filter that passes only the children at the indices.
    void CreateSubtaskFilterFromIndices(const tIndexList& indices, CEnabledSubtaskFilter& filter) const;
    // The animation time of the first entry whose level is not above the given one; else the
    // first entry's; 0 without entries.
    float GetGraphicAtKeyFrame(int32_t level) const;
    // Clears canDamageLead or canDamageFrozen when a damage task could not hurt the quib.
    static void TaskCanDamageQuib(const CWeaponTask* task, const CQuib* quib, bool& canDamageLead,
                                  bool& canDamageFrozen);

    uint32_t GetProjectileId() const { return m_ProjectileId; }
    CQuib* GetTarget() const { return m_pTarget; }
    const SSpriteInfo* GetSpriteInfo() const { return m_pSpriteInfo; }
    SCompoundSprite* GetCompoundDefinition() const { return m_pCompoundDefinition; }
    // The children each hit fires.
    size_t GetCollisionTaskCount() const { return m_CollisionTasks.size() + m_CollisionHits.size(); }

    // What every step reads (its flight, its hits and its graphic's kind) lies together on two
    // cache lines, after the growth on round end, which takes the rest of the bases' last line:
    // thousands of projectiles are stepped each frame.
    uint32_t m_AmountToGrow = 0;
    uint32_t m_MaxGrowth = 0;
    uint32_t m_ProjectileId;
    int32_t m_NumPersists = 0; // "NumPersists": hits left; -1 never runs out
    uint32_t m_CollisionType = Collision_Once;
    float m_Radius = 5.0f;
    uint64_t m_IgnoreStatusEffect = 0;
    CVec2 m_LastPosition; // where the step's movement started
    CVec2 m_Direction;
    CQuib* m_pTarget = nullptr; // not owned
    float m_SpinRate = 0.0f;    // degrees per second
    float m_LimitedDuration = 0.0f;
    float m_TimeAlive = 0.0f;
    bool m_bHasLimitedDuration = false;
    bool m_bHasRandomOrientation = false;
    bool m_bHasFixedAngle = false;
    bool m_bCollidesOnlyWithTarget = false;
    bool m_bOnlyCollidePastCutOff = false;
    bool m_bPastCutOff = false;
    bool m_bTerminateOnZeroPersists = true;
    bool m_bForcePersists = false;

private:
    bool m_bFacingDue = false; // a step changed the flight since the node last faced it
    std::unique_ptr<CCompoundSprite> m_pCompound;

public:
    tPierceGraphics m_GraphicsAtPierceLevels;
    boost::container::small_vector<uint32_t, 4> m_HitList; // blimps this projectile hit
    tIndexList m_TasksToProcessOnCollision;                // "TasksToProcessOnCollision": empty, every enabled child
    tIndexList m_TasksToProcessOnTerminate;                // "TasksToProcessOnTerminate"
    bool m_bRemoveOnRoundEnd = false;
    bool m_bGrowsOnRoundEnd = false;
    bool m_bTerminateOnTowerRemoved = false;
    bool m_bOnlyFireTerminateTasksOnZeroPersists = false;
    bool m_bHasSpreadAngle = false;
    float m_SpreadAngle = 0.0f; // degrees
    bool m_bLoopAnimation = true;

    // What a clone copies; the sprite is rebuilt from the same cell or layout, and the flight
    // (target, hits, time alive, collision children) starts afresh.
    CProjectile(const CProjectile& other);

protected:
    // Fires a template at the target from where the projectile is, along its flight
    // (FireSubtaskAt): the live copy, or null.
    CWeaponTask* LaunchSubtask(const CWeaponTask& prototype, CQuib* target);
    // The copies of the collision children, built at firing when ChangesCollisionChildren says so
    // or when a child is more than a hit dealt in place.
    const tWeaponTaskList& GetCollisionTasks() const { return m_CollisionTasks; }
    // Whether the projectile changes a copy of each collision child before firing it, and so needs
    // copies of its own to clone rather than the definition's hits.
    virtual bool ChangesCollisionChildren() const { return false; }
    // Shows the compound sprite's frame at the time; a plain sprite has none.
    void SetCompoundTime(float time);

private:
    // Tells the task manager's pass where the stepped fields lie (m_StepFieldsAt).
    void NoteStepFields();
    // Turns the node to the direction (its angle in [0, 360) plus 90).
    void FaceDirection();
    // The next number of the user tower's sequence; 0 without a tower.
    uint32_t NextTowerRandom();
    // Plays a named sound effect of the game.
    static void PlayHitSound(const char* name);

    static std::atomic<uint32_t> s_NextProjectileId;

    const SSpriteInfo* m_pSpriteInfo = nullptr;       // not owned; the cell of a plain sprite
    SCompoundSprite* m_pCompoundDefinition = nullptr; // not owned; the layout of a compound sprite
    std::optional<CSprite> m_Sprite;                  // in place, so a clone allocates no sprite
    tWeaponTaskList m_CollisionTasks;                 // templates for each hit, built at firing
    tWeaponTaskViews m_CollisionHits;                 // or the definition's own hits, dealt in place
    bool m_bTerminateHandled = false;
};
