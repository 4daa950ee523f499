#include "Game/Screens/Generic/Menu/Account/AgeGatePromptPopup.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>

#include "Framework/NewFramework/Graphics/Management/AssetBag.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/ColouredButton.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Framework/NewFramework/Graphics/Objects/NineSlice.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Math/Maths.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/UserInterface/FlashingButton.h"
#include "Game/Objects/UserInterface/UIHelpers.h"
#include "Game/Screens/Generic/Menu/AlertScreen.h"
#include "Game/Objects/UserInterface/PopupLayouts.h"
#include "Game/Screens/Screens.h"

namespace
{
// strtol's reading: blanks, a sign, then digits up to the first other character; no digits is 0.
int ParseAge(const std::string& text)
{
    errno = 0;
    const long value = std::strtol(text.c_str(), nullptr, 10);
    if (errno == ERANGE || value > INT_MAX || value < INT_MIN)
        return value < 0 ? INT_MIN : INT_MAX;
    return static_cast<int>(value);
}

bool IsBlank(const std::string& text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return std::isspace(static_cast<unsigned char>(c)); });
}
} // namespace

CAgeGatePromptPopup::CAgeGatePromptPopup(CGameSystemPointers* pointers)
    : CPopupScreenBase("AgeGatePromptPopup", pointers)
{
    SetScreenProperty(SCREEN_BLOCKS_INPUT, true);
    m_fBackdropAlpha = 200.0f;
}

CAgeGatePromptPopup::~CAgeGatePromptPopup() = default;

void CAgeGatePromptPopup::Init(IScreenData* data)
{
    CPopupScreenBase::Init(data);
    StartUsingAsset(CAssetBag::ASSET_FONT, PopupLayouts::kTitleFont);
    StartUsingAsset(CAssetBag::ASSET_FONT, PopupLayouts::kBodyFont);
    StartUsingAsset(CAssetBag::ASSET_TEXTURE, "lobby_screen");
    StartUsingAsset(CAssetBag::ASSET_TEXTURE, "clans_sheet");

    m_pContent = new CBasePositionableObject();
    m_pContent->SetParent(m_pRoot.get());
    CCompoundSprite* panel = PopupLayouts::MakeCompound(m_pTextureManager, m_pEventManager, PopupLayouts::kLayoutFolder,
                                                        PopupLayouts::kDefaultBackground);
    panel->SetParent(m_pContent);
    const float hw = panel->GetW() * 0.5f;
    const float hh = panel->GetH() * 0.5f;

    // Title and prompt.
    CTextObject* title = PopupLayouts::MakeText(FindFont(PopupLayouts::kTitleFont), "AGE VERIFICATION",
                                                CVec2(0.0f, MATHS::roundf(15.0f - hh)), SPRITE_ALIGNMENT_CENTRE,
                                                SPRITE_ALIGNMENT_TOP, m_pContent);
    title->SetScale(1.3f, 1.2f);
    CTextObject* prompt = PopupLayouts::MakeText(FindFont(PopupLayouts::kBodyFont), "Please enter your age",
                                                 CVec2(0.0f, MATHS::roundf(45.0f - hh)), SPRITE_ALIGNMENT_CENTRE,
                                                 SPRITE_ALIGNMENT_TOP, m_pContent);
    prompt->SetWrap(panel->GetW() * 0.8f, true);
    prompt->SetColour(CRGBA(255, 255, 255, 255), 0);

    // The entry field: an inset, a clear button over it, and the age inside.
    CNineSlice* field = UIHelpers::CreateInset(CVec2(0.0f, 10.0f), CVec2(175.0f, 25.0f), m_pTextureManager,
                                               "lobby_screen", "recess_blue");
    field->SetParent(m_pContent);
    auto* edit =
        field->AddChild(std::make_unique<CColouredButton>(m_pInput, "Text_Edit", CVec2(), CVec2(175.0f, 25.0f), false));
    edit->SetColour(200, 200, 200, 0, COLOURED_CORNER_ALL);
    edit->RegisterListener(SButtonListener{TOUCH_FLAG_ALL, BUTTON_MODE_CLICK, this});
    m_pEditButton = edit;
    m_pAgeText = field->AddChild(std::make_unique<CTextObject>(CVec2(), FindFont(PopupLayouts::kBodyFont), ""));
    m_pAgeText->SetScale(1.2f, 1.2f);
    UpdateAgeText(m_sAgeText);

    // "ACCEPT" in the lower right corner.
    SCompoundSprite* layout =
        m_pTextureManager ? m_pTextureManager->LoadCompound(PopupLayouts::kLayoutFolder, "ok_button_right.json", false)
                          : nullptr;
    auto* accept =
        m_pContent->AddChild(std::make_unique<CFlashingButton>(m_pInput, "Accept", CVec2(), layout, true, "TAP"));
    accept->RegisterListener(SButtonListener{TOUCH_FLAG_ALL, BUTTON_MODE_CLICK, this});
    accept->SetXY(MATHS::roundf(hw - 16.0f - accept->GetW() * 0.5f), MATHS::roundf(hh - 15.0f - accept->GetH() * 0.5f));
    UIHelpers::FitLabelInButton(PopupLayouts::MakeText(FindFont(PopupLayouts::kTitleFont), "ACCEPT",
                                                       CVec2(-25.0f, 5.0f), SPRITE_ALIGNMENT_CENTRE,
                                                       SPRITE_ALIGNMENT_BOTTOM, accept));
    m_pAcceptButton = accept;
}

