#include "Game/Screens/Generic/Menu/TipsScreen.h"

#include <cmath>
#include <memory>

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/IO/Input.h"
#include "Game/Events/TipScreenClosedEvent.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Application/GlobalGameValues.h"
#include "Game/Managers/HintsManager.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/UserInterface/FlashingButton.h"
#include "Game/Objects/UserInterface/PopupLayouts.h"
#include "Game/Screens/Screens.h"

namespace
{
constexpr const char* kTipTitleFont = "vudadure_30_grey_stroke";
constexpr const char* kTipTextFont = "vudadure_20";
constexpr const char* kTipBox = "tutorial_box.json";
constexpr float kTipWrapWidth = 260.0f;
} // namespace

CTipsScreen::CTipsScreen(CGameSystemPointers* pointers) : CPopupScreenBase("TipsPopup", pointers)
{
    SetScreenProperty(SCREEN_BLOCKS_INPUT, true);
    // No dark backdrop behind a tip.
    m_fBackdropAlpha = 0.0f;
}

CTipsScreen::~CTipsScreen() = default;

uint32_t CTipsScreen::GetSeenMask() const
{
    const CPlayerProfileV1* profile = m_pGamePointers ? m_pGamePointers->m_pPlayerProfile : nullptr;
    return profile ? static_cast<uint32_t>(profile->TipsSeen) : 0u;
}

bool CTipsScreen::ShouldShowPopup(unsigned int tipBits) const
{
    return (tipBits & ~GetSeenMask() & kTipMask) != 0;
}

int32_t CTipsScreen::GetFirstID(unsigned int tipBits) const
{
    const uint32_t unseen = tipBits & ~GetSeenMask() & kTipMask;
    for (int32_t i = 0; i < 30; ++i)
    {
        if (unseen & (1u << i))
            return i;
    }
    return -1;
}

void CTipsScreen::Init(IScreenData* data)
{
    // The request, copied: the opener keeps its record.
    STipsInfo info;
    if (const auto* tips = ReceivedData(data))
        info = *tips;
    else
        LOG_ERROR("TipsPopup opened without its data");
    m_Schedule = info.Schedule;
    m_Callback = info.Callback;

    // The tip.
    m_TipID = GetFirstID(info.TipBits);
    LOG_WARNING("TipsPopup: tip %d shown", m_TipID);

    // The popup.
    CPopupScreenBase::Init(data);

    // Fonts and sheets.
    StartUsingAsset(CAssetBag::ASSET_FONT, kTipTextFont);
    StartUsingAsset(CAssetBag::ASSET_FONT, kTipTitleFont);
    StartUsingAsset(CAssetBag::ASSET_FONT, PopupLayouts::kTitleFont);
    if (info.InGame)
        StartUsingAsset(CAssetBag::ASSET_TEXTURE, PopupLayouts::kInGameSheet);

    // The box.
    CCompoundSprite* box =
        info.InGame
            ? PopupLayouts::MakeCompound(m_pTextureManager, m_pEventManager, PopupLayouts::kInGameFolder, kTipBox)
            : PopupLayouts::MakeCompound(m_pTextureManager, m_pEventManager, PopupLayouts::kLayoutFolder,
                                         PopupLayouts::kDefaultBackground);
    box->SetParent(m_pRoot.get());
    // The panel is centred on the box's origin and its measured size carries its scale: the
    // title hangs from its top edge and the button stands inside its lower right corner.
    const float h = box->GetH() * 0.5f;
    const float halfWidth = box->GetW() * 0.5f;

    // The title.
    const CHintsManager* hints = CHintsManager::Instance();
    const unsigned int id = static_cast<unsigned int>(m_TipID);
    m_pTitle =
        PopupLayouts::MakeText(FindFont(kTipTitleFont), m_TipID < 0 ? std::string() : hints->GetTipTitleForID(id),
                               CVec2(0.0f, 17.0f - h), SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE, box);
    m_pTitle->SetWrap(kTipWrapWidth, true);
    m_pTitle->SetColour(g_UIYellowText, 0);

    // The text, whole or up to its first line break.
    const std::string tip = m_TipID < 0 ? std::string() : hints->GetTipForID(id);
    m_pText = PopupLayouts::MakeText(FindFont(kTipTextFont), tip, CVec2(-130.0f, 0.0f), SPRITE_ALIGNMENT_LEFT,
                                     SPRITE_ALIGNMENT_CENTRE, box);
    m_pText->SetWrap(kTipWrapWidth, true);
    if (!m_Schedule.empty())
    {
        m_Text = tip;
        m_Elapsed = 0.0f;
        m_Breaks.clear();
        for (size_t at = m_Text.find('\n'); at != std::string::npos; at = m_Text.find('\n', at + 1))
            m_Breaks.push_back(static_cast<uint32_t>(at));
        if (!m_Breaks.empty())
        {
            ShowTextUpTo(m_Breaks.front());
            m_Breaks.erase(m_Breaks.begin());
            m_Breaks.push_back(kShowAll);
        }
        if (m_Callback)
            m_Callback(0.0f);
    }

    // The OK button, disabled while the text is still being revealed.
    SCompoundSprite* layout = m_pTextureManager ? m_pTextureManager->LoadCompound(PopupLayouts::kInGameFolder,
                                                                                  PopupLayouts::kInGameOkButton, false)
                                                : nullptr;
    m_pOKButton = new CFlashingButton(m_pInput, "Continue", CVec2(), layout, true, "TAP");
    m_pOKButton->RegisterListener(SButtonListener{TOUCH_FLAG_ALL, BUTTON_MODE_CLICK, this});
    m_pOKButton->SetParent(box);
    const float w = m_pOKButton->GetW() * m_pOKButton->GetScale().x;
    m_pOKButton->SetXY(std::round(halfWidth - w), std::round(h - 20.0f));
    PopupLayouts::MakeText(FindFont(PopupLayouts::kTitleFont), "OK", CVec2(-25.0f, 5.0f), SPRITE_ALIGNMENT_CENTRE,
                           SPRITE_ALIGNMENT_BOTTOM, m_pOKButton);
    m_pOKButton->SetDisabled(!m_Schedule.empty());

    // Touches begun before the popup reach nothing.
    if (m_pInput)
        m_pInput->ResetInput();
}

