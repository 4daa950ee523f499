#pragma once

#include <cstdint>
#include <vector>

#include "Game/Events/QuibEscapedEvent.h"
#include "Game/Events/QuibLeftStoreEvent.h"
#include "Game/Events/QuibPoppedEvent.h"
#include "Game/Objects/Weapons/Weapon.h"

class CQuib;

// A weapon with a store of fixed room for the quibs it shoots at. Each shot stores its target
// before the shot's tasks start; a stored quib leaves when it pops, escapes or is let out. While
// the store is full, or holds a blimp-class quib, the weapon holds its shot and the tower stops
// turning to targets; while it holds anything the tower's busy animation keeps running.
class CQuibStore : public CWeapon,
                   public CObserver<CQuibEscapedEvent>,
                   public CObserver<CQuibPoppedEvent>,
                   public CObserver<CQuibLeftStoreEvent>
{
public:
    // Room for this many small quibs unless a definition or an upgrade says otherwise.
    static constexpr uint32_t kDefaultCap = 10;
    // A ceramic takes this many units of room; smaller quibs one.
    static constexpr uint32_t kCeramicUnits = 3;

    explicit CQuibStore(CGameSystemPointers* pointers);
    ~CQuibStore() override;

    // The weapon's copy, with an empty store of the default room.
    CWeapon* Clone() const override;
    // Subscribes the round observers (and, in budget mode, the tower-spawned one) and the store's
    // quib observers; then the tower is the store's.
    void SetUserTower(CBaseTower* tower, bool subscribe) override;
    bool Process(const SGameTime& time) override;
    // The store turns its tower to the target in every state.
    bool MayReadTarget(const SGameTime& /*time*/) const override { return true; }
    bool BeginFiring(CBasePositionableObject* target) override;

    // Whether the store has room for another shot.
    bool CanFire() const;

    using CWeapon::HandleEvent;
    void HandleEvent(CQuibEscapedEvent* event, bool& handled) override;
    void HandleEvent(CQuibPoppedEvent* event, bool& handled) override;
    void HandleEvent(CQuibLeftStoreEvent* event, bool& handled) override;

    std::vector<CQuib*> m_StoredQuibs; // in the order they were taken
    uint32_t m_QuibStoreCap = kDefaultCap;

protected:
    // A copy for another tower, as Clone describes.
    CQuibStore(const CQuibStore& other);

private:
    bool IsRoundInProgress() const;
    void Forget(const CQuib* quib);
    // The tower turns to targets only while there is room, and not while its last slot's
    // ability has just been used.
    void UpdateTowerRotation(bool canFire);
};
