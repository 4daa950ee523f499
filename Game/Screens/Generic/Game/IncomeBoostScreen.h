#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "Framework/NewFramework/BaseApplication/ScreenData.h"
#include "Framework/NewFramework/Graphics/Objects/BasePositionableObject.h"
#include "Framework/NewFramework/Math/Types/RectStruct.h"
#include "Game/Screens/RootedScreen.h"

class CDynamicScroller;
class CFont;
class CIncomeBoostButton;
class CTextObject;

// The income-boost screen's data. The HUD that loads the screen also hands over what the layouts
// take from it: its play rectangle and its room's HUD art.
struct SIncomeBoostScreenData : public IScreenData
{
    int side = 1; // +1 when the HUD's local side is 1, -1 when it is 0
    // Left, right, top and bottom of the HUD's play rectangle; the whole layout when not given.
    bool hasPlayRect = false;
    RectStruct playRect;
    int roomImageIndex = -1; // the match room's image index
    bool customHud = false;  // the room's own HUD art is in use
};

// One income boost of the definitions file.
struct SIncomeBoostDefinition
{
    unsigned cost = 0;
    unsigned boost = 0;
    float cooldown = 0.0f; // seconds of match clock
};

// The part of the income-boost screen that its three layouts share: the buttons from the
// definitions file, the purchase and the floating text that confirms it. Always created through
// the registry as "IncomeBoostScreen", which picks the layout.
class CIncomeBoostScreen : public CRootedScreen, public CScreenDataReceiver<SIncomeBoostScreenData>
{
public:
    static constexpr const char* kDefinitionsFile = "Assets/JSON/ScreenDefinitions/IncomeBoostButtons.json";

    explicit CIncomeBoostScreen(CGameSystemPointers* pointers);
    ~CIncomeBoostScreen() override;

    // Font, side, play rectangle, the layout, then one zero-time Process.
    void Init(IScreenData* data) override;
    // Deletes the panel, the buttons and the floating texts.
    void Uninit() override;
    // Steps the nodes, then ages the floating texts.
    void Process(const SGameTime& time) override;
    // The buttons.
    void Input(const SGameTime& time) override;
    // Buys the pressed boost when it is ready and affordable.
    void ButtonPressed(CBaseButton* button, SButtonCB& cb) override;
    // Builds the layout's panel; empty here.
    virtual void InitLayout() {}

    // Reads the definitions: an entry lacking a key or with a mistyped one is refused with a log,
    // the others kept. A file that does not read gives none.
    static std::vector<SIncomeBoostDefinition> ReadDefinitions(const std::string& json, const std::string& fileName);

    int GetSide() const { return m_Side; }
    const RectStruct& GetPlayRect() const { return m_PlayRect; }
    CBasePositionableObject& GetRoot() { return m_Root; }
    CDynamicScroller* GetScroller() const { return m_pScroller; }
    CBasePositionableObject* GetFloatingTextAnchor() const { return m_pFloatingTextAnchor; }
    const std::vector<CIncomeBoostButton*>& GetButtons() const { return m_Buttons; }
    const std::vector<std::pair<CTextObject*, float>>& GetFloatingTexts() const { return m_FloatingTexts; }
    int GetRoomImageIndex() const { return m_RoomImageIndex; }
    bool UsesCustomHud() const { return m_bCustomHud; }

protected:
    // The buttons of the definitions file, one scroller item each; the scroller must exist.
    void BuildButtons();
    // The scroller of the layouts: visible 48 × 240, the step, restricted so the first buttons
    // centre on it.
    CDynamicScroller* CreateScroller(CBasePositionableObject* parent, CVec2 position, CVec2 step);
    // Sets the scroll to 0, which the restriction turns into -1.5 items.
    void SettleScroller();

    RectStruct m_PlayRect;
    int m_Side = 1;
    CDynamicScroller* m_pScroller = nullptr;                  // made by the layout
    CBasePositionableObject* m_pFloatingTextAnchor = nullptr; // made by the layout
    std::shared_ptr<CFont> m_pFont;
    std::vector<std::pair<CTextObject*, float>> m_FloatingTexts; // nodes of the tree, age in seconds
    std::vector<CIncomeBoostButton*> m_Buttons;                  // nodes of the tree
    int m_RoomImageIndex = -1;
    bool m_bCustomHud = false;

private:
    void ShowFloatingText(CIncomeBoostButton& button);
};
