#include "Game/Screens/Generic/Menu/Tournaments/TournamentAdvancedSettingsScreen.h"

#include <cmath>

#include "Framework/NewFramework/Debug/BRAssert.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Graphics/Lists/UIList.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/IO/Input.h"
#include "Game/GameSystemPointers.h"
#include "Game/Objects/UI/CheckBoxWidget.h"
#include "Game/Objects/UI/FlashingButton.h"

TournamentAdvancedSettingsScreen::TournamentAdvancedSettingsScreen(CGameSystemPointers* pointers)
    : CPopupScreenBase("TournamentAdvancedSettingsScreen", pointers)
{
    SetScreenProperty(SCREEN_BLOCKS_INPUT, true);
    m_fBackdropAlpha = 120.0f;
}

TournamentAdvancedSettingsScreen::~TournamentAdvancedSettingsScreen() = default;

void TournamentAdvancedSettingsScreen::Init(IScreenData* data)
{
    // 1. The base and what the popup draws with.
    CPopupScreenBase::Init(data);
    for (const char* sheet : {"lobby_screen", "custom_club"})
        StartUsingAsset(CAssetBag::ASSET_TEXTURE, sheet);
    for (const char* font : {"vudadure_24", "vudadure_30_yellow_grey_stroke", "vudadure_30_grey_stroke"})
        StartUsingAsset(CAssetBag::ASSET_FONT, font);
    // 2. Without its data the popup closes again, building nothing.
    const auto* settings = dynamic_cast<const TournamentAdvancedSettingsScreenData*>(data);
    if (!BR_ASSERT(settings != nullptr, "Bad screen data for TournamentAdvancedSettingsScreen") ||
        m_pTextureManager == nullptr || m_pGamePointers == nullptr)
    {
        ChangeState(SUBSTATE_HIDING);
        return;
    }
    // 3. The values.
    m_bFourthTower = settings->fourthTower;
    m_bBoostsOnly = settings->boostsOnly;
    m_bPowerGlobalCooldown = settings->powerGlobalCooldown;
    // 4. The body.
    auto* body = new CCompoundSprite(
        CVec2(0.0f, 0.0f),
        m_pTextureManager->LoadCompound("Assets/JSON/UILayout/Custom Club/", "advanced_settings_popup.json", true),
        nullptr);
    m_pRoot->AddChild(body);
    const CVec2 bodyHalf(body->GetW() * 0.5f * body->GetScale().x, body->GetH() * 0.5f * body->GetScale().y);
    // 5. The title.
    std::shared_ptr<CFont> grey = FindFont("vudadure_30_grey_stroke");
    if (grey == nullptr)
        grey = FindFont("vudadure_30_yellow_grey_stroke");
    auto* title = new CTextObject(CVec2(0.0f, -85.0f), grey, "Advanced Settings");
    title->SetAlignmentXY(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_BOTTOM);
    m_pRoot->AddChild(title);
    title->RefreshVertices();
    // 6.-7. OK at the body's right end, CANCEL at its left, 32 above its lower edge.
    std::shared_ptr<CFont> yellow = FindFont("vudadure_30_yellow_grey_stroke");
    auto button = [&](const char* name, const char* layout, const char* caption, bool right)
    {
        auto* made = new CFlashingButton(
            m_pInput, name, CVec2(0.0f, 0.0f),
            m_pTextureManager->LoadCompound("Assets/JSON/UILayout/Lobby Screen/", layout, true), true, "TAP");
        made->RegisterListener(SButtonListener{TOUCH_FLAG_ALL, BUTTON_MODE_CLICK, this});
        const float half = made->GetW() * 0.5f * made->GetScale().x;
        made->SetXY(std::round(right ? bodyHalf.x - half + 20.0f : half - bodyHalf.x - 20.0f),
                    std::round(bodyHalf.y - 32.0f));
        body->AddChild(made);
        auto* text = new CTextObject(CVec2(right ? -30.0f : 30.0f, 6.0f), yellow, caption);
        text->SetAlignmentXY(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_BOTTOM);
        made->AddChild(text);
        text->RefreshVertices();
        return made;
    };
    m_pOkButton = button("Okay", "ready_button_active.json", "OK", true);
    m_pCancelButton = button("Cancel", "quit_button_active.json", "CANCEL", false);
    // 8. The list of boxes.
    auto* holder = new CBasePositionableObject();
    holder->SetXY(-100.0f, 10.0f);
    m_pRoot->AddChild(holder);
    m_pList = new CUIList(m_pGamePointers, CVec2(0.0f, -30.0f), bodyHalf * 2.0f);
    m_pList->m_vCellSize = CVec2(bodyHalf.x * 2.0f, 26.0f);
    m_pList->m_iMaxColumns = 1;
    holder->AddChild(m_pList);
    // 9. The power options only with powers on.
    std::shared_ptr<CFont> small = FindFont("vudadure_24");
    auto add = [&](const char* label, const char* key, bool checked)
    {
        CCheckBoxWidget* box = CCheckBoxWidget::Build(label, key, checked, small, *m_pTextureManager, *m_pGamePointers);
        m_pList->AddBasePositionableItem(box);
        m_CheckBoxes.push_back(box);
    };
    if (settings->powersEnabled)
    {
        add("Boosts Only", "wBO", m_bBoostsOnly);
        add("Global Power Cooldown", "wPGC", m_bPowerGlobalCooldown);
    }
    add("4th Towers", "w4T", m_bFourthTower);
    // 10. Laid out.
    m_pList->UpdateLayout();
}

void TournamentAdvancedSettingsScreen::Process(const SGameTime& time)
{
    CPopupScreenBase::Process(time);
    m_pRoot->Process_r(time);
    // The values follow the boxes, so "OK" sends what they show.
    for (const CCheckBoxWidget* box : m_CheckBoxes)
    {
        if (box->GetKey() == "wBO")
            m_bBoostsOnly = box->GetValue();
        else if (box->GetKey() == "wPGC")
            m_bPowerGlobalCooldown = box->GetValue();
        else if (box->GetKey() == "w4T")
            m_bFourthTower = box->GetValue();
    }
}

void TournamentAdvancedSettingsScreen::Input(const SGameTime& time)
{
    if (m_eSubState != SUBSTATE_SHOWN)
        return;
    CPopupScreenBase::Input(time);
    InputAll(time);
    for (CCheckBoxWidget* box : m_CheckBoxes)
        box->Input(time);
}

bool TournamentAdvancedSettingsScreen::HandleBackButton()
{
    if (m_eSubState != SUBSTATE_SHOWN)
        return false;
    ChangeState(SUBSTATE_HIDING);
    return true;
}

void TournamentAdvancedSettingsScreen::ButtonPressed(CBaseButton* button, SButtonCB& /*cb*/)
{
    if (button != nullptr)
        HandleButton(*button);
    if (m_pInput != nullptr)
        m_pInput->ResetInput();
}

void TournamentAdvancedSettingsScreen::HandleButton(CBaseButton& button)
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
    if (m_pEventManager != nullptr)
        m_pEventManager->SendEvent(
            new TournamentAdvancedSettingsChangedEvent(m_bBoostsOnly, m_bPowerGlobalCooldown, m_bFourthTower));
    HandleBackButton();
}
