#include "Game/Screens/Generic/Menu/Lobby/PowerInfoPopup.h"

#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/NineSlice.h"
#include "Framework/NewFramework/Graphics/Objects/SpriteButton.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Graphics/Sprites/SpriteInfo.h"
#include "Framework/NewFramework/IO/Input.h"
#include "Framework/NewFramework/Math/Maths.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"
#include "Game/Factories/PowerFactory.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/UserInterface/UIHelpers.h"
#include "Game/Objects/UserInterface/PopupLayouts.h"
#include "Game/Screens/Screens.h"

namespace
{
const char* const kInfoPopupSheet = "lobby_screen";
const char* const kInfoPopupSharedSheet = "shared_sheet";
const char* const kInfoPopupTitleFont = "vudadure_30_yellow_grey_stroke";
const char* const kInfoPopupBodyFont = "vudadure_24";
} // namespace

CPowerInfoPopup::CPowerInfoPopup(CGameSystemPointers* pointers) : CPopupScreenBase("PowerInfoPopup", pointers)
{
    SetScreenProperty(SCREEN_BLOCKS_INPUT, true);
}

CPowerInfoPopup::~CPowerInfoPopup() = default;

void CPowerInfoPopup::Init(IScreenData* data)
{
    CPopupScreenBase::Init(data);
    StartUsingAsset(CAssetBag::ASSET_TEXTURE, kInfoPopupSheet);
    StartUsingAsset(CAssetBag::ASSET_FONT, kInfoPopupTitleFont);
    StartUsingAsset(CAssetBag::ASSET_FONT, kInfoPopupBodyFont);

    // Without a power the popup still opens, empty, so the player can close it.
    const auto* popupData = ReceivedData(data);
    const SPowerInfo* power = popupData ? popupData->power : nullptr;
    if (!power)
        LOG_ERROR("PowerInfoPopup opened without a power to describe");
    auto frame = [this](const char* sheet, const std::string& cell) -> SSpriteInfo*
    { return m_pTextureManager && !cell.empty() ? m_pTextureManager->GetSpriteInfoPtr(sheet, cell) : nullptr; };
    CBasePositionableObject* root = m_pRoot.get();

    // The panel.
    m_pPanel = UIHelpers::CreateBG(CVec2(0.0f, -12.0f), CVec2(280.0f, 126.0f), m_pTextureManager, kInfoPopupSharedSheet,
                                   "notes_");
    m_pPanel->SetParent(root);

    // The close button, its left edge 2 points left of the panel's.
    m_pCloseButton = new CSpriteButton(m_pInput, "Close", CVec2(), frame(kInfoPopupSheet, "small_round_button"), true);
    m_pCloseButton->RegisterListener(SButtonListener{TOUCH_FLAG_ALL, BUTTON_MODE_CLICK, this});
    m_pCloseButton->SetParent(root);
    const float halfW = m_pCloseButton->GetHalfSize().x * m_pCloseButton->GetScale().x;
    m_pCloseButton->SetXY(MATHS::roundf(halfW - 142.0f), MATHS::roundf(-67.0f));
    auto* cross = new CSprite(CVec2(), frame(kInfoPopupSheet, "white_close_icon"), false);
    cross->SetParent(m_pCloseButton);

    // The title: the power's display name in capitals (empty for the blank slot).
    std::string title;
    if (power && m_pGamePointers && m_pGamePointers->m_pPowerFactory)
        title = StringHelper::ToUpper(
            m_pGamePointers->m_pPowerFactory->FlagToString(CPowerFactory::eCategory_DisplayName, power->TypeName));
    m_pTitle = PopupLayouts::MakeText(FindFont(kInfoPopupTitleFont), title, CVec2(0.0f, -62.0f),
                                      SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE, root);

    // The description in its inset; a long one wraps, the inset does not grow.
    m_pInset = UIHelpers::CreateInset(CVec2(29.0f, -5.0f), CVec2(186.0f, 80.0f), m_pTextureManager, kInfoPopupSheet,
                                      "recess_blue");
    m_pInset->SetParent(root);
    m_pDescription = PopupLayouts::MakeText(FindFont(kInfoPopupBodyFont), power ? power->Description : "", CVec2(),
                                            SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE, m_pInset);
    m_pDescription->SetWrap(176.0f, true);

    // The icon in its recess.
    auto* recess = new CSprite(CVec2(-97.0f, -5.0f), frame(kInfoPopupSharedSheet, "powers_recess"), false);
    recess->SetScale(1.1f, 1.1f);
    recess->SetParent(root);
    m_pIcon = new CSprite(CVec2(2.0f, 1.0f), frame(kInfoPopupSharedSheet, power ? power->Icon : ""), false);
    m_pIcon->SetScale(1.07f, 1.07f);
    m_pIcon->SetParent(recess);
}

void CPowerInfoPopup::Uninit()
{
    CPopupScreenBase::Uninit();
    m_pPanel = nullptr;
    m_pCloseButton = nullptr;
    m_pTitle = nullptr;
    m_pInset = nullptr;
    m_pDescription = nullptr;
    m_pIcon = nullptr;
}

void CPowerInfoPopup::Process(const SGameTime& time)
{
    CPopupScreenBase::Process(time);
    if (m_pRoot)
        m_pRoot->Process_r(time);
}

void CPowerInfoPopup::Input(const SGameTime& time)
{
    CPopupScreenBase::Input(time);
    InputAll(time);
}

void CPowerInfoPopup::Draw()
{
    CPopupScreenBase::Draw();
}

bool CPowerInfoPopup::HandleBackButton()
{
    if (m_eSubState != SUBSTATE_SHOWN)
        return false;
    ChangeState(SUBSTATE_HIDING);
    return true;
}

void CPowerInfoPopup::ButtonPressed(CBaseButton* button, SButtonCB& /*cb*/)
{
    if (button && button->GetName() == "Close")
        ChangeState(SUBSTATE_HIDING);
    if (m_pInput)
        m_pInput->ResetInput();
}

namespace
{
const CScreenRegistration kPowerInfoPopupRegistration("PowerInfoPopup", MakeScreen<CPowerInfoPopup>);
} // namespace
