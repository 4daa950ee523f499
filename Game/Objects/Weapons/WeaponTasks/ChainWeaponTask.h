#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <memory_resource>
#include <vector>

#include "Framework/NewFramework/Graphics/Objects/ThickLines.h"
#include "Framework/NewFramework/Math/Types/Vec2.h"
#include "Game/Objects/Weapons/WeaponTasks/WeaponTask.h"
#include "Game/Objects/Weapons/WeaponTasks/WeaponTaskList.h"

class CSprite;
class CWeaponTaskPool;

// Chain lightning. Fired at a first quib, it hits it and then, in short steps, jumps to further
// quibs near the last one reached, branching as it goes. Every quib reached gets fresh clones of
// the children; each bolt is a jittered polyline from the firing point through the quibs it
// reached. When no jump point is left the bolts fade and the task ends. A firing's jump points,
// bolts and lit list take their memory from the side's task pool, so chains firing every step do
// not go to the heap; the bolts become drawable lines only when they are drawn.
class CChainWeaponTask : public CWeaponTask
{
public:
    // One jump point.
    struct SChainNode
    {
        float timer = 0.0f;    // seconds since it was made
        int32_t jumpsLeft = 0; // the budget it hands its branches
        CVec2 position;        // of the quib it was made at
        int32_t bolt = -1;     // its bolt's place in the bolts, -1 for none
    };
    // A bolt's polyline.
    using tBoltPoints = std::pmr::vector<SThickLinePoint>;

    enum eChainState : int32_t
    {
        eChainState_Jumping = 0,
        eChainState_Fading = 1,
    };

    // A jump point jumps once more than this has passed since it was made.
    static constexpr float kJumpDelay = 0.05f;
    static constexpr float kFadeTime = 0.65f;
    static constexpr float kOuterLineThickness = 4.0f;
    // Segments at least this long (squared) get two jittered inner points.
    static constexpr float kJitterMinimumSquared = 200.0f;
    // The direction every child clone is fired with.
    static constexpr float kChildDirection = 1.0f;

    CChainWeaponTask();
    // The definition values only: jump points, bolts and children stay with their firing.
    CChainWeaponTask(const CChainWeaponTask& other);
    // The same, its firing's memory from the pool (the heap when null).
    CChainWeaponTask(const CChainWeaponTask& other, CWeaponTaskPool* pool);
    ~CChainWeaponTask() override;

    // A copy of the definition values; a live chain's jump points, bolts and children stay its own.
    tWeaponTaskPtr CloneInto(CWeaponTaskPool* pool) const override;
    // Starts the chain at quib from position (where every bolt begins); direction is not used. A
    // null quib ends the task at once.
    void FireAt(CQuib* quib, CVec2 position, CVec2 direction) override;
    // Advances the jump points, or the fade.
    void Process(const SGameTime& time) override;
    using CWeaponTask::Draw;
    void Draw() override;

    // Whether this firing has reached the quib.
    bool LitListContains(const CQuib* quib) const;
    // The jump point at that place of the list jumps: to the last quib near it that this firing
    // has not reached.
    void Attack(size_t node);
    // Reaches a quib (its children fire once per quib) and leaves a jump point there while the
    // budget allows; without a parent a new bolt starts at from.
    void Path(CQuib* quib, const SChainNode* parent, CVec2 from);
    // Appends a segment to the polyline, with two jittered inner points when it is long.
    void ProduceNoise(CVec2 from, CVec2 to, tBoltPoints& bolt);

    const std::pmr::vector<SChainNode>& GetChainNodes() const { return m_ChainNodes; }
    const std::pmr::vector<tBoltPoints>& GetBolts() const { return m_Bolts; }
    const std::pmr::vector<int32_t>& GetLitList() const { return m_LitList; }
    int32_t GetChainState() const { return m_ChainState; }
    float GetFadeTime() const { return m_FadeTime; }
    uint32_t GetProjectileId() const { return m_ProjectileId; }
    // The alpha a bolt is drawn with: full while jumping, falling to 0 over the fade.
    uint8_t GetBoltAlpha() const;

    int32_t m_NumPersists = 0;     // "NumPersists": bolts started at the first quib
    int32_t m_NumJumps = 0;        // "NumJumps": a bolt's budget, and the branches made per quib
    float m_CutOffDistance = 0.0f; // "CutOffDistance": how far a jump reaches

private:
    // Blocks of the side's task pool for the firing's containers.
    class CPoolMemory : public std::pmr::memory_resource
    {
    public:
        explicit CPoolMemory(CWeaponTaskPool* pool) : m_pPool(pool) {}

    private:
        void* do_allocate(size_t bytes, size_t alignment) override;
        void do_deallocate(void* block, size_t bytes, size_t alignment) override;
        bool do_is_equal(const std::pmr::memory_resource& other) const noexcept override { return this == &other; }

        CWeaponTaskPool* m_pPool; // null for the heap
    };

    // The next offset of the jitter, from -6 to 5, from the weapon's tower's sequence; 0 without one.
    float NextJitter();

    // Before the containers that use it.
    CPoolMemory m_Memory;
    std::pmr::vector<SChainNode> m_ChainNodes; // live jump points, oldest first
    std::pmr::vector<tBoltPoints> m_Bolts;     // one per bolt
    uint32_t m_ProjectileId = 0;
    float m_FadeTime = 0.0f;
    std::pmr::vector<int32_t> m_LitList; // ids of every quib this firing reached
    tWeaponTaskList m_ChainSubtasks;     // cloned for every quib reached
    int32_t m_ChainState = eChainState_Jumping;
    // Drawing only: the bolts as lines, rebuilt when a bolt has grown, and the frame they borrow.
    std::vector<std::unique_ptr<CThickLines>> m_DrawnBolts;
    std::unique_ptr<CSprite> m_pLightningSprite;
};
