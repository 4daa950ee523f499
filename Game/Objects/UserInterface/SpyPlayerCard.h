#pragma once

#include <array>
#include <cstdint>

#include "Framework/NewFramework/Graphics/Objects/BasePositionableObject.h"

class CEventManager;
class CInput;
class CTextureManager;
class CTowerButton;
class CTowerFactory;

// The opponent's four tower slots as the spy sees them: three chosen towers and the bonus tower.
class CSpyPlayerCard : public CBasePositionableObject
{
public:
    static constexpr int kSlots = 4;

    CSpyPlayerCard(CTextureManager* textures, CEventManager* events, CTowerFactory* towers, CInput* input, float size);

    // Shows a tower type on a slot (none for 0); a slot outside 0 to 3 is ignored.
    void SetTower(int slot, uint64_t type);
    uint64_t GetTower(int slot) const;

private:
    CTowerFactory* m_pTowers = nullptr;
    std::array<CTowerButton*, kSlots> m_Slots{};
};
