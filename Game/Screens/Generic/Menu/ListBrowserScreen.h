#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Framework/NewFramework/Graphics/Lists/UIListListener_Click.h"
#include "Framework/NewFramework/Graphics/Objects/BasePositionableObject.h"
#include "Game/Screens/Generic/Menu/MainMenuSubScreen.h"
#include "Game/Screens/Generic/Menu/TextInputScreen.h"
#include "Game/Screens/QuibsBaseScreen.h"
#include "Game/Screens/ScreenButtons.h"

class CBaseButton;
class CCompoundSprite;
class CFlashingButton;
class CFont;
class CSprite;
class CTextObject;
class CUIList;
class CUIListController_Scroller;
class IUIListListener_Scroller;
namespace PopupLayouts
{
struct SBackButton;
}

// The base of the menu's two browsers (the replays and the tournaments): a scene root, the card
// list and its scroller, the screen's buttons, a flashing button that acts once its flash is
// over, the search field and its keyboard, and the numbered texts both word alike. Main thread
// only.
class CListBrowserScreen : public CQuibsBaseScreen,
                           public CMainMenuSubScreen,
                           public IUIListListener_Click,
                           public ITextInputScreenDelegate
{
public:
    ~CListBrowserScreen() override;

    // Acts on a button by its name.
    virtual void HandleButton(CBaseButton* button) = 0;
    // The search field shows the text (its placeholder while the text is blank), and the search
    // keeps it.
    virtual void UpdateSearchText(const std::string& text) = 0;
    // Typed text reaches the search field with only what the field's font can draw.
    void TextInput(const std::string& text) override;
    // The buttons, then the list; the scroller comes back once no touch holds it.
    void Input(const SGameTime& time) override;
    void Draw() override;

    CUIList* GetList() const { return m_pList; }
    CUIListController_Scroller* GetScroller() const { return m_pScroller.get(); }
    // A button of the screen by name, or null.
    CBaseButton* GetButton(const std::string& name) const { return m_Buttons.Find(name); }
    CTextObject* GetFilterLabel() const { return m_pFilterLabel; }
    // The localised text of the number, or the English one when the languages have none.
    std::string Text(uint32_t number) const;

protected:
    // The shared sheet and fonts of both browsers.
    static constexpr const char* kBrowserSheet = "lobby_screen";
    static constexpr const char* kBrowserYellowFont = "vudadure_30_yellow_grey_stroke";
    static constexpr const char* kBrowserBlackFont = "vudadure_30_black_stroke";

    // The card list's place, cells and first scroll; the scroll listener, when one is given,
    // hears the scroller from its first scroll.
    struct SCardList
    {
        CVec2 position;
        CVec2 size;
        CVec2 cellSize;
        int columns = 1;
        CVec2 rangeFrom;
        CVec2 rangeTo;
        CVec2 scroll;
        bool momentum = false;
        IUIListListener_Scroller* scrollListener = nullptr;
    };

    // englishTitle: the English of the title's number, which each browser words its own way;
    // fieldFont: the search field's font, which typed text is filtered by.
    CListBrowserScreen(const std::string& name, CGameSystemPointers* pointers, std::string englishTitle,
                       std::string fieldFont);

    // A flashing button is kept until its flash ends; true when it was.
    bool DeferFlashingButton(CBaseButton* button);
    // The kept button acts once its flash is over.
    void RunDeferredButton();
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
    // The leaderboards' header panel both browsers wear, or null when its layout is missing.
    CCompoundSprite* MakeHeaderPanel();
    // The card list, scrolled and clicked, vertically: the list is a child of parent, and its
    // clicks go to this screen.
    void BuildCardList(CBasePositionableObject* parent, const SCardList& look);
    // The back button in the browsers' yellow, in a holder of its own on the root (the holder
    // slides); the caller places the button.
    CFlashingButton* AddBackButton(const PopupLayouts::SBackButton& look);
    // The text input over this screen for the search field, starting from text.
    void OpenSearchKeyboard(const std::string& text, const std::string& placeholder, const std::string& acceptLabel,
                            TextInputRules::Capitalisation capitalisation);
    // The sign-in prompt over the whole menu; its answer comes back to this screen.
    void ShowSignInPopup(const std::string& title, const std::string& message, const std::string& origin);

    std::unique_ptr<CBasePositionableObject> m_pRoot;
    CUIList* m_pList = nullptr;
    std::shared_ptr<CUIListController_Scroller> m_pScroller;
    CScreenButtons m_Buttons;
    CBaseButton* m_pDeferredButton = nullptr;
    CBasePositionableObject* m_pBackHolder = nullptr;
    CTextObject* m_pFilterLabel = nullptr;
    CTextObject* m_pSearchText = nullptr;
    // The text input screen's data while it is open.
    std::unique_ptr<STextInputScreenData> m_pTextInputData;

private:
    const char* EnglishText(uint32_t number) const;

    const std::string m_sEnglishTitle;
    const std::string m_sFieldFont;
};
