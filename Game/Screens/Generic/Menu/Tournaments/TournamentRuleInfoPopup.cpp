#include "Game/Screens/Generic/Menu/Tournaments/TournamentRuleInfoPopup.h"

#include <cmath>

#include "Framework/NewFramework/Debug/BRAssert.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/BaseButton.h"
#include "Framework/NewFramework/Graphics/Objects/NineSlice.h"
#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Framework/NewFramework/Graphics/Objects/SpriteButton.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/IO/Input.h"
#include "Game/Screens/Screens.h"

TournamentRuleInfoPopup::TournamentRuleInfoPopup(CGameSystemPointers* pointers)
    : CPopupScreenBase("TournamentRuleInfoPopup", pointers)
{
    m_fBackdropAlpha = 220.0f;
    SetScreenProperty(SCREEN_BLOCKS_INPUT, true);
}

TournamentRuleInfoPopup::~TournamentRuleInfoPopup() = default;

void TournamentRuleInfoPopup::Init(IScreenData* data)
{
    // 1. The base and what the popup draws with.
    CPopupScreenBase::Init(data);
    StartUsingAsset(CAssetBag::ASSET_TEXTURE, "lobby_screen");
    StartUsingAsset(CAssetBag::ASSET_FONT, "vudadure_30_yellow_grey_stroke");
    // 2. Without its data there is nothing to frame: the popup closes again.
    auto* info = ReceivedData(data);
    if (!BR_ASSERT(info != nullptr, "Bad screen data for TournamentRuleInfoPopup"))
    {
        ChangeState(SUBSTATE_HIDING);
        return;
    }
    auto cell = [this](const char* sheet, const char* frame)
    { return m_pTextureManager != nullptr ? m_pTextureManager->GetSpriteInfoPtr(sheet, frame) : nullptr; };
    // 3. The panel root.
    m_pPanelRoot = m_pRoot->AddChild(std::make_unique<CBasePositionableObject>());
    m_pPanelRoot->SetWH(info->size);
    // 4. The background: the opener's, or the shared popup frame.
    if (info->background != nullptr)
    {
        m_pBackground = info->background;
        info->background = nullptr;
    }
    else
    {
        auto* frame = new CNineSlice(cell("shared_sheet", "popup_top_left"), cell("shared_sheet", "popup_top"),
                                     cell("shared_sheet", "popup_mid_left"), cell("shared_sheet", "popup_mid"), true);
        frame->SetFillInsets(CVec2(5.0f, 5.0f), CVec2(5.0f, 5.0f));
        frame->SetNineSliceSprite(NINE_SLICE_TOP_RIGHT, cell("shared_sheet", "popup_top_right"), CVec2(0.0f, 0.0f),
                                  static_cast<SPRITE_ALIGNMENT>(0), static_cast<SPRITE_ALIGNMENT>(0));
        frame->SetNineSliceSprite(NINE_SLICE_RIGHT, cell("shared_sheet", "popup_mid_right"), CVec2(0.0f, 0.0f),
                                  static_cast<SPRITE_ALIGNMENT>(0), static_cast<SPRITE_ALIGNMENT>(0));
        frame->SetNineSliceSprite(NINE_SLICE_BOTTOM, cell("shared_sheet", "popup_bottom"), CVec2(0.0f, 0.0f),
                                  static_cast<SPRITE_ALIGNMENT>(0), static_cast<SPRITE_ALIGNMENT>(0));
        frame->SetNineSliceSprite(NINE_SLICE_BOTTOM_LEFT, cell("shared_sheet", "popup_bottom_left"), CVec2(0.0f, 0.0f),
                                  static_cast<SPRITE_ALIGNMENT>(0), static_cast<SPRITE_ALIGNMENT>(0));
        frame->SetNineSliceSprite(NINE_SLICE_BOTTOM_RIGHT, cell("shared_sheet", "popup_bottom_right"),
                                  CVec2(0.0f, 0.0f), static_cast<SPRITE_ALIGNMENT>(0),
                                  static_cast<SPRITE_ALIGNMENT>(0));
        m_pBackground = frame;
    }
    m_pBackground->SetAlignmentXY(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
    m_pBackground->SetWH(info->size);
    m_pPanelRoot->AddChild(m_pBackground);
    // 5. The title band.
    float band = 0.0f;
    if (!info->title.empty())
    {
        m_pTitle = m_pPanelRoot->AddChild(
            std::make_unique<CTextObject>(FindFont("vudadure_30_yellow_grey_stroke"), info->title));
        m_pTitle->SetAlignmentY(SPRITE_ALIGNMENT_TOP);
        m_pTitle->SetY(10.0f - m_pBackground->GetH() * 0.5f);
        m_pTitle->SetWrap(info->size.x - 20.0f, true);
        band = m_pTitle->GetH() * m_pTitle->GetScale().y * 0.5f + 10.0f;
    }
    // 6. The content, whose buttons report to the popup.
    if (info->content != nullptr)
    {
        m_pContentHolder = m_pPanelRoot->AddChild(std::make_unique<CBasePositionableObject>());
        m_pContentHolder->SetY(band);
        m_pContentHolder->SetWH(CVec2(info->size.x - 20.0f, info->size.y - band));
        m_pContentHolder->AddChild(info->content);
        info->content = nullptr;
        RegisterContentButtons(m_pContentHolder);
    }
    // 7. The close button, 9 points inside the top-left corner.
    SSpriteInfo* close = info->closeSprite != nullptr ? info->closeSprite : cell("lobby_screen", "small_round_button");
    m_pCloseButton = m_pPanelRoot->AddChild(std::make_unique<CSpriteButton>(
        m_pInput, "Close", CVec2(std::round(9.0f - info->size.x * 0.5f), std::round(9.0f - info->size.y * 0.5f)), close,
        true));
    m_pCloseButton->RegisterListener(SButtonListener{TOUCH_FLAG_ALL, BUTTON_MODE_CLICK, this});
    m_pCloseButton->SetAlignmentXY(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
    m_pCloseButton->AddChild(
        std::make_unique<CSprite>(CVec2(0.0f, 0.0f), cell("lobby_screen", "white_close_icon"), false));
}

void TournamentRuleInfoPopup::RegisterContentButtons(CBasePositionableObject* node)
{
    for (const CBasePositionableObject& child : node->GetChildren())
    {
        auto* object = const_cast<CBasePositionableObject*>(&child);
        if (auto* button = dynamic_cast<CBaseButton*>(object))
        {
            button->RegisterListener(SButtonListener{TOUCH_FLAG_ALL, BUTTON_MODE_CLICK, this});
            continue;
        }
        RegisterContentButtons(object);
    }
}

void TournamentRuleInfoPopup::Uninit()
{
    CPopupScreenBase::Uninit();
    m_pPanelRoot = nullptr;
    m_pContentHolder = nullptr;
    m_pBackground = nullptr;
    m_pTitle = nullptr;
    m_pCloseButton = nullptr;
}

void TournamentRuleInfoPopup::Process(const SGameTime& time)
{
    CPopupScreenBase::Process(time);
    if (m_pPanelRoot != nullptr)
        m_pPanelRoot->Process_r(time);
}

void TournamentRuleInfoPopup::Input(const SGameTime& time)
{
    if (m_eSubState != SUBSTATE_SHOWN)
        return;
    CPopupScreenBase::Input(time);
    InputAll(time);
}

bool TournamentRuleInfoPopup::HandleBackButton()
{
    ChangeState(SUBSTATE_HIDING);
    return true;
}

void TournamentRuleInfoPopup::ButtonPressed(CBaseButton* button, SButtonCB& cb)
{
    if (button == nullptr)
        return;
    // 1. Close.
    if (button->GetName() == "Close")
    {
        HandleButton(button);
        if (m_pInput != nullptr)
            m_pInput->ResetInput();
        return;
    }
    // 2. Anything else belongs to the opener, once it has attached itself.
    if (IButtonDelegate* delegate = m_Watcher.GetDelegate())
        delegate->ButtonPressed(button, cb);
}

void TournamentRuleInfoPopup::HandleButton(CBaseButton* button)
{
    if (button != nullptr && button->GetName() == "Close")
        ChangeState(SUBSTATE_HIDING);
}

namespace
{
const CScreenRegistration kTournamentRuleInfoPopupRegistration("TournamentRuleInfoPopup",
                                                               MakeScreen<TournamentRuleInfoPopup>);
} // namespace
