#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Framework/NewFramework/Graphics/Objects/BasePositionableObject.h"
#include "Framework/NewFramework/Graphics/Objects/ButtonDelegate.h"
#include "Game/Factories/PowerFactory.h"

class CEventManager;
class CInput;
class CSprite;
class CSpriteButton;
class CTextureManager;

// What one category's tree shows, filled by the widget's owner from the player's powers record.
struct SPowerTreeData
{
    uint32_t root = 0;                        // the category's base power
    std::vector<std::vector<uint32_t>> paths; // drawing order, each path in drawing order
    bool shown = false;                       // nothing is drawn unless set
    bool hasSelection = false;
    uint32_t selected = 0;
    std::vector<uint64_t> disabled;   // may not be used here
    std::vector<uint64_t> unlocked;   // the player owns them
    std::vector<uint64_t> affordable; // the player's experience covers their price
    std::vector<uint64_t> available;  // their required powers are unlocked
};

// One drawn power: its round button and the sprites on it. The nodes belong to the widget's
// container.
struct SPowerButton
{
    CSpriteButton* button = nullptr;
    CSprite* flash = nullptr; // shown while selected
    CSprite* icon = nullptr;
    CSprite* shine = nullptr;
    bool selected = false;
};

// The tree of one power category: the base power as the root, its paths branching off a trunk,
// one round button per power coloured by whether it is unlocked, affordable, available or out of
// reach. A click reports the power and may move the single selection to it; the events go out at
// once. The widget draws nothing until its owner sets data and calls Refresh. Main thread only.
class CPowerTreeDisplay : public CBasePositionableObject, public IButtonDelegate
{
public:
    // Button names are "<name>_power_<type>". With toggle on, a click on the selected power clears it.
    CPowerTreeDisplay(const std::string& name, bool toggle, CInput* input, CTextureManager* textures,
                      CPowerFactory* powers, CEventManager* events);
    ~CPowerTreeDisplay() override;

    // --- Data and layout ---
    // Copies the record; the owner calls Refresh to draw it.
    void SetData(const SPowerTreeData& data);
    // Deletes every drawn node and builds the tree again from the data and the widget's size.
    void Refresh();
    // Each resizes the widget and refreshes it.
    void SetWH(CVec2 size) override;
    void SetW(float w) override;
    void SetH(float h) override;

    // --- Selection ---
    // Marks the power's button selected when it has one; sends PowerSelectedEvent when asked,
    // button or not.
    void SelectPower(ePowerType power, bool send);
    void DeselectPower(ePowerType power, bool send);
    // Whether a click may select a power (set after construction).
    void SetSelectable(bool selectable) { m_bSelectable = selectable; }
    bool IsSelectable() const { return m_bSelectable; }

    // --- Per frame ---
    void Draw(bool drawChildren) override;
    // Runs the container, the buttons' input, then the clicks recorded since the last call.
    void Process(const SGameTime& time) override;
    // Records the pressed button's name; clicks are handled in Process.
    void ButtonPressed(CBaseButton* button, SButtonCB& cb) override;
    // The container goes with the node's children; forget it and its buttons.
    void _DeleteChildrenInternal() override;

    // --- Queries ---
    const std::string& GetTreeName() const { return m_sName; }
    const SPowerTreeData& GetData() const { return m_Data; }
    const std::map<ePowerType, SPowerButton>& GetPowerButtons() const { return m_Buttons; }
    CBasePositionableObject* GetContainer() const { return m_pContainer; }
    // The side of a power's button after the last Refresh.
    float GetButtonSize() const { return m_fButtonSize; }
    // The width the tree was laid out in (narrowed so a column is never wider than a path is tall).
    float GetLayoutWidth() const { return m_fLayoutWidth; }

    // The sheet cell for a power's state.
    static const char* StateSprite(bool disabled, bool unlocked, bool affordable, bool available);

private:
    // Builds the button, its sprites and its map entry for one power at a position.
    void MakePowerButton(ePowerType power, CVec2 position);
    // A coloured line of the tree, 2 units thick.
    void MakeLine(CVec2 position, CVec2 size, SPRITE_ALIGNMENT alignX);
    // Reports the click of one button name and moves the selection.
    void HandleClick(const std::string& name);
    // The power a button name stands for; false for another owner's name or a malformed number.
    bool ParsePowerFromName(const std::string& name, ePowerType& power) const;
    static bool Contains(const std::vector<uint64_t>& list, uint64_t power);

    std::string m_sName;
    SPowerTreeData m_Data;
    std::map<ePowerType, SPowerButton> m_Buttons;
    // A child of this node, deleted with the node's children; parent of everything drawn.
    CBasePositionableObject* m_pContainer = nullptr;
    bool m_bSelectable = true;
    bool m_bToggle = false;
    float m_fColumnGap = 12.0f;
    float m_fPathGap = 10.0f;
    float m_fMargin = 12.0f;
    float m_fButtonSize = 0.0f;
    float m_fLayoutWidth = 0.0f;
    std::vector<std::string> m_PendingNames;
    CInput* m_pInput = nullptr;
    CTextureManager* m_pTextureManager = nullptr;
    CPowerFactory* m_pPowerFactory = nullptr;
    CEventManager* m_pEventManager = nullptr;
};
