#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Game/Factories/EconomyTaskKeys.h"
#include "Game/Objects/Weapons/WeaponTasks/WeaponTask.h"

class CBaseTower;
class CCompoundSprite;
class CWeapon;
struct SCompoundSprite;
struct SSpriteInfo;

// A pick-up a tower's weapon drops on its own side: cash, lives or both. It lies (or drifts on
// its movement) until the player, a collector or its own auto-collect takes it, or its lifetime
// runs out. Its id is the same on both clients, so a collection made on one is mirrored on the
// other by id.
class CCollectableTask : public CWeaponTask, public SCollectableTaskKeys
{
public:
    static constexpr uint32_t kTaskType = 13;
    static constexpr uint32_t kDrawLayer = 8;

    explicit CCollectableTask(const SSpriteInfo* sprite = nullptr);
    explicit CCollectableTask(SCompoundSprite* compound);
    CCollectableTask(const CCollectableTask& other);
    ~CCollectableTask() override;

    // The id of a collectable: the tower's id in the upper 32 bits, the value's low 16 bits in
    // bits 16 to 31 and the weapon's counter, taken and then advanced, in the low 16 (0 without a
    // weapon).
    static uint64_t CalculateUID(const CBaseTower* tower, unsigned int value, CWeapon* weapon);

    // The opponent's client collected these ids: each live collectable of the side with the id is
    // collected, an id not fired here yet waits as pending. An id that cannot name a collectable
    // of the side's recent rounds is refused and logged. Answers how many were collected.
    static size_t CollectReceived(CGameSystemPointers& side, const std::vector<uint64_t>& ids);
    // Whether an id can name a collectable of a side in that round: not 0, and made in the round,
    // the round after it (the sender may be ahead) or the two before it.
    static bool IsPlausibleId(uint64_t id, int32_t round);

    tWeaponTaskPtr CloneInto(CWeaponTaskPool* pool) const override;
    void FireAt(CQuib* target, CVec2 position, CVec2 direction) override;
    void Process(const SGameTime& time) override;
    using CWeaponTask::Draw;
    void Draw() override;

    // Pays out (once), fires the children and ends.
    void Collect();
    // Collects when touch slot 0 is held within the collection radius.
    void CheckForCollection();
    // The money paid on collection: the tower-adjusted roll times the money multiplier.
    float GetMoney() const;
    // The lives given on collection, before truncation.
    float GetLives() const;
    bool CanBeCollected() const { return m_bCollectable; }
    // A collector takes it over: it stops being collectable by anyone else and stops moving.
    void Reserve() { m_bCollectable = false; }
    void StopMoving() { m_bMoving = false; }

    void SetTexture(const SSpriteInfo* sprite);
    void SetTexture(SCompoundSprite* compound);
    const SSpriteInfo* GetSpriteInfo() const { return m_pGraphic; }
    SCompoundSprite* GetCompoundDefinition() const { return m_pSpriteFile; }
    // The graphic drawn, null without one.
    CSprite* GetGraphic();

    uint32_t m_Money = 0; // rolled at firing
    uint32_t m_Lives = 0; // rolled at firing
    float m_Elapsed = 0.0f;
    bool m_bMoving = true;
    bool m_bCollectable = true;
    uint64_t m_CollectableId = 0; // 0 until the first firing

private:
    // The money roll through the user tower's modifiers (the task's own stack).
    uint32_t CalculateCollectableMoney() const;
    // The lives amount sent on collection.
    int32_t CalculateLivesGiven() const;
    void CreateSubTasks();
    void StartAnimation();

    std::optional<CSprite> m_Sprite;              // a plain cell
    std::unique_ptr<CCompoundSprite> m_pCompound; // a layout
};
