#include "Game/Screens/CheckBoxPopupBase.h"

#include <cmath>

#include "Framework/NewFramework/Debug/BRAssert.h"
#include "Framework/NewFramework/Graphics/Lists/UIList.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/IO/Input.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/UserInterface/CheckBoxWidget.h"
#include "Game/Objects/UserInterface/FlashingButton.h"
#include "Game/Objects/UserInterface/UIHelpers.h"

CCheckBoxPopupBase::CCheckBoxPopupBase(const std::string& name, CGameSystemPointers* pointers)
    : CPopupScreenBase(name, pointers)
{
    SetScreenProperty(SCREEN_BLOCKS_INPUT, true);
    m_fBackdropAlpha = 120.0f;
}

CCheckBoxPopupBase::~CCheckBoxPopupBase() = default;

bool CCheckBoxPopupBase::InitPopup(IScreenData* data, bool dataAccepted, const char* badDataMessage)
{
    m_bBuilt = false;
    CPopupScreenBase::Init(data);
    for (const char* sheet : {"lobby_screen", "custom_club"})
        StartUsingAsset(CAssetBag::ASSET_TEXTURE, sheet);
    for (const char* font : {"vudadure_24", "vudadure_30_yellow_grey_stroke", "vudadure_30_grey_stroke"})
        StartUsingAsset(CAssetBag::ASSET_FONT, font);
    if (!BR_ASSERT(dataAccepted, badDataMessage) || m_pTextureManager == nullptr || m_pGamePointers == nullptr)
    {
        ChangeState(SUBSTATE_HIDING);
        return false;
    }
    m_bBuilt = true;
    return true;
}

void CCheckBoxPopupBase::Show()
{
    CPopupScreenBase::Show();
    if (!m_bBuilt)
        ChangeState(SUBSTATE_HIDING);
}

void CCheckBoxPopupBase::BuildPanel()
{
    // 1. The panel.
    auto* panel = m_pRoot->AddChild(std::make_unique<CCompoundSprite>(
        CVec2(0.0f, 0.0f),
        m_pTextureManager->LoadCompound("Assets/JSON/UILayout/Custom Club/", "advanced_settings_popup.json", true),
        nullptr));
    const CVec2 panelHalf(panel->GetW() * 0.5f * panel->GetScale().x, panel->GetH() * 0.5f * panel->GetScale().y);
    // 2. The title.
    std::shared_ptr<CFont> grey = FindFont("vudadure_30_grey_stroke");
    if (grey == nullptr)
        grey = FindFont("vudadure_30_yellow_grey_stroke");
    auto* title = m_pRoot->AddChild(std::make_unique<CTextObject>(CVec2(0.0f, -85.0f), grey, "Advanced Settings"));
    title->SetAlignmentXY(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_BOTTOM);
    title->RefreshVertices();
    // 3. OK at the panel's right end, CANCEL at its left, 32 above its lower edge.
    std::shared_ptr<CFont> yellow = FindFont("vudadure_30_yellow_grey_stroke");
    auto button = [&](const char* name, const char* layout, const char* caption, bool right)
    {
        auto* made = panel->AddChild(std::make_unique<CFlashingButton>(
            m_pInput, name, CVec2(0.0f, 0.0f),
            m_pTextureManager->LoadCompound("Assets/JSON/UILayout/Lobby Screen/", layout, true), true, "TAP"));
        made->RegisterListener(SButtonListener{TOUCH_FLAG_ALL, BUTTON_MODE_CLICK, this});
        const float half = made->GetW() * 0.5f * made->GetScale().x;
        made->SetXY(std::round(right ? panelHalf.x - half + 20.0f : half - panelHalf.x - 20.0f),
                    std::round(panelHalf.y - 32.0f));
        auto* text =
            made->AddChild(std::make_unique<CTextObject>(CVec2(right ? -30.0f : 30.0f, 6.0f), yellow, caption));
        text->SetAlignmentXY(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_BOTTOM);
        text->RefreshVertices();
        UIHelpers::FitLabelInButton(text);
        return made;
    };
    m_pOkButton = button("Okay", "ready_button_active.json", "OK", true);
    m_pCancelButton = button("Cancel", "quit_button_active.json", "CANCEL", false);
    // 4. The list of boxes, one column of rows 26 high.
    auto* holder = m_pRoot->AddChild(std::make_unique<CBasePositionableObject>());
    holder->SetXY(-100.0f, 10.0f);
    m_pList = holder->AddChild(std::make_unique<CUIList>(m_pGamePointers, CVec2(0.0f, -30.0f), panelHalf * 2.0f));
    m_pList->m_vCellSize = CVec2(panelHalf.x * 2.0f, 26.0f);
    m_pList->m_iMaxColumns = 1;
}

void CCheckBoxPopupBase::AddCheckBox(const char* label, const char* key, bool checked)
{
    if (m_pList == nullptr)
        return;
    CCheckBoxWidget* box =
        CCheckBoxWidget::Build(label, key, checked, FindFont("vudadure_24"), *m_pTextureManager, *m_pGamePointers);
    m_pList->AddBasePositionableItem(box);
    m_CheckBoxes.push_back(box);
}

void CCheckBoxPopupBase::LayOutCheckBoxes()
{
    if (m_pList != nullptr)
        m_pList->UpdateLayout();
}

void CCheckBoxPopupBase::Process(const SGameTime& time)
{
    CPopupScreenBase::Process(time);
    m_pRoot->Process_r(time);
    // The values follow the boxes, so "OK" sends what they show.
    for (const CCheckBoxWidget* box : m_CheckBoxes)
        ReadCheckBox(box->GetKey(), box->GetValue());
}

void CCheckBoxPopupBase::Input(const SGameTime& time)
{
    if (m_eSubState != SUBSTATE_SHOWN)
        return;
    CPopupScreenBase::Input(time);
    InputAll(time);
    for (CCheckBoxWidget* box : m_CheckBoxes)
        box->Input(time);
}

bool CCheckBoxPopupBase::HandleBackButton()
{
    if (m_eSubState != SUBSTATE_SHOWN)
        return false;
    ChangeState(SUBSTATE_HIDING);
    return true;
}

void CCheckBoxPopupBase::ButtonPressed(CBaseButton* button, SButtonCB& /*cb*/)
{
    if (button != nullptr)
        HandleButton(*button);
    if (m_pInput != nullptr)
        m_pInput->ResetInput();
}

void CCheckBoxPopupBase::HandleButton(CBaseButton& button)
{
    // A press while coming in or closing is not taken, so a second "OK" sends nothing.
    if (m_eSubState != SUBSTATE_SHOWN)
        return;
    if (button.GetName() == "Cancel")
    {
        HandleBackButton();
        return;
    }
    if (button.GetName() != "Okay")
        return;
    SendOptions();
    HandleBackButton();
}
