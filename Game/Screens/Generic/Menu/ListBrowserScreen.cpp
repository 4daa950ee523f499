#include "Game/Screens/Generic/Menu/ListBrowserScreen.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/BaseApplication/ScreenManager.h"
#include "Framework/NewFramework/Graphics/Fonts/FontManager.h"
#include "Framework/NewFramework/Graphics/Lists/UIList.h"
#include "Framework/NewFramework/Graphics/Lists/UIListController_Click.h"
#include "Framework/NewFramework/Graphics/Lists/UIListController_Scroller.h"
#include "Framework/NewFramework/Graphics/Objects/ColouredButton.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/IO/Input.h"
#include "Framework/NewFramework/Loc/LocText.h"
#include "Game/Objects/Profile/Guilds/GuildSettings.h"
#include "Game/Objects/UserInterface/FlashingButton.h"
#include "Game/Objects/UserInterface/PopupLayouts.h"
#include "Game/Objects/UserInterface/SignInPopupData.h"
#include "Game/Screens/Screens.h"

namespace
{
// The title's number: each browser words its English its own way.
constexpr uint32_t kBrowserTitleText = 171;

// The English wording of the browsers' other numbered texts, for languages that do not number
// them.
struct SBrowserEnglishText
{
    uint32_t number;
    const char* english;
};
constexpr SBrowserEnglishText kBrowserEnglishTexts[] = {
    {172, "SEARCH"},
    {173, "Searching for matches..."},
    {174, "Loading match..."},
    {175, "Player name or match ID"},
    {176, "FILTER: %s"},
    {177, "ANY"},
    {178, "PRESTIGE"},
    {179, "ASSAULT"},
    {180, "DEFENSE"},
    {182, "LONG"},
    {183, "CARDS"},
    {184, "CLUB"},
    {185, "LIVE"},
    {186, "TRENDING"},
    {187, "POPULAR"},
    {188, "FOLLOWED"},
    {189, "MY REPLAYS"},
    {192, "ERROR"},
    {193, "Unable to load this match. Please try again later."},
    {194, "This match could not be found."},
    {202, "JOIN TOURNAMENT"},
    {203, "Tournament Code..."},
    {209, "MY TOURNAMENTS"},
    {210, "Searching for tournaments..."},
    {253, "SIGN IN"},
    {254, "You must be signed in to see tournaments."},
};
} // namespace

const std::string CListBrowserScreen::kCategoryTable[8] = {"NULL",
                                                           "category_live",
                                                           "category_trending",
                                                           "category_popular",
                                                           "category_followed",
                                                           "category_myreplays",
                                                           "category_COUNT",
                                                           "category_usersearch"};

CListBrowserScreen::CListBrowserScreen(const std::string& name, CGameSystemPointers* pointers, std::string englishTitle,
                                       std::string fieldFont)
    : CQuibsBaseScreen(name, pointers), m_pRoot(std::make_unique<CBasePositionableObject>()),
      m_sEnglishTitle(std::move(englishTitle)), m_sFieldFont(std::move(fieldFont))
{
}

CListBrowserScreen::~CListBrowserScreen() = default;

std::string CListBrowserScreen::Text(uint32_t number) const
{
    return LocTextOr(m_pLoc, number, EnglishText(number));
}

const char* CListBrowserScreen::EnglishText(uint32_t number) const
{
    if (number == kBrowserTitleText)
        return m_sEnglishTitle.c_str();
    for (const SBrowserEnglishText& row : kBrowserEnglishTexts)
    {
        if (row.number == number)
            return row.english;
    }
    return "";
}

void CListBrowserScreen::TextInput(const std::string& text)
{
    std::shared_ptr<CFont> font = m_pFontManager != nullptr ? m_pFontManager->GetFont(m_sFieldFont) : nullptr;
    UpdateSearchText(font != nullptr ? FontHelper::GetAllowedTextForFont(text, font, {}) : text);
}

