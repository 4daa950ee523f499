#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Framework/NewFramework/BaseApplication/ScreenData.h"
#include "Game/Screens/QuibsBaseScreen.h"

class CBasePositionableObject;
class CGameHudScreen;
class CPowerButton;

// What the in-game screen opens the sandbox HUD with: the game HUD under it, both sides, and the
// playfield (left, right, top and bottom).
struct SSandboxHudData : public IScreenData
{
    CGameHudScreen* gameHud = nullptr;         // not owned
    CGameSystemPointers* firstSide = nullptr;  // not owned
    CGameSystemPointers* secondSide = nullptr; // not owned
    float playfield[4] = {0.0f, 0.0f, 0.0f, 0.0f};
};

// The sandbox's panel over the playfield. So far its power list: a button for every power of the
// chosen category, used freely, with the category cycled by the filter.
class CSandboxHud : public CQuibsBaseScreen
{
public:
    explicit CSandboxHud(CGameSystemPointers* pointers);
    ~CSandboxHud() override;

    void Init(IScreenData* data) override;
    void Input(const SGameTime& time) override;
    void Process(const SGameTime& time) override;
    void Draw() override;

    // The filter's next category: Track, Tower, Quib, Sabotage, then Track again (never Economy).
    void AdvancePowerCategory();
    // A free-use button for every power of the category, the second side tracking their cooldowns.
    void RefreshPowerButtons();

    uint64_t GetPowerCategory() const { return m_PowerCategory; }
    const std::vector<CPowerButton*>& GetPowerButtons() const { return m_PowerButtons; }

private:
    SSandboxHudData m_Data;
    uint64_t m_PowerCategory = 2; // Track
    std::unique_ptr<CBasePositionableObject> m_pPowerList;
    std::vector<CPowerButton*> m_PowerButtons; // children of the list node
};
