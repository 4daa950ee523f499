#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "Game/Objects/UI/TowerUpgradePathWidget.h"

class CGameSystemPointers;
class CSprite;
class CTextObject;
class IButtonDelegate;
struct SSpriteInfo;

// One upgrade path of the phone tower menu: the next tier as a button whose box is green, red or
// grey by its state, with the tier's name, price and state on it, and a column of the bought tiers
// beside it. Shares its price rule and its states with the tablet's widget; only the look differs.
class CTowerUpgradeButtons : public CTowerUpgradePathWidget
{
public:
    // Tier cell i stands this far above the column's foot.
    static constexpr std::array<float, kTierCount> kCellRise{0.0f, 14.0f, 28.0f, 43.0f};

    CTowerUpgradeButtons(IButtonDelegate* owner, CGameSystemPointers* pointers, uint64_t ownerValue, unsigned int path);
    ~CTowerUpgradeButtons() override;

    // --- What the menu shows ---
    // The next tier's icon and the lit cells.
    void Refresh(CBaseTower* tower) override;
    void SetAvailability(unsigned int state) override;
    void SetCost(unsigned int price);
    void SetStateText(const std::string& text);
    void SetUpgradeName(const std::string& name);
    void SetUpgradeLevel(unsigned int /*level*/) {}
    unsigned int CalculateUpgradeCost(CBaseTower* tower, STowerInfo* info, unsigned int path) const;

    // --- Per frame ---
    void Input(const SGameTime& time) override;
    void Process(const SGameTime& time) override;
    void Draw(bool drawChildren) override;
    bool ActOnKeyPress(unsigned int key) override;

    // --- Queries ---
    unsigned int GetPath() const { return m_Path; }
    CBaseTower* GetTower() const { return m_pTower; }
    CSpriteButton* GetButton() const override { return m_pButton; }
    CSprite* GetNextIcon() const { return m_pNextIcon; }
    CSprite* GetTierBar() const { return m_pTierBar; }
    const std::vector<CSprite*>& GetTierCells() const { return m_TierCells; }
    CTextObject* GetNextName() const { return m_pNextName; }
    CTextObject* GetCostText() const { return m_pCostText; }
    CTextObject* GetStateText() const { return m_pStateText; }
    // The box image the button shows now.
    const SSpriteInfo* GetButtonImage() const { return m_pShownBox; }
    const SSpriteInfo* GetGreenBox() const { return m_pGreenBox; }
    const SSpriteInfo* GetRedBox() const { return m_pRedBox; }
    const SSpriteInfo* GetGreyBox() const { return m_pGreyBox; }

private:
    void ShowBox(const SSpriteInfo* box);
    // Texts wrap a little inside the button.
    void Wrap(CTextObject* text) const;

    CGameSystemPointers* m_pGamePointers = nullptr; // not owned
    uint64_t m_OwnerValue = 0;                      // kept, never read
    unsigned int m_Path = 0;
    CBaseTower* m_pTower = nullptr; // not owned; the menu refreshes it before each use
    const SSpriteInfo* m_pGreenBox = nullptr;
    const SSpriteInfo* m_pRedBox = nullptr;
    const SSpriteInfo* m_pGreyBox = nullptr;
    const SSpriteInfo* m_pShownBox = nullptr;
    // Scene children of the widget (or of the button), deleted with it.
    CSpriteButton* m_pButton = nullptr;
    CSprite* m_pNextIcon = nullptr;
    CSprite* m_pTierBar = nullptr;
    std::vector<CSprite*> m_TierCells; // borrowed
    CTextObject* m_pNextName = nullptr;
    CTextObject* m_pCostText = nullptr;
    CTextObject* m_pStateText = nullptr;
};
