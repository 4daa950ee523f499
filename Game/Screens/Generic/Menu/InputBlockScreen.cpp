#include "Game/Screens/Generic/Menu/InputBlockScreen.h"

#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Game/Objects/UserInterface/Spinner.h"
#include "Game/Objects/UserInterface/PopupLayouts.h"
#include "Game/Screens/Screens.h"

CInputBlockScreen::CInputBlockScreen(CGameSystemPointers* pointers) : CPopupScreenBase("InputBlockScreen", pointers)
{
    SetScreenProperty(SCREEN_BLOCKS_INPUT, true);
}

CInputBlockScreen::~CInputBlockScreen() = default;

void CInputBlockScreen::Init(IScreenData* data)
{
    CPopupScreenBase::Init(data);
    StartUsingAsset(CAssetBag::ASSET_TEXTURE, "lobby_screen");
    StartUsingAsset(CAssetBag::ASSET_FONT, PopupLayouts::kTitleFont);
    m_pText = PopupLayouts::MakeText(FindFont(PopupLayouts::kTitleFont), "", CVec2(), SPRITE_ALIGNMENT_CENTRE,
                                     SPRITE_ALIGNMENT_CENTRE, m_pRoot.get());
    if (const auto* request = ReceivedData(data))
    {
        if (!request->message.empty())
            m_pText->SetText(request->message);
        if (request->showLoadingWheel)
        {
            auto* wheel = new CSpinner(
                m_pTextureManager ? m_pTextureManager->GetSpriteInfoPtr("lobby_screen", "loading_wheel") : nullptr);
            wheel->SetY(-50.0f);
            wheel->SetParent(m_pRoot.get());
        }
        if (request->darkBackdrop)
            m_fBackdropAlpha = 200.0f;
    }
    CObserver<CInputBlockScreenTextEvent>::Subscribe(m_pEventManager);
}

void CInputBlockScreen::Process(const SGameTime& time)
{
    CPopupScreenBase::Process(time);
    if (m_pRoot)
        m_pRoot->Process_r(time);
}

void CInputBlockScreen::HandleEvent(CInputBlockScreenTextEvent* event, bool& /*handled*/)
{
    ChangeMessage(event->m_sText);
}

void CInputBlockScreen::ChangeMessage(const std::string& text)
{
    if (m_pText)
        m_pText->SetText(text);
}

void CInputBlockScreen::Close()
{
    ChangeState(SUBSTATE_HIDING);
}

namespace
{
const CScreenRegistration kInputBlockScreenRegistration("InputBlockScreen", MakeScreen<CInputBlockScreen>);
} // namespace