void CTipsScreen::ShowTextUpTo(uint32_t position)
{
    if (!m_pText)
        return;
    // Break positions are those of line feeds, so a cut there never splits a character.
    m_pText->SetText(position == kShowAll || position >= m_Text.size() ? m_Text : m_Text.substr(0, position));
}

void CTipsScreen::Process(const SGameTime& time)
{
    // The slide.
    CPopupScreenBase::Process(time);

    // The reveal runs only while the popup is shown.
    if (m_eSubState == SUBSTATE_SHOWN && !m_Schedule.empty())
    {
        m_Elapsed += time.fDeltaTime;
        while (!m_Schedule.empty() && m_Schedule.front() <= m_Elapsed)
        {
            if (m_Callback)
                m_Callback(m_Schedule.front());
            // More times than line breaks: the extra times keep the whole text.
            ShowTextUpTo(m_Breaks.empty() ? kShowAll : m_Breaks.front());
            m_Schedule.erase(m_Schedule.begin());
            if (!m_Breaks.empty())
                m_Breaks.erase(m_Breaks.begin());
            if (m_Schedule.empty() && m_pOKButton)
                m_pOKButton->SetDisabled(false);
        }
    }

    // The content, the button with it.
    if (m_pRoot)
        m_pRoot->Process_r(time);

    // A click closes once the button's flash has run; Return closes at once.
    if (m_pPressedButton && !m_pPressedButton->IsFlashing())
    {
        ChangeState(SUBSTATE_HIDING);
        m_pPressedButton = nullptr;
    }
}

void CTipsScreen::Input(const SGameTime& time)
{
    if (m_eSubState != SUBSTATE_SHOWN || m_pPressedButton || !m_pOKButton)
        return;
    if (m_pOKButton->ActOnKeyPress(SPECIAL_KEY_RETURN))
        return;
    InputAll(time);
}

void CTipsScreen::ButtonPressed(CBaseButton* button, SButtonCB& /*cb*/)
{
    if (auto* flashing = dynamic_cast<CFlashingButton*>(button))
        m_pPressedButton = flashing;
}

bool CTipsScreen::HandleBackButton()
{
    ChangeState(SUBSTATE_HIDING);
    return true;
}

void CTipsScreen::Uninit()
{
    // The popup.
    m_pOKButton = nullptr;
    m_pPressedButton = nullptr;
    m_pText = nullptr;
    m_pTitle = nullptr;
    CPopupScreenBase::Uninit();

    // The tip is seen; the profile is saved on every close.
    if (CPlayerProfileV1* profile = m_pGamePointers ? m_pGamePointers->m_pPlayerProfile : nullptr)
    {
        if (m_TipID >= 0)
            profile->TipsSeen = static_cast<int32_t>(static_cast<uint32_t>(profile->TipsSeen) | (1u << m_TipID));
        profile->Save(m_pFileIO, nullptr);
    }

    // Whoever waits for the tip hears of it.
    LOG_WARNING("TipsPopup: tip %d closed", m_TipID);
    if (m_pEventManager)
        m_pEventManager->SendEvent(std::make_unique<CTipScreenClosedEvent>(m_TipID));
}

namespace
{
const CScreenRegistration kTipsPopupRegistration("TipsPopup", MakeScreen<CTipsScreen>);
} // namespace
