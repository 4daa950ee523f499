#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Framework/NewFramework/Graphics/Objects/BasePositionableObject.h"

class CBaseTower;
class CFont;
class CGameSystemPointers;
class CRGBA;
class CSprite;
class CSpriteButton;
class CTextObject;
class IButtonDelegate;
struct SGameTime;
struct SSpriteInfo;
struct STowerInfo;

// One upgrade path of the tower menu, whatever layout it has: the next tier as a button with its
// name, price and state, and the bought tiers as lit cells. The widget shows the state the menu
// chose and carries the buying button ("FirstUpgrade" for path 0, "SecondUpgrade" for path 1),
// whose presses reach the owner; the purchase is the menu's. The layouts share the price rule,
// the states and what each state shows; they differ in their parts and looks, asked for below.
class CTowerUpgradePathWidget : public CBasePositionableObject
{
public:
    enum eUpgradeAvailability : unsigned int
    {
        UPGRADE_AVAILABLE = 0,
        UPGRADE_CANT_AFFORD = 1,
        UPGRADE_PATH_CLOSED = 3,
        UPGRADE_LOCKED = 4,
        UPGRADE_XP_TO_UNLOCK = 5,
        UPGRADE_MAX = 6,
    };
    static constexpr unsigned kTierCount = 4;

    ~CTowerUpgradePathWidget() override;

    // --- What the menu shows ---
    // Remembers the tower and shows its bought tiers on the path.
    void Refresh(CBaseTower* tower);
    // Draws one state; needs a tower given to Refresh first.
    void SetAvailability(unsigned int state);
    void SetCost(unsigned int price);
    void SetStateText(const std::string& text);
    void SetUpgradeName(const std::string& name);
    void SetUpgradeLevel(unsigned int /*level*/) {}
    // The price of the path's next tier; 0 past the last tier or without a tower or definition.
    unsigned int CalculateUpgradeCost(CBaseTower* tower, STowerInfo* info, unsigned int path) const;

    // --- Per frame ---
    void Input(const SGameTime& time);
    void Process(const SGameTime& time) override;
    void Draw(bool drawChildren) override;
    // A bound key acts as a press of the button; true when it did.
    bool ActOnKeyPress(unsigned int key);

    // --- Queries ---
    unsigned int GetPath() const { return m_Path; }
    CBaseTower* GetTower() const { return m_pTower; }
    CSpriteButton* GetButton() const { return m_pButton; }
    CSprite* GetNextIcon() const { return m_pNextIcon; }
    CSprite* GetTierBar() const { return m_pTierBar; }
    const std::vector<CSprite*>& GetTierCells() const { return m_TierCells; }
    CTextObject* GetNextName() const { return m_pNextName; }
    CTextObject* GetCostText() const { return m_pCostText; }
    CTextObject* GetStateText() const { return m_pStateText; }

    // The price of the path's next tier at the side's round; 0 past the last tier or without a
    // tower, definition or rules.
    static unsigned int PriceOfNextTier(const CGameSystemPointers* pointers, CBaseTower* tower, STowerInfo* info,
                                        unsigned int path);

protected:
    CTowerUpgradePathWidget(CGameSystemPointers* pointers, uint64_t ownerValue, unsigned int path);

    // --- What a layout decides ---
    // Shows the last bought tier, before the next tier and the cells are shown.
    virtual void ShowBoughtTier(unsigned int /*level*/) {}
    // The button's look for a state, and whether it takes presses.
    virtual void ShowButtonState(unsigned int state, bool enabled) = 0;
    // The words in place of the tier's name when it cannot be afforded.
    virtual std::string CantAffordName(const std::string& tierName) const = 0;
    virtual const char* PathClosedText() const = 0;
    // The experience bar, shown only while the path waits for experience.
    virtual void ShowExperience(bool /*shown*/, float /*fill*/) {}
    // Fits the state text to the button before it is written.
    virtual void FitStateText() = 0;
    // Fits the next tier's name to the button once it is written.
    virtual void FitNextName() {}

    // --- Helpers for the layouts ---
    const SSpriteInfo* Frame(const char* sheet, const char* name) const;
    // The font of every text of the widget.
    std::shared_ptr<CFont> TextFont() const;
    // The buying button of the path, held by its left and top edge at the position, its owner
    // listening.
    void MakeButton(IButtonDelegate* owner, const CVec2& at, const SSpriteInfo* image);
    static CTextObject* MakeText(CBasePositionableObject* parent, const std::shared_ptr<CFont>& font, const CVec2& at,
                                 SPRITE_ALIGNMENT alignX, SPRITE_ALIGNMENT alignY, const std::string& text);

    CGameSystemPointers* m_pGamePointers = nullptr;
    uint64_t m_OwnerValue = 0; // kept, never read
    unsigned int m_Path = 0;
    CBaseTower* m_pTower = nullptr; // the menu refreshes it before each use
    // Scene children of the widget (or of its button and boxes), deleted with it.
    CSpriteButton* m_pButton = nullptr;
    CSprite* m_pNextIcon = nullptr;
    CSprite* m_pTierBar = nullptr;
    std::vector<CSprite*> m_TierCells; // borrowed
    CTextObject* m_pNextName = nullptr;
    CTextObject* m_pCostText = nullptr;
    CTextObject* m_pStateText = nullptr;

private:
    void ShowNextTier(const std::string& name, const CRGBA& colour, STowerInfo* info);
    void HideNextTier();
};
