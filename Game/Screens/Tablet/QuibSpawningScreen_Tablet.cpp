#include "Game/Screens/Tablet/QuibSpawningScreen_Tablet.h"

#include <algorithm>

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Graphics/Fonts/FontManager.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/ColouredQuad.h"
#include "Framework/NewFramework/Graphics/Objects/DynamicScroller.h"
#include "Framework/NewFramework/Graphics/Objects/SpriteButton.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Math/Maths.h"
#include "Game/Factories/QuibSetFactory.h"
#include "Game/GameSystemPointers.h"
#include "Game/GlobalGameValues.h"
#include "Game/Objects/Rules/GameRules.h"
#include "Game/Objects/UI/QuibButton.h"
#include "Game/Objects/UI/QuibButtonScrollerItem.h"
#include "Game/Objects/UI/ToggleButton.h"

namespace
{
constexpr const char* kQuibStripFont = "vudadure_22_black_stroke";
constexpr float kQuibStripFirstPage = -1.5f;

// One listener per event kind, so a click on the button reaches the screen before its release.
void ListenToQuibStripButton(CBaseButton& button, IButtonDelegate* screen, std::initializer_list<eButtonMode> modes)
{
    for (eButtonMode mode : modes)
        button.RegisterListener({.uTouchMask = TOUCH_FLAG_ALL, .uModes = mode, .pDelegate = screen});
}

uint32_t QuibStripUnlockRound(int32_t round)
{
    return round > 0 ? static_cast<uint32_t>(round) : 0u;
}
} // namespace

CQuibSpawningScreen_Tablet::CQuibSpawningScreen_Tablet(CGameSystemPointers* pointers) : CQuibSpawningScreen(pointers) {}

CQuibSpawningScreen_Tablet::~CQuibSpawningScreen_Tablet() = default;

void CQuibSpawningScreen_Tablet::Process(const SGameTime& time)
{
    CQuibSpawningScreen::Process(time);
}