void CAgeGatePromptPopup::Uninit()
{
    // The entry outlives nothing of ours: it must not report to a popup that has gone.
    if (auto* keyboard = dynamic_cast<CTextInputScreen*>(GetScreenRecursive("TextInputScreen"));
        keyboard && keyboard->GetDelegate() == this)
        keyboard->SetDelegate(nullptr);
    m_pPendingButton = nullptr;
    CPopupScreenBase::Uninit();
}

void CAgeGatePromptPopup::Process(const SGameTime& time)
{
    CPopupScreenBase::Process(time);
    if (m_pRoot)
        m_pRoot->Process_r(time);
    if (CBaseButton* button = TakeButtonAfterFlash(m_pPendingButton))
        HandleButton(button);
}

void CAgeGatePromptPopup::Input(const SGameTime& time)
{
    InputAll(time);
}

void CAgeGatePromptPopup::ButtonPressed(CBaseButton* button, SButtonCB& /*cb*/)
{
    if (!button)
        return;
    if (dynamic_cast<CFlashingButton*>(button))
    {
        m_pPendingButton = button;
        return;
    }
    HandleButton(button);
}

void CAgeGatePromptPopup::TextInput(const std::string& text)
{
    UpdateAgeText(FontHelper::GetAllowedTextForFont(text, m_pAgeText ? m_pAgeText->GetFont() : nullptr, {}));
}

void CAgeGatePromptPopup::UpdateAgeText(const std::string& text)
{
    m_sAgeText = text;
    if (m_pAgeText)
        m_pAgeText->SetText(IsBlank(text) ? "" : text);
}

void CAgeGatePromptPopup::HandleButton(CBaseButton* button)
{
    if (!button)
        return;
    const std::string& name = button->GetName();
    if (name == "Text_Edit")
    {
        OpenKeyboardForField();
        return;
    }
    if (name.find("Accept") == std::string::npos)
        return;
    // The entry clears a text of blanks; one typed in some other way counts as empty too.
    if (IsBlank(m_sAgeText))
        ShowErrorPopup("No age entered", "Please enter your age", "");
    else
        ValidateAge();
}

void CAgeGatePromptPopup::OpenKeyboardForField()
{
    STextInputScreenData data(this, m_sAgeText, "Enter Age...", "Done", 1.0f, 115.0f, 3, 9, m_eCapitalisation, 4,
                              false);
    LoadWithData(new CTextInputScreen(), data, -10.0f, 0);
}

void CAgeGatePromptPopup::ValidateAge()
{
    const int age = ParseAge(m_sAgeText);
    if (age >= 1 && age <= kMaxAge)
    {
        SetAge(age);
        return;
    }
    ShowErrorPopup("Invalid Age", "Please enter your age", "");
}

void CAgeGatePromptPopup::ShowErrorPopup(const std::string& title, const std::string& message,
                                         const std::string& suffix)
{
    // 1. Past the allowance the answer is the strictest age, without an alert.
    if (m_iErrorAllowance-- <= 0)
    {
        SetAge(1);
        return;
    }
    // 2. Title and message.
    std::string text = title;
    if (!title.empty() && !message.empty())
        text += "\n\n";
    text += message;
    // 3. The alert.
    auto* alert = GetScreenForParadigm("AlertScreen", CGlobalVariables::Instance()->uiParadigm, m_pGamePointers);
    if (!alert)
        return;
    SAlertScreenData data(nullptr, "ERROR OCCURRED", text);
    data.buttonNameSuffix = suffix;
    LoadWithData(alert, data, -10.0f, 0);
}

void CAgeGatePromptPopup::SetAge(int age)
{
    // 1. A sane age.
    const int clamped = std::clamp(age, 0, kMaxAge);
    // 2. Recorded with the profile, which keeps it only in its own file and the local settings.
    CPlayerProfileV1* profile = m_pGamePointers ? m_pGamePointers->m_pPlayerProfile : nullptr;
    if (!profile)
        return;
    profile->SeenAgeGate = true;
    profile->SetAgeGateValue(static_cast<unsigned int>(clamped));
    profile->Save(m_pFileIO, {});
    // 3. Closed.
    ChangeState(SUBSTATE_HIDING);
}

namespace
{
const CScreenRegistration kAgeGatePromptPopupRegistration("AgeGatePromptPopup", MakeScreen<CAgeGatePromptPopup>);
} // namespace