void CListBrowserScreen::OpenSearchKeyboard(const std::string& text, const std::string& placeholder,
                                            const std::string& acceptLabel,
                                            TextInputRules::Capitalisation capitalisation)
{
    m_pTextInputData = std::make_unique<STextInputScreenData>(this, text, placeholder, acceptLabel, 1.0f, 137.0f, -1, 6,
                                                              capitalisation, 0, false);
    // The index searches take the same text as the clan search, so they refuse the same characters.
    m_pTextInputData->excludedCharacters = NGuild::SSettings::IllegalSearchCharacters;
    LoadWithData(new CTextInputScreen(), *m_pTextInputData, -10.0f, 0);
}

void CListBrowserScreen::ShowSignInPopup(const std::string& title, const std::string& message,
                                         const std::string& origin)
{
    SSignInPopupData popup;
    popup.title = title;
    popup.message = message;
    popup.delegate = this;
    popup.showBadgeWins = false;
    popup.origin = origin;
    if (CQuibsBaseScreen* screen =
            GetScreenForParadigm("SignInPopup", CGlobalVariables::Instance()->uiParadigm, m_pGamePointers))
        FindRootScreen(this, m_pScreenManager)->LoadWithData(screen, popup, -10.0f, 0);
}

CCompoundSprite* CListBrowserScreen::MakeHeaderPanel()
{
    return PopupLayouts::MakeCompound(m_pTextureManager, m_pEventManager, "Assets/JSON/UILayout/Leaderboards/",
                                      "leaderboard_header.json");
}

void CListBrowserScreen::BuildCardList(CBasePositionableObject* parent, const SCardList& look)
{
    m_pList = parent->AddChild(std::make_unique<CUIList>(this, look.position, look.size));
    m_pList->SetAlignmentXY(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_TOP);
    m_pList->m_vCellSize = look.cellSize;
    m_pList->m_iMaxColumns = look.columns;
    m_pScroller = std::make_shared<CUIListController_Scroller>(this, false, true);
    m_pScroller->SetRestrictScrollMode(CUIListController_Scroller::RESTRICT_SCROLL_CONTENTS, look.rangeFrom,
                                       look.rangeTo);
    m_pScroller->SetScroll(look.scroll);
    m_pScroller->m_fWheelFactor = 5.0f;
    m_pScroller->m_bMomentumEnabled = look.momentum;
    if (look.scrollListener != nullptr)
        m_pScroller->AddListener(look.scrollListener);
    m_pList->AddController(m_pScroller);
    auto click = std::make_shared<CUIListController_Click>(this, true, 10.0f);
    click->AddListener(this);
    m_pList->AddController(click);
}

CFlashingButton* CListBrowserScreen::AddBackButton(const PopupLayouts::SBackButton& look)
{
    m_pBackHolder = m_pRoot->AddChild(std::make_unique<CBasePositionableObject>());
    PopupLayouts::SBackButton mine = look;
    mine.textures = m_pTextureManager;
    mine.input = m_pInput;
    mine.delegate = this;
    mine.font = m_pFontManager != nullptr ? m_pFontManager->GetFont(kBrowserYellowFont) : nullptr;
    CFlashingButton* back = PopupLayouts::MakeBackButton(mine);
    m_pBackHolder->AddChild(back);
    m_Buttons.Keep(back);
    return back;
}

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

void CListBrowserScreen::Input(const SGameTime& time)
{
    m_Buttons.InputAll(time);
    if (m_pList == nullptr)
        return;
    if (m_pInput == nullptr || !m_pInput->IsTouch(0, static_cast<eTouchState>(TOUCHSTATE_BEGAN | TOUCHSTATE_DOWN)))
        m_pScroller->SetEnabled(true);
    m_pList->Input(time, true);
}

void CListBrowserScreen::Draw()
{
    m_pRoot->Draw(true);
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
