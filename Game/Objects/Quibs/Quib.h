#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "Framework/NewFramework/Math/Types/Vec2.h"

class CCompoundSprite;
class CGameSystemPointers;
struct SCompoundSprite;
struct SQuibInfo;

// One quib: the definition it was built from, its immunities, layer, scale, health and graphic.
class CQuib
{
public:
    using tSpriteMap = std::map<int, SCompoundSprite*>;

    CQuib();
    virtual ~CQuib();
    CQuib(const CQuib&) = delete;
    CQuib& operator=(const CQuib&) = delete;

    // Builds the quib's graphic from a layout definition (null: none).
    void LoadSprite(SCompoundSprite* definition, CGameSystemPointers* pointers);
    CCompoundSprite* GetSprite() const { return m_pSprite.get(); }

    SQuibInfo* m_pInfo = nullptr;                         // not owned
    CGameSystemPointers* m_pGameSystemPointers = nullptr; // not owned
    CVec2 m_Position;
    SCompoundSprite* m_pCompound = nullptr; // the layout its graphic was built from; not owned
    CVec2 m_BoundsMin;
    CVec2 m_BoundsMax;
    uint32_t m_DrawLayer = 1;
    uint64_t m_StatusImmunity = 0;
    uint32_t m_DamageImmunity = 0;
    uint64_t m_StatusEffects = 0; // the OR of its effects' types
    CVec2 m_Scale{1.0f, 1.0f};
    float m_Health = 0.0f;
    float m_MaxHealth = 0.0f;
    tSpriteMap m_SpritesAtDamageLevels;
    tSpriteMap m_GlueSpritesAtDamageLevels;
    tSpriteMap m_CorrosiveGlueSpritesAtDamageLevels;

private:
    std::unique_ptr<CCompoundSprite> m_pSprite;
};
