#pragma once

#include <memory>
#include <string>

#include "Framework/NewFramework/Graphics/Objects/BasePositionableObject.h"
#include "Game/Screens/Generic/Menu/MainMenuSubScreen.h"
#include "Game/Screens/QuibsBaseScreen.h"
#include "Game/Screens/ScreenButtons.h"

class CBaseButton;
class CFont;
class CSprite;
class CTextObject;
class CUIList;
class CUIListController_Scroller;

// The base of the menu's two browsers (the replays and the tournaments): a scene root, the card
// list and its scroller, the screen's buttons, and a flashing button that acts once its flash is
// over. Main thread only.
class CListBrowserScreen : public CQuibsBaseScreen, public CMainMenuSubScreen
{
public:
    ~CListBrowserScreen() override;

    // Acts on a button by its name.
    virtual void HandleButton(CBaseButton* button) = 0;

    CUIList* GetList() const { return m_pList; }
    CUIListController_Scroller* GetScroller() const { return m_pScroller.get(); }
    // A button of the screen by name, or null.
    CBaseButton* GetButton(const std::string& name) const { return m_Buttons.Find(name); }

protected:
    CListBrowserScreen(const std::string& name, CGameSystemPointers* pointers);

    // A flashing button is kept until its flash ends; true when it was.
    bool DeferFlashingButton(CBaseButton* button);
    // The kept button acts once its flash is over.
    void RunDeferredButton();
    // The buttons, then the list; the scroller comes back once no touch holds it.
    void InputButtonsAndList(const SGameTime& time);
    // A list that fits is not dragged; one that does not scrolls within the range.
    void SetListDraggable(bool draggable, CVec2 rangeFrom, CVec2 rangeTo);

    // The category buttons' names by category number (live to my replays, then the user search).
    static const std::string kCategoryTable[8];

    // One choice of the category row: the radio (its fill hidden) left of the label that starts at
    // x and is `width` wide, and over both an invisible button of the name a little below them.
    // Answers the fill, shown while the category is chosen.
    CSprite* AddCategoryChoice(CBasePositionableObject* row, const std::string& buttonName, float x, float y,
                               float width);

    static bool IsAllSpace(const std::string& text);
    // A label's width as drawn, its scale included.
    static float LabelWidth(CTextObject* label);
    // Our fonts draw wider than the layout's labels were measured for: a label wider than its room
    // is shrunk to it, never grown.
    static void FitLabel(CTextObject* label, float room);
    // A row of `width` wider than the display less a margin is shrunk about the centre to fit it,
    // at the height `y`.
    static void FitRowToDisplay(CBasePositionableObject* row, float width, float y);
    static CTextObject* MakeLabel(const std::shared_ptr<CFont>& font, const std::string& text, CVec2 at, float scale,
                                  SPRITE_ALIGNMENT ax, CBasePositionableObject* parent);

    std::unique_ptr<CBasePositionableObject> m_pRoot;
    CUIList* m_pList = nullptr;
    std::shared_ptr<CUIListController_Scroller> m_pScroller;
    CScreenButtons m_Buttons;
    CBaseButton* m_pDeferredButton = nullptr;
};
