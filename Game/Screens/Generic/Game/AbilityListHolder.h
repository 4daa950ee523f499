#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Framework/NewFramework/Events/Observer.h"
#include "Framework/NewFramework/Math/Types/RectStruct.h"
#include "Framework/NewFramework/Math/Types/Vec2.h"
#include "Game/Events/TowerAddedManualWeaponEvent.h"
#include "Game/Events/TowerRemovedManualWeaponEvent.h"

class CAbilityButton;
class CBaseButton;
class CBaseFileIO;
class CBasePositionableObject;
class CGameSystemPointers;
class CTextureManager;
class CWeaponFactory;
class IButtonDelegate;
struct SGameTime;
struct SSpriteInfo;

// A button per manual tower ability the player owns, in a small grid of the HUD of card matches.
// The grid grows from the rectangle's bottom corner (the right one, the left when mirrored) and
// rebuilds whenever a tower gains or loses a manual weapon. The buttons are named "Ability"; the
// delegate (the HUD) hears their presses and asks the holder to fire.
class AbilityListHolder : public CObserver<CTowerAddedManualWeaponEvent>,
                          public CObserver<CTowerRemovedManualWeaponEvent>
{
public:
    static constexpr unsigned kDefaultColumns = 6;
    static constexpr const char* kIconFile = "Assets/JSON/ScreenDefinitions/AbilitySelectionScreen/AbilityIcons.json";

    AbilityListHolder(CGameSystemPointers& pointers, CBasePositionableObject& parent, const RectStruct& rect,
                      unsigned columns, IButtonDelegate& delegate, bool mirrored, float scale);
    ~AbilityListHolder() override;
    AbilityListHolder(const AbilityListHolder&) = delete;
    AbilityListHolder& operator=(const AbilityListHolder&) = delete;

    // Reads the icon of each weapon type; a later entry of a type replaces an earlier one. An
    // unreadable file is logged and leaves the icons read so far.
    void LoadAbilityIcons(CTextureManager& textures, CBaseFileIO& files, CWeaponFactory& weapons);
    // The same from the file's text; the file name is for the log. Without textures the icons
    // are null, which shows no button.
    void ReadAbilityIcons(const std::string& text, const std::string& file, CTextureManager* textures,
                          CWeaponFactory& weapons);
    // Rebuilds the buttons from the side's manual weapons.
    void CreateAbilityItems();
    // Gives every button its input.
    void Input(const SGameTime& time);
    // Fires the next ready weapon of the pressed ability button when the round allows play;
    // whether one fired. Any other button is ignored.
    bool Fire(CBaseButton* button);

    // The grid slots the buttons take, in order: the last slot of the first row stays free.
    static std::vector<unsigned> ComputeSlots(size_t buttons, unsigned columns);
    // Where a slot's button sits inside the container.
    CVec2 GetSlotPosition(unsigned slot) const;

    void HandleEvent(CTowerAddedManualWeaponEvent* event, bool& handled) override;
    void HandleEvent(CTowerRemovedManualWeaponEvent* event, bool& handled) override;

    const std::vector<CAbilityButton*>& GetButtons() const { return m_Buttons; }
    // The weapon type each button fires, in button order.
    const std::vector<uint32_t>& GetButtonTypes() const { return m_ButtonTypes; }
    CBasePositionableObject* GetContainer() const { return m_pContainer; }
    const std::map<uint32_t, const SSpriteInfo*>& GetIcons() const { return m_Icons; }
    float GetColumnStep() const { return m_ColumnStep; }
    float GetRowStep() const { return m_RowStep; }

private:
    void ClearButtons();

    CBasePositionableObject* m_pContainer = nullptr; // in the HUD's node tree
    IButtonDelegate* m_pDelegate;
    CGameSystemPointers* m_pPointers;
    std::map<uint32_t, const SSpriteInfo*> m_Icons; // by weapon type
    SSpriteInfo* m_pBox = nullptr;
    SSpriteInfo* m_pRedBox = nullptr;
    float m_ColumnStep = 0.0f;
    float m_RowStep = 0.0f;
    unsigned m_Columns;
    float m_Scale;
    std::vector<CAbilityButton*> m_Buttons; // children of the container
    std::vector<uint32_t> m_ButtonTypes;
};
