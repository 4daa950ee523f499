#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Framework/NewFramework/BaseApplication/ScreenData.h"
#include "Framework/NewFramework/Events/Observer.h"
#include "Framework/NewFramework/Graphics/Lists/UIListItem.h"
#include "Framework/NewFramework/Graphics/Lists/UIListListener_Click.h"
#include "Framework/NewFramework/Graphics/Lists/UIListListener_DragOff.h"
#include "Game/Events/LostGameEvent.h"
#include "Game/Events/RoundEndedEvent.h"
#include "Game/Events/TowerAddedManualWeaponEvent.h"
#include "Game/Events/TowerPlacementDone.h"
#include "Game/Events/TowerRemovedEvent.h"
#include "Game/Events/TowerRemovedManualWeaponEvent.h"
#include "Game/Screens/Generic/Game/QuibSendRepeater.h"
#include "Game/Screens/Generic/Menu/TextInputScreen.h"
#include "Game/Screens/QuibsBaseScreen.h"

class CAbilityButton;
class CBasePositionableObject;
class CColouredButton;
class CGameHudScreen;
class CNineSlice;
class CPowerButton;
class CQuibButton;
class CSprite;
class CSpriteButton;
class CToggleButton;
class CTowerSelectionButtons;
class CTextObject;
class CUIList;
class CUIListController_Scroller;
struct SQuibSetInfo;
struct SSpriteInfo;

// What the in-game screen opens the sandbox HUD with: the game HUD under it, both sides, and the
// playfield (left, right, top and bottom).
struct SSandboxHudData : public IScreenData
{
    CGameHudScreen* gameHud = nullptr;
    CGameSystemPointers* firstSide = nullptr;
    CGameSystemPointers* secondSide = nullptr;
    float playfield[4] = {0.0f, 0.0f, 0.0f, 0.0f};
};

// An entry of the sandbox's tower list; the tile is a child of the item and goes with it.
class CSandboxTowerItem : public CUIListItem
{
public:
    explicit CSandboxTowerItem(CTowerSelectionButtons* tile);
    CTowerSelectionButtons* GetTile() const { return m_pTile; }

private:
    CTowerSelectionButtons* m_pTile; // child
};

// An entry of the sandbox's ability bar. Its button takes presses only while the whole item is in
// the bar's window, so an ability scrolled half out of view cannot be fired.
class CSandboxAbilityItem : public CUIListItem
{
public:
    explicit CSandboxAbilityItem(CAbilityButton* button);
    void Process(const SGameTime& time) override;
    CAbilityButton* GetButton() const { return m_pButton; }

private:
    CAbilityButton* m_pButton; // child
};

