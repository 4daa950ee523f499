#pragma once

#include <cstdint>
#include <memory>

#include "Game/Objects/StatusEffects/StatusEffect.h"

class CCompoundSprite;

// Takes a quib off its path into the tower that applied it, shreds it layer by layer at a fixed
// interval, and throws a survivor back onto the path. Blimps show a destruction animation on the
// tower that ends with the last shred.
class CShredQuib : public CStatusEffect
{
public:
    // Blimps are never shredded faster than this.
    static constexpr float kBlimpShredInterval = 0.8f;
    static constexpr uint32_t kBlimpShredDamage = 100;
    // Ice, move-to-path, vacuum and chipper suction let go of the quib.
    static constexpr uint64_t kReleasedEffects = QSE_Ice | QSE_MoveToPath | QSE_VacStatus | QSE_QuibChipperSuck;
    // Damage type "Plasma".
    static constexpr uint32_t kShredDamageType = 8;
    // How long the throw back onto the path takes, and how far a blimp lands off it.
    static constexpr float kThrowDuration = 0.8f;
    static constexpr float kBlimpThrowOffset = 30.0f;

    CShredQuib(float duration, float interval, unsigned int damagePerShred, bool shredsMultipleLayers);
    ~CShredQuib() override;

    CStatusEffect* GetCopy() override;
    uint64_t GetType() override { return QSE_ShredQuib; }
    // Parks the quib, hidden, on the tower and plans the shreds.
    void Apply() override;
    // Gives a quib that survived back to its path.
    void Remove() override;
    // At most one shred per step.
    void Process(const SGameTime& time) override;
    void Draw() override {}

    CCompoundSprite* GetDestructionSprite() const { return m_pDestructionSprite.get(); }

    float m_ConfiguredInterval;
    float m_ShredInterval;
    float m_Elapsed = 0.0f;
    uint32_t m_ShredsLeft = 0;
    uint32_t m_DamagePerShred;
    bool m_bShredsMultipleLayers;

private:
    // Loads the blimp's destruction animation and hangs it on the tower.
    void AttachDestructionSprite();
    // Counts the shreds and the time they take for the quib's type.
    void PlanShreds();

    std::unique_ptr<CCompoundSprite> m_pDestructionSprite;
};
