#pragma once

#include <array>
#include <map>
#include <memory>
#include <string>

#include "Framework/NewFramework/Graphics/Lists/UIListListener_Click.h"
#include "Framework/NewFramework/Graphics/Lists/UIListListener_Scroller.h"
#include "Game/Objects/Guilds/GuildSymbol.h"
#include "Game/Screens/Generic/Menu/Guilds/GuildInfoSubScreen.h"
#include "Game/Screens/PopupScreenBase.h"

class CBaseButton;
class CCompoundSprite;
class CUIList;
class CUIListController_Scroller;

// What opens the symbol creator: the clan record whose symbol it edits in place, and whether
// "Save" sends the record to the clan service.
struct SGuildSymbolCreatorData : public SGuildInfoSubScreenData
{
    SGuildSymbolCreatorData(NGuild::SGuildInfo& record, CBasePositionableObject* node1, CBasePositionableObject* node2,
                            bool updateOnSave)
        : SGuildInfoSubScreenData(record, node1, node2, nullptr, {}, ScreenPointMap()), bUpdateOnSave(updateOnSave)
    {
    }

    bool bUpdateOnSave;
};

// The popup that composes a clan symbol ("GuildSymbolCreatorScreen"): a palette for the colour
// layer and a three-slot picker for each design layer, the middle slot being the choice, over a
// live preview. "Save" keeps the edit and announces it; "Back" puts back the symbol the record
// had when the popup opened.
class CGuildSymbolCreatorScreen : public CPopupScreenBase,
                                  public IUIListListener_Click,
                                  public IUIListListener_Scroller,
                                  public CScreenDataReceiver<SGuildSymbolCreatorData>
{
public:
    static constexpr float kPickerItemW = 42.6f;
    static constexpr float kPickerItemH = 36.0f;
    static constexpr float kPickerRowW = 127.8f;

    explicit CGuildSymbolCreatorScreen(CGameSystemPointers* pointers);
    ~CGuildSymbolCreatorScreen() override;

    // --- Screen ---
    void Init(IScreenData* data) override;
    void Uninit() override;
    void Process(const SGameTime& time) override;
    void Input(const SGameTime& time) override;
    void Draw() override;
    // The saved symbol back, then closed.
    bool HandleBackButton() override;
    void ButtonPressed(CBaseButton* button, SButtonCB& cb) override;
    // Acts on a button by its name.
    void HandleButton(const std::string& name);

    // --- Lists ---
    // A palette item touched: its colour becomes layer 0.
    void UIListTouch(CUIList* list, int index) override;
    // A picker scrolled: the item in its middle slot becomes its layer.
    void UIListScrollChanged(CUIList* list, CVec2 scroll) override;

    // --- Queries ---
    CUIList* GetList(size_t layer) const { return layer < m_pLists.size() ? m_pLists[layer] : nullptr; }
    CUIListController_Scroller* GetScroller(size_t layer) const;
    const NGuild::SGuildSymbol& GetSavedSymbol() const { return m_SavedSymbol; }
    // The component index shown at a list position of a layer; -1 when none is.
    int GetItemComponent(unsigned layer, unsigned position) const;
    // The palette item the colour highlight is on; -1 when it is on none.
    int GetHighlightedColour() const { return m_iHighlighted; }

private:
    // The middle-slot position of a picker at its scroll.
    static int PositionOfScroll(float scrollX);
    // Shows the component's dark layout in the preview's layer.
    void ShowInPreview(unsigned layer, const std::string& layout);
    void MoveHighlightTo(int index);

    CBaseButton* m_pPendingButton = nullptr;
    std::array<CCompoundSprite*, 4> m_pPreviewLayers{};
    std::array<CUIList*, 4> m_pLists{};
    std::array<std::shared_ptr<CUIListController_Scroller>, 4> m_pScrollers;
    CCompoundSprite* m_pColourHighlight = nullptr;
    NGuild::SGuildInfo* m_pGuildInfo = nullptr;
    NGuild::SGuildSymbol m_SavedSymbol;
    bool m_bUpdateOnSave = false;
    std::map<unsigned, std::map<unsigned, unsigned>> m_ItemMap;
    int m_iHighlighted = -1;
};
