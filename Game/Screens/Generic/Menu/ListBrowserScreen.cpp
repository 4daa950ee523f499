#include "Game/Screens/Generic/Menu/ListBrowserScreen.h"

#include <algorithm>
#include <cctype>

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/Graphics/Lists/UIList.h"
#include "Framework/NewFramework/Graphics/Lists/UIListController_Scroller.h"
#include "Framework/NewFramework/Graphics/Objects/ColouredButton.h"
#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/IO/Input.h"
#include "Game/Objects/UserInterface/FlashingButton.h"
#include "Game/Objects/UserInterface/PopupLayouts.h"

const std::string CListBrowserScreen::kCategoryTable[8] = {"NULL",
                                                           "category_live",
                                                           "category_trending",
                                                           "category_popular",
                                                           "category_followed",
                                                           "category_myreplays",
                                                           "category_COUNT",
                                                           "category_usersearch"};

CListBrowserScreen::CListBrowserScreen(const std::string& name, CGameSystemPointers* pointers)
    : CQuibsBaseScreen(name, pointers), m_pRoot(std::make_unique<CBasePositionableObject>())
{
}

CListBrowserScreen::~CListBrowserScreen() = default;

CSprite* CListBrowserScreen::AddCategoryChoice(CBasePositionableObject* row, const std::string& buttonName, float x,
                                               float y, float width)
{
    CSprite* radio = nullptr;
    SetupSprite(&radio, row, CVec2(x - 7.0f, y), "lobby_screen", "radio_button", SPRITE_ALIGNMENT_CENTRE,
                SPRITE_ALIGNMENT_CENTRE);
    CSprite* fill = nullptr;
    SetupSprite(&fill, radio, CVec2(), "lobby_screen", "radio_button_fill", SPRITE_ALIGNMENT_CENTRE,
                SPRITE_ALIGNMENT_CENTRE);
    fill->m_bVisible = false;
    auto* button = row->AddChild(std::make_unique<CColouredButton>(
        m_pInput, buttonName, CVec2(x - 10.0f + (width + 10.0f) / 2.0f, y + 6.0f), CVec2(width + 10.0f, 26.0f), false));
    button->SetColour(255, 255, 255, 0, COLOURED_CORNER_ALL);
    m_Buttons.Add(button, this);
    return fill;
}

float CListBrowserScreen::LabelWidth(CTextObject* label)
{
    if (label == nullptr)
        return 0.0f;
    label->RefreshVertices();
    return label->GetW();
}

void CListBrowserScreen::FitLabel(CTextObject* label, float room)
{
    const float width = LabelWidth(label);
    if (label == nullptr || width <= room || width <= 0.0f)
        return;
    const CVec2 scale = label->GetScale() * (room / width);
    label->SetScale(scale.x, scale.y);
}

void CListBrowserScreen::FitRowToDisplay(CBasePositionableObject* row, float width, float y)
{
    const float room = static_cast<float>(CGlobalVariables::Instance()->screenWidth.load()) - 20.0f;
    if (row == nullptr || width <= room)
        return;
    const float scale = room / width;
    row->SetScale(scale, scale);
    row->SetXY(row->GetXY().x * scale, y);
}

bool CListBrowserScreen::DeferFlashingButton(CBaseButton* button)
{
    if (dynamic_cast<CFlashingButton*>(button) == nullptr)
        return false;
    m_pDeferredButton = button;
    return true;
}

void CListBrowserScreen::RunDeferredButton()
{
    if (m_pDeferredButton == nullptr)
        return;
    auto* flashing = dynamic_cast<CFlashingButton*>(m_pDeferredButton);
    if (flashing == nullptr || !flashing->IsFlashing())
    {
        CBaseButton* button = m_pDeferredButton;
        m_pDeferredButton = nullptr;
        HandleButton(button);
    }
}

void CListBrowserScreen::InputButtonsAndList(const SGameTime& time)
{
    m_Buttons.InputAll(time);
    if (m_pList == nullptr)
        return;
    if (m_pInput == nullptr || !m_pInput->IsTouch(0, static_cast<eTouchState>(TOUCHSTATE_BEGAN | TOUCHSTATE_DOWN)))
        m_pScroller->SetEnabled(true);
    m_pList->Input(time, true);
}

void CListBrowserScreen::SetListDraggable(bool draggable, CVec2 rangeFrom, CVec2 rangeTo)
{
    m_pScroller->SetEnabled(draggable);
    m_pScroller->m_bDragSuspended = !draggable;
    if (draggable)
        m_pScroller->SetRestrictScrollMode(CUIListController_Scroller::RESTRICT_SCROLL_CONTENTS, rangeFrom, rangeTo);
    else
        m_pScroller->SetRestrictScrollMode(CUIListController_Scroller::RESTRICT_SCROLL_NONE, CVec2(), CVec2());
}

bool CListBrowserScreen::IsAllSpace(const std::string& text)
{
    return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c) != 0; });
}

CTextObject* CListBrowserScreen::MakeLabel(const std::shared_ptr<CFont>& font, const std::string& text, CVec2 at,
                                           float scale, SPRITE_ALIGNMENT ax, CBasePositionableObject* parent)
{
    CTextObject* label = PopupLayouts::MakeText(font, text, at, ax, SPRITE_ALIGNMENT_CENTRE, parent);
    if (label != nullptr)
        label->SetScale(scale, scale);
    return label;
}