void CQuibSpawningScreen_Tablet::InitLayout()
{
    const CGlobalVariables* globals = CGlobalVariables::Instance();
    const float width = static_cast<float>(globals->screenWidth.load());
    const float height = static_cast<float>(globals->screenHeight.load());

    // 1. The buttons' backgrounds by availability.
    if (m_pTextureManager != nullptr)
    {
        m_pNormalBackground = m_pTextureManager->GetSpriteInfoPtr("in_game_hud", "tower_thumbs_box");
        m_pExpensiveBackground = m_pTextureManager->GetSpriteInfoPtr("in_game_hud", "tower_thumbs_box_red");
    }

    // 2. The panel: an invisible frame of the strip in the local side's bottom corner.
    m_pPanel = new CColouredQuad(CVec2(0.0f, 0.0f), CVec2(kPanelWidth, kPanelHeight));
    m_pPanel->SetParent(&m_Root);
    const float x = m_Side >= 0 ? kPanelWidth / 2.0f : width - kPanelWidth / 2.0f;
    m_pPanel->SetXY(MATHS::roundf(x), MATHS::roundf(height - kPanelHeight + 35.0f));
    m_pPanel->SetWH(CVec2(kPanelWidth, kPanelHeight));
    m_pPanel->SetColour(CRGBA(0, 0, 0, 0), SPRITE_CORNER_ALL);

    // 3. The label font.
    const std::shared_ptr<CFont> font = m_pFontManager != nullptr ? m_pFontManager->GetFont(kQuibStripFont) : nullptr;

    // 4. The toggles, camo above regrow, meeting on the panel's middle line.
    const CGameRules* rules = m_pGamePointers != nullptr ? m_pGamePointers->m_pGameRules : nullptr;
    const uint32_t camoRound = rules != nullptr ? QuibStripUnlockRound(rules->GetInfo().CamoUnlockRound) : 0u;
    const uint32_t regenRound = rules != nullptr ? QuibStripUnlockRound(rules->GetInfo().RegenUnlockRound) : 0u;
    const float toggleX = MATHS::roundf(kPanelWidth / 2.0f - 23.0f);

    m_pCamoToggle = new CToggleButton(m_pInput, "Camo", m_pTextureManager, font, camoRound);
    m_pCamoToggle->SetXY(toggleX, MATHS::roundf(-m_pCamoToggle->GetH() * m_pCamoToggle->GetScale().y / 2.0f));
    m_pCamoToggle->SetParent(m_pPanel);
    ListenToQuibStripButton(*m_pCamoToggle, this, {BUTTON_MODE_CLICK});
    auto* camoLabel = new CTextObject(CVec2(0.0f, -10.0f), font, "Camo");
    camoLabel->SetAlignmentXY(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
    camoLabel->SetColour(g_UIGreenText, 0);
    camoLabel->SetParent(m_pCamoToggle);

    m_pRegenToggle = new CToggleButton(m_pInput, "Regen", m_pTextureManager, font, regenRound);
    m_pRegenToggle->SetXY(toggleX, MATHS::roundf(m_pCamoToggle->GetH() * m_pCamoToggle->GetScale().y / 2.0f));
    m_pRegenToggle->SetParent(m_pPanel);
    ListenToQuibStripButton(*m_pRegenToggle, this, {BUTTON_MODE_CLICK});
    auto* regenLabel = new CTextObject(CVec2(0.0f, -10.0f), font, "Regen");
    regenLabel->SetAlignmentXY(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
    regenLabel->SetColour(g_UIGreenText, 0);
    regenLabel->SetParent(m_pRegenToggle);
    // The toggles stand 23 points from the panel's outer edge, which is the window's edge on
    // one side: a label wider than twice that would be cut there, so it is shrunk to fit.
    for (CTextObject* label : {camoLabel, regenLabel})
    {
        label->RefreshVertices();
        const float width = label->GetW();
        if (width > kToggleLabelRoom)
            label->SetScale(kToggleLabelRoom / width, kToggleLabelRoom / width);
    }

    // The floating income texts rise above the strip.
    m_pIncomeTextContainer = new CBasePositionableObject();
    m_pIncomeTextContainer->SetXY(0.0f, MATHS::roundf(-42.5f));
    m_pIncomeTextContainer->SetParent(m_pPanel);
}

CDynamicScroller* CQuibSpawningScreen_Tablet::CreateScroller()
{
    if (m_pPanel == nullptr)
        return nullptr;

    // 1. and 2. Four columns wide, as tall as the panel.
    const float width = MATHS::roundf(0.5f * kPanelWidth + 25.0f);
    const float height = MATHS::roundf(kPanelHeight);
    auto* scroller = new CDynamicScroller(this, CVec2(0.0f, 0.0f), CVec2(width, height));
    scroller->SetParent(m_pPanel);

    // 3. and 4. A column per quarter of the view, kept within the content.
    scroller->m_vStep = CVec2(width / static_cast<float>(kVisibleColumns), 0.0f);
    scroller->m_fStepLength = scroller->m_vStep.Length();
    scroller->SetRestrictScrollMode(RESTRICT_SCROLL_WITHIN_VIEW, 0.5f, 0.0f);

    // 5. Left of the toggles.
    scroller->SetXY(-17.0f, 0.0f);

    // 6. A column per entry of the longer list, the upper slot from "Top".
    const SQuibSetColumns columns = LoadQuibSets();
    const std::shared_ptr<CFont> font = m_pFontManager != nullptr ? m_pFontManager->GetFont(kQuibStripFont) : nullptr;
    CQuibSetFactory* sets = m_pGamePointers != nullptr ? m_pGamePointers->m_pQuibSetFactory : nullptr;
    CQuibFactory* quibs = m_pGamePointers != nullptr ? m_pGamePointers->m_pQuibFactory : nullptr;
    const bool hold = IsHoldToRepeat();
    for (size_t i = 0; i < columns.Columns(); ++i)
    {
        auto* item = new CQuibButtonScrollerItem();
        const std::pair<const std::vector<std::string>*, float> slots[] = {{&columns.top, -15.0f},
                                                                           {&columns.bottom, 15.0f}};
        for (const auto& [names, y] : slots)
        {
            if (i >= names->size() || (*names)[i].empty())
                continue;
            // A missing file reads as an empty set, which has no type to send by.
            SQuibSetInfo* set = sets != nullptr ? sets->GetInfo((*names)[i] + ".quibset") : nullptr;
            if (set == nullptr || set->Type == 0)
            {
                // A name without a definition leaves its slot empty rather than a button that
                // sends nothing.
                LOG_ERROR("%s: no quib set \"%s\"; its slot stays empty", kQuibSetsFile, (*names)[i].c_str());
                continue;
            }
            auto* button = new CQuibButton(m_pInput, "QuibSet", m_pTextureManager, set, quibs, font, font);
            button->SetXY(0.0f, y);
            button->SetParent(item);
            if (hold)
                ListenToQuibStripButton(
                    *button, this,
                    {BUTTON_MODE_CLICK, BUTTON_MODE_HELD_INSIDE, BUTTON_MODE_DRAGGED_OUT, BUTTON_MODE_RELEASED_INSIDE});
            else
                ListenToQuibStripButton(*button, this, {BUTTON_MODE_CLICK});
        }
        scroller->AddItem(item);
    }

    // 7. Never fewer than four columns.
    while (scroller->GetItemCount() <= kVisibleColumns - 1)
        scroller->AddItem(new CQuibButtonScrollerItem());

    // 8. The page arrows either side of the columns.
    const SSpriteInfo* left =
        m_pTextureManager != nullptr ? m_pTextureManager->GetSpriteInfoPtr("in_game_hud", "left_arrow") : nullptr;
    const SSpriteInfo* right =
        m_pTextureManager != nullptr ? m_pTextureManager->GetSpriteInfoPtr("in_game_hud", "right_arrow") : nullptr;
    const CVec2 at = scroller->GetXY();
    m_pPrevPageButton =
        new CSpriteButton(m_pInput, "PrevPage", CVec2(at.x + MATHS::roundf(-3.0f - width / 2.0f), at.y), left, false);
    m_pPrevPageButton->SetAlignmentXY(SPRITE_ALIGNMENT_RIGHT, SPRITE_ALIGNMENT_CENTRE);
    m_pPrevPageButton->SetParent(m_pPanel);
    ListenToQuibStripButton(*m_pPrevPageButton, this, {BUTTON_MODE_CLICK});
    m_pNextPageButton =
        new CSpriteButton(m_pInput, "NextPage", CVec2(at.x + MATHS::roundf(width / 2.0f), at.y), right, false);
    m_pNextPageButton->SetAlignmentXY(SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_CENTRE);
    m_pNextPageButton->SetParent(m_pPanel);
    ListenToQuibStripButton(*m_pNextPageButton, this, {BUTTON_MODE_CLICK});

    // 9. The first four columns, in place before the first frame.
    scroller->SetIncrementalScroll(0.0f);
    SGameTime zero;
    zero.fDeltaTime = 0.0f;
    scroller->Process(zero);
    return scroller;
}

void CQuibSpawningScreen_Tablet::ButtonPressed(CBaseButton* button, SButtonCB& cb)
{
    CQuibSpawningScreen::ButtonPressed(button, cb);
    if (button == nullptr || m_pScroller == nullptr)
        return;
    const float s = m_pScroller->GetScrollPosition();
    if (button->GetName() == "PrevPage")
        m_pScroller->SetIncrementalScroll(PrevPageScroll(s));
    else if (button->GetName() == "NextPage")
        m_pScroller->SetIncrementalScroll(NextPageScroll(s, m_pScroller->GetItemCount()));
}

float CQuibSpawningScreen_Tablet::PrevPageScroll(float s)
{
    return std::min(kQuibStripFirstPage, s + static_cast<float>(kVisibleColumns));
}

float CQuibSpawningScreen_Tablet::NextPageScroll(float s, int n)
{
    // The last page stops a hair short of the bound so it never lands past it.
    const float beyond = static_cast<float>(n - kVisibleColumns) - 0.01f;
    const float last = beyond > 0.0f ? kQuibStripFirstPage - beyond : kQuibStripFirstPage;
    return std::max(last, s - static_cast<float>(kVisibleColumns));
}
