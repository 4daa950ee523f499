#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "Framework/NewFramework/Events/Observer.h"
#include "Framework/NewFramework/Graphics/Objects/BasePositionableObject.h"
#include "Framework/NewFramework/Math/Types/Vec2.h"
#include "Game/Events/ChangedMoneyMultEvent.h"
#include "Game/Events/TowerRemovedEvent.h"
#include "Game/Screens/QuibsBaseScreen.h"

class CAircraft;
class CBaseTower;
class CColouredQuad;
class CFont;
class CGameRules;
class CGameScreen;
class CSprite;
class CSpriteButton;
class CStateObject;
class CTextObject;
class CTowerUpgradePathWidget;
class CTowerUpgradeInfoBox;
struct SSpriteInfo;
struct STowerInfo;
struct STowerUpgradeData;

// The tower menu, opened on one of the player's placed towers: its portrait, name and pops, the
// two upgrade paths with their slide-out descriptions, the sell button, the hand switch and one
// control box (target mode, flight mode or path shape, manual target, or a bank). It buys tiers,
// sells, and changes how the tower acts, all through the side's simulation, and tells the
// opponent what its copy of the tower must follow. The registry builds a layout of it as
// "TowerUpgradeMenu"; it calls itself "TowerUpgradeScreen", the name other screens look for.
// The layouts differ only in where things stand, their texts and a few rules, asked for below.
//
// The tower is held by its id and looked up each time: a tower removed while the menu is open
// (sold, destroyed by a power, forced off) closes the menu instead of leaving a stale pointer.
class CTowerUpgradeScreen : public CQuibsBaseScreen,
                            public CObserver<CTowerRemovedEvent>,
                            public CObserver<CChangedMoneyMultEvent>,
                            public CScreenDataReceiver<STowerUpgradeData>
{
public:
    enum eUpgradeAvailability : unsigned int
    {
        UPGRADE_AVAILABLE = 0,
        UPGRADE_CANT_AFFORD = 1,
        UPGRADE_PATH_CLOSED = 3,
        UPGRADE_LOCKED = 4,
        UPGRADE_MAX = 6,
    };
    static constexpr float kHandCooldown = 0.3f;

    explicit CTowerUpgradeScreen(CGameSystemPointers* pointers);
    ~CTowerUpgradeScreen() override;

    // --- Life cycle ---
    void Init(IScreenData* data) override;
    void Uninit() override;
    void Show() override;
    void Process(const SGameTime& time) override;
    void Input(const SGameTime& time) override;
    void Draw() override;
    bool HandleBackButton() override;
    void ButtonPressed(CBaseButton* button, SButtonCB& cb) override;
    void HandleEvent(CTowerRemovedEvent* event, bool& handled) override;
    void HandleEvent(CChangedMoneyMultEvent* event, bool& handled) override;
    // The aircraft path screen lends the menu the frame so its flight arrows still work.
    void TouchPassedFromScreen(CBaseScreen* from, const SGameTime& time);

    // --- Refreshes ---
    void RefreshScreen();
    void RefreshAvatar();
    void RefreshPopCount(bool force);
    void SetupPopCountText();

    // --- Upgrading and selling ---
    unsigned int CalculateUpgradeCost(CBaseTower* tower, STowerInfo* info, unsigned int path) const;
    unsigned int CheckUpgradeAvailability(CBaseTower* tower, STowerInfo* info, unsigned int path) const;
    void RefreshUpgradeButtons();
    void RefreshUpgradeButton(unsigned int availability, STowerInfo* info, unsigned int path);
    unsigned int CalculateTowerSellCost(CBaseTower* tower) const;
    void RefreshSellPrice();

    // --- Controls ---
    void RefreshTargetMode();
    void SetupTargetModeButton();
    void SetupFlightModeButton();
    void SetupManualTargetButton();
    void SetupBankButton();
    void ChangeTargetMode(int delta);
    void ChangeFlightMode(int delta);
    void OpenManualTargetScreen();
    void SwitchHand();
    void RefreshSwitchHandButton(float frameDelta);
    bool SelectedTowerHasBankingWeapon() const;
    void CollectBalance();
    void RefreshMoneyInBank();
    virtual std::string FollowString() const;

    // --- Queries ---
    // The menu's tower, looked up by its id; null once it left the side.
    CBaseTower* GetTower() const;
    CTowerUpgradePathWidget* GetPathWidget(unsigned int path) const { return m_pPaths[path & 1u]; }
    CTowerUpgradeInfoBox* GetInfoBox(unsigned int path) const { return m_pInfoBoxes[path & 1u]; }
    CSpriteButton* GetSellButton() const { return m_pSellButton; }
    CTextObject* GetSellText() const { return m_pSellText; }
    CTextObject* GetModeLabel() const { return m_pModeLabel; }
    CTextObject* GetBankText() const { return m_pBankText; }
    CTextObject* GetPopCountText() const { return m_pPopCount; }
    CTextObject* GetPopsLabel() const { return m_pPopsLabel; }
    CTextObject* GetCardLevelsText() const { return m_pCardLevels; }
    CSpriteButton* GetModeBox() const { return m_pModeBox; }
    CSpriteButton* GetPrevArrow() const { return m_pPrevArrow; }
    CSpriteButton* GetNextArrow() const { return m_pNextArrow; }
    CSpriteButton* GetInfoButton() const { return m_pInfoButton; }
    CSprite* GetHandIcon() const { return m_pHandIcon; }
    CSprite* GetPathShape() const { return m_pPathShape; }
    float GetSaturation() const { return m_pSaturation != nullptr ? *m_pSaturation : 1.0f; }
    CBasePositionableObject& GetPanel() { return m_Panel; }

    // Written by the tutorial overlay: when not empty, the only button the menu reacts to.
    std::string m_sAllowedButton;

protected:
    // --- What a layout decides ---
    // Builds the panel's elements (the tower and its definition are known); false closes the menu.
    virtual bool BuildLayout() = 0;
    // Where the control box stands on the panel.
    virtual CVec2 GetModeBoxPosition() const = 0;
    // The panel's size, for telling touches on it from touches outside.
    virtual CVec2 GetPanelSize() const = 0;
    // Whether a touch from start to end counts as one on the panel.
    virtual bool IsTouchOnPanel(const CVec2& start, const CVec2& end) const;
    // Whether keys buy, sell and switch.
    virtual bool HasKeyBindings() const { return true; }
    // What the screens beneath get of the frame the menu had.
    virtual void PassInputOn(const SGameTime& time);
    // The sell button's text for a price, and for a tower that cannot be sold.
    virtual std::string SellText(double price) const;
    virtual std::string CantSellText() const { return "Can't Sell"; }
    // Whether "Info" may show the descriptions of this tower.
    virtual bool InfoShowsBoxes(const CBaseTower& tower) const;
    // What the layout adds to a refresh of the whole menu.
    virtual void RefreshLayout(CBaseTower& /*tower*/) {}
    // Whether a description box is shown or hidden with its path widget.
    virtual bool BoxesFollowPaths() const { return true; }
    // Whether this flight mode asks for points on the map, and from which step.
    virtual bool OpensAircraftPath(uint32_t mode, int& firstStep) const;
    // Whether an open aircraft path screen goes before a new one opens.
    virtual bool ReplacesOpenAircraftPath() const { return true; }
    // Where the pops label stands in the info block, its scale, and the count's colour.
    struct SPopsLook
    {
        CVec2 at;
        float scale = 1.0f;
        bool countInLabelColour = false;
    };
    virtual SPopsLook GetPopsLook() const { return {.at = CVec2(0.0f, 20.0f), .scale = 0.7f}; }
    // Builds the portrait box, the avatar, the info block, the hand switch, the tower name and
    // the sell group with its button at the position; the Info button is the layout's.
    void BuildCommonElements(const CVec2& profileBoxAt, const CVec2& sellAt);
    // A button of the HUD sheet's image whose touch area is scaled by the factors.
    CSpriteButton* MakeMenuButton(const std::string& name, const CVec2& at, const std::string& image,
                                  const CVec2& hitScale);
    const SSpriteInfo* MenuFrame(const std::string& name) const;
    std::shared_ptr<CFont> MenuFont() const;
    CGameScreen* FindGameScreen() const;
    CBaseScreen* RootScreen();
    const CBaseScreen* RootScreen() const;
    const CGameRules* Rules() const;
    bool UpgradesAllowed(const CBaseTower* tower) const;
    bool IsSandbox() const;
    bool IsSellingDisabled() const;
    CAircraft* FirstAircraft() const;
    // Takes the tower as the menu's own, with its definition.
    void SetTower(CBaseTower* tower);
    void BuyPath(unsigned int path);
    void Sell();
    void Close();
    void UnloadNamed(const char* name);
    // Deletes every node the menu built and forgets them.
    void DeleteNodes();
    void DeleteModeBox();
    // The box of every kind, and its arrows when asked; the label written on it.
    void BuildModeBox(const std::string& name, bool listen, const std::string& label);
    void BuildArrows(const char* previous, const char* next);
    // Writes the box's label, shrunk to fit between its arrows.
    void SetModeLabel(const std::string& text);
    std::string TargetModeLabel(uint32_t mode) const;
    std::string FlightModeLabel(uint32_t mode) const;
    void ShowPathShape(int index);
    void SendUpgradeAnalytics(CBaseTower& tower, unsigned int path) const;
    void SendSellAnalytics(CBaseTower& tower, unsigned int value) const;

    CBasePositionableObject m_Panel;
    CBasePositionableObject m_InfoBlock;
    // Scene children of the panel (or of its children), deleted in Uninit.
    CColouredQuad* m_pBackingQuad = nullptr;
    CSprite* m_pProfileBox = nullptr;
    CSprite* m_pAvatar = nullptr;
    CSpriteButton* m_pModeBox = nullptr;
    CSpriteButton* m_pPrevArrow = nullptr;
    CSpriteButton* m_pNextArrow = nullptr;
    CSprite* m_pHandIcon = nullptr;
    CSpriteButton* m_pSwitchHandButton = nullptr;
    CSprite* m_pPathShape = nullptr;
    CStateObject* m_pSellGroup = nullptr;
    CSpriteButton* m_pSellButton = nullptr;
    std::shared_ptr<float> m_pSaturation;
    std::array<const SSpriteInfo*, 3> m_PathShapeImages{};
    CTextObject* m_pCardLevels = nullptr;
    std::array<CTowerUpgradePathWidget*, 2> m_pPaths{};
    CSpriteButton* m_pInfoButton = nullptr;
    // Not scene children: drawn by the menu above the panel.
    std::array<CTowerUpgradeInfoBox*, 2> m_pInfoBoxes{};
    CTextObject* m_pTowerName = nullptr;
    CTextObject* m_pPopsLabel = nullptr;
    CTextObject* m_pPopCount = nullptr;
    uint32_t m_LastPopCount = 0;
    CTextObject* m_pModeLabel = nullptr;
    CTextObject* m_pSellText = nullptr;
    CTextObject* m_pBankText = nullptr;
    uint32_t m_TowerId = 0;
    STowerInfo* m_pInfo = nullptr;
    CGameScreen* m_pGameScreen = nullptr;
    bool m_bPassThrough = true;
    float m_TimeSinceHandSwitch = kHandCooldown;
    bool m_bClosing = false;
};
