#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Game/Objects/UI/TowerUpgradePathWidget.h"

class CBaseTower;
class CFillBar;
class CGameSystemPointers;
class CSprite;
class CSpriteButton;
class CTextObject;
class IButtonDelegate;
struct SGameTime;
struct STowerInfo;

// One upgrade path of the tablet tower menu: the last bought tier on the left, the next tier as a
// button on the right with its name, price and state, and a bar of the bought tiers beneath. The
// menu decides the state; the widget only shows it and carries the buying button ("FirstUpgrade"
// for path 0, "SecondUpgrade" for path 1), whose presses reach the owner.
class CTowerUpgradeButtons_Tablet : public CTowerUpgradePathWidget
{
public:
    CTowerUpgradeButtons_Tablet(IButtonDelegate* owner, CGameSystemPointers* pointers, uint64_t ownerValue,
                                unsigned int path);
    ~CTowerUpgradeButtons_Tablet() override;

    // --- What the menu shows ---
    // Remembers the tower and shows its bought tiers on the path.
    void Refresh(CBaseTower* tower) override;
    // Draws one state; needs a tower given to Refresh first.
    void SetAvailability(unsigned int state) override;
    void SetCost(unsigned int price);
    void SetStateText(const std::string& text);
    void SetUpgradeName(const std::string& name);
    void SetUpgradeLevel(unsigned int /*level*/) {}
    // The price of the path's next tier; 0 past the last tier or without a tower or definition.
    unsigned int CalculateUpgradeCost(CBaseTower* tower, STowerInfo* info, unsigned int path) const;

    // --- Per frame ---
    void Input(const SGameTime& time) override;
    void Process(const SGameTime& time) override;
    void Draw(bool drawChildren) override;
    // A bound key acts as a press of the button; true when it did.
    bool ActOnKeyPress(unsigned int key) override;

    // --- Queries ---
    unsigned int GetPath() const { return m_Path; }
    CBaseTower* GetTower() const { return m_pTower; }
    CSpriteButton* GetButton() const override { return m_pButton; }
    CSprite* GetCurrentBox() const { return m_pCurrentBox; }
    CSprite* GetCurrentIcon() const { return m_pCurrentIcon; }
    CSprite* GetNextIcon() const { return m_pNextIcon; }
    const std::vector<CSprite*>& GetTierCells() const { return m_TierCells; }
    CTextObject* GetCurrentLabel() const { return m_pCurrentLabel; }
    CTextObject* GetNextName() const { return m_pNextName; }
    CTextObject* GetCostText() const { return m_pCostText; }
    CTextObject* GetStateText() const { return m_pStateText; }

private:
    CGameSystemPointers* m_pGamePointers = nullptr; // not owned
    uint64_t m_OwnerValue = 0;                      // kept, never read
    unsigned int m_Path = 0;
    CBaseTower* m_pTower = nullptr; // not owned; the menu replaces it before the tower goes
    // Scene children of the widget (or of its boxes), deleted with it.
    CSprite* m_pCurrentBox = nullptr;
    CSpriteButton* m_pButton = nullptr;
    CSprite* m_pCurrentIcon = nullptr;
    CSprite* m_pNextIcon = nullptr;
    CSprite* m_pTierBar = nullptr;
    CFillBar* m_pExperienceBar = nullptr;
    std::vector<CSprite*> m_TierCells; // borrowed
    CTextObject* m_pCurrentLabel = nullptr;
    CTextObject* m_pNextName = nullptr;
    CTextObject* m_pCostText = nullptr;
    CTextObject* m_pStateText = nullptr;
};