// The sandbox's panel over the playfield: free towers, quibs spawned on the player's own paths
// (camouflaged or regrowing when asked), any round from 1 to 99, every power of a chosen category
// and the abilities of the towers on the board. It keeps the second side's cash topped up and acts
// on the local simulation directly; nothing goes over the network.
class CSandboxHud : public CQuibsBaseScreen,
                    public ITextInputScreenDelegate,
                    public IUIListListener_DragOff,
                    public IUIListListener_Click,
                    public CObserver<CTowerPlacementDone>,
                    public CObserver<CTowerRemovedEvent>,
                    public CObserver<CTowerAddedManualWeaponEvent>,
                    public CObserver<CTowerRemovedManualWeaponEvent>,
                    public CObserver<CRoundEndedEvent>,
                    public CObserver<CLostGameEvent>,
                    public CScreenDataReceiver<SSandboxHudData>
{
public:
    // The tower list, in the order it shows: every tower type a sandbox may place.
    static const char* const kTowerNames[24];
    // The tower list's layout: three rows of 44 × 45 cells, a page of four columns.
    static constexpr float kTowerPageWidth = 176.0f;
    static constexpr float kTowerPageScroll = 177.0f;
    // The second side's cash is never left below this.
    static constexpr double kEndlessCash = 300000.0;
    static constexpr float kAbilityItemSize = 36.0f;
    static constexpr int kAbilityVisibleCount = 5;
    static constexpr int kSurrendered = 2;
    static constexpr int kRoundKeyboardLimit = 2;

    explicit CSandboxHud(CGameSystemPointers* pointers);
    ~CSandboxHud() override;

    // --- Screen ---
    void Init(IScreenData* data) override;
    void Uninit() override;
    void Input(const SGameTime& time) override;
    // Endless cash, held sends and the ability bar's width.
    void Process(const SGameTime& time) override;
    void Draw() override;
    void ButtonPressed(CBaseButton* button, SButtonCB& cb) override;

    // --- Powers ---
    // The filter's next category: Track, Tower, Quib, Sabotage, then Track again (never Economy).
    void AdvancePowerCategory();
    // A free-use button for every power of the category, the second side tracking their cooldowns.
    void RefreshPowerButtons();

    // --- Quibs ---
    // Spawns one quib of the set's type on the local side, with camo and regrow as toggled.
    void SendQuibs(const SQuibSetInfo* set);
    // A send button held (or let go): after 0.8 s held, one more send about every 0.05 s. Only
    // quib types up to 2048 repeat.
    void HoldQuibSet(const SQuibSetInfo* set);
    void ReleaseQuibSet();
    void SetCamo(bool on) { m_bCamo = on; }
    void SetRegrow(bool on) { m_bRegrow = on; }

    // --- Rounds ---
    // The keyboard's text: only what the round font can draw is kept.
    void TextInput(const std::string& text) override;
    void TextInputCancel() override {}
    void TextInputAccept() override {}
    // The round field's keyboard over the match: two characters at most.
    void OpenRoundKeyboard();
    void UpdateRoundText(const std::string& text);
    // Starts the typed round (1 to 99) unless a round already runs.
    void StartSandboxRound();
    // The round a typed string names: leading blanks and a sign allowed, reading stops at the
    // first other character, no digits give 0.
    static long ParseRound(const std::string& text);

    // --- Towers ---
    // The price a tower button shows: the rules' buy price times the profile's multipliers; -1
    // for a type without a definition.
    int GetTowerPrice(uint64_t towerType) const;
    // A click picks the tower up to follow the mouse; a drag off the list carries it.
    void UIListClick(CUIList* list, int index) override;
    void UIListDraggedOffItem(CUIList* list, int index) override;
    void StartPlacement(CTowerSelectionButtons* tile, bool followMouse);
    void HandleEvent(CTowerPlacementDone* event, bool& handled) override;

    // --- Views ---
    // The quib view hides the towers and abilities behind the quib grid; the tower view the reverse.
    void ShowQuibView(bool quibs);
    bool IsQuibView() const { return m_bQuibView; }

    // --- Queries ---
    uint64_t GetPowerCategory() const { return m_PowerCategory; }
    const std::vector<CPowerButton*>& GetPowerButtons() const { return m_PowerButtons; }
    const std::string& GetRoundString() const { return m_sRoundString; }
    bool IsRoundRunning() const { return m_bRoundRunning; }
    CUIList* GetAbilityList() const { return m_pAbilityList; }
    CColouredButton* GetAbilityLeft() const { return m_pAbilityLeft; }
    CColouredButton* GetAbilityRight() const { return m_pAbilityRight; }
    CSprite* GetAbilityLeftArrow() const { return m_pAbilityLeftArrow; }
    CSprite* GetAbilityRightArrow() const { return m_pAbilityRightArrow; }
    CTextObject* GetRoundText() const { return m_pRoundText; }
    bool IsAutoSending() const { return m_Repeater.IsHolding(); }
    CUIList* GetTowerList() const { return m_pTowerList; }
    CColouredButton* GetTowersRight() const { return m_pTowersRight; }
    const std::vector<CQuibButton*>& GetQuibButtons() const { return m_QuibButtons; }
    CToggleButton* GetCamoToggle() const { return m_pCamoToggle; }
    CToggleButton* GetRegrowToggle() const { return m_pRegrowToggle; }
    CSpriteButton* GetTowersButton() const { return m_pTowersButton; }
    CSpriteButton* GetQuibsButton() const { return m_pQuibsButton; }
    CSpriteButton* GetStartRoundButton() const { return m_pStartRoundButton; }
    CColouredButton* GetRoundEditButton() const { return m_pRoundEditButton; }
    CNineSlice* GetTowerInset() const { return m_pTowerInset; }
    CNineSlice* GetAbilityInset() const { return m_pAbilityInset; }
    CTextObject* GetRoundCaption() const { return m_pRoundCaption; }
    CUIList* GetPowerList() const { return m_pPowerUIList; }
    CTextObject* GetFilterText() const { return m_pFilterText; }
    bool IsPlacing() const { return m_bPlacing; }

    // --- Abilities ---
    // A button for each ability type on the board whose first weapon's slot is enabled and that
    // has an icon, in the side's order.
    void RefreshAbilityButtons();
    const std::map<uint32_t, SSpriteInfo*>& GetAbilityIcons() const { return m_AbilityIcons; }
    void HandleEvent(CTowerRemovedEvent* event, bool& handled) override;
    void HandleEvent(CTowerAddedManualWeaponEvent* event, bool& handled) override;
    void HandleEvent(CTowerRemovedManualWeaponEvent* event, bool& handled) override;

    void HandleEvent(CRoundEndedEvent* event, bool& handled) override;
    void HandleEvent(CLostGameEvent* event, bool& handled) override;

private:
    bool IsSandboxGame() const;
    CBaseScreen* FindScreen(const std::string& name);
    // The panel over the first side's half: background, insets and what fills them.
    void CreateSandboxHud();
    void CreateTowerSelection(CBasePositionableObject* parent);
    void CreateAbilityBar(CBasePositionableObject* parent);
    // The icon of each ability (weapon) type; a later entry of a type replaces the earlier one.
    void LoadAbilityIcons();
    void CreateSandboxQuibs(CBasePositionableObject* parent);
    void CreatePowerUI(CBasePositionableObject* parent);
    void SizeAbilityBar();
    void PageTowers(bool right);
    void PagePowers(bool right);
    void PageAbilities(bool right);
    // "FILTER:" over the category's name.
    void UpdateFilterText();
    void PressQuibButton(CQuibButton* button, SButtonCB& cb);
    void UpdateQuibs();

    SSandboxHudData m_Data;
    // The panel; children of the root.
    CNineSlice* m_pBackground = nullptr;
    CNineSlice* m_pTowerInset = nullptr;
    CNineSlice* m_pAbilityInset = nullptr;
    CTextObject* m_pRoundCaption = nullptr; // "Set Round:", a child of the round edit button
    CNineSlice* m_pQuibInset = nullptr;
    CNineSlice* m_pPowerInset = nullptr;
    CSpriteButton* m_pTowersButton = nullptr;
    CSpriteButton* m_pQuibsButton = nullptr;
    bool m_bQuibView = false;
    // The tower list and its page buttons.
    CUIList* m_pTowerList = nullptr;
    std::shared_ptr<CUIListController_Scroller> m_pTowerScroller;
    CColouredButton* m_pTowersLeft = nullptr;
    CColouredButton* m_pTowersRight = nullptr;
    CSprite* m_pTowersLeftArrow = nullptr;
    CSprite* m_pTowersRightArrow = nullptr;
    bool m_bPlacing = false;
    // The quib grid: one made-up set of one quib per type, which the buttons point at.
    std::vector<std::unique_ptr<SQuibSetInfo>> m_QuibSets;
    std::vector<CQuibButton*> m_QuibButtons;
    CToggleButton* m_pCamoToggle = nullptr;
    CToggleButton* m_pRegrowToggle = nullptr;
    CColouredButton* m_pRoundEditButton = nullptr;
    CSpriteButton* m_pStartRoundButton = nullptr;
    // The power inset: the filter and a list four buttons wide.
    CSpriteButton* m_pPowerFilterButton = nullptr;
    CTextObject* m_pFilterText = nullptr;
    CUIList* m_pPowerUIList = nullptr;
    std::shared_ptr<CUIListController_Scroller> m_pPowerScroller;
    uint64_t m_PowerCategory = 2; // Track
    std::unique_ptr<CBasePositionableObject> m_pRoot;
    std::unique_ptr<CBasePositionableObject> m_pPowerList;
    std::vector<CPowerButton*> m_PowerButtons; // children of the list node
    // The ability bar; children of the root.
    CUIList* m_pAbilityList = nullptr;
    std::shared_ptr<CUIListController_Scroller> m_pAbilityScroller;
    CColouredButton* m_pAbilityLeft = nullptr;
    CColouredButton* m_pAbilityRight = nullptr;
    CSprite* m_pAbilityLeftArrow = nullptr;
    CSprite* m_pAbilityRightArrow = nullptr;
    std::map<uint32_t, SSpriteInfo*> m_AbilityIcons; // by weapon type; the texture manager's records
    // The round field.
    std::string m_sRoundString = "1";
    CTextObject* m_pRoundText = nullptr; // child of the root
    bool m_bRoundRunning = false;
    // Press-and-hold sending.
    CQuibSendRepeater m_Repeater;
    const SQuibSetInfo* m_pHeldSet = nullptr; // a factory record
    bool m_bCamo = false;
    bool m_bRegrow = false;
    bool m_bSubscribed = false;
};
