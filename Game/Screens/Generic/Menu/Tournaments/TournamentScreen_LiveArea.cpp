#include "Game/Screens/Generic/Menu/Tournaments/TournamentScreen_LiveArea.h"

#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/NineSlice.h"
#include "Framework/NewFramework/Graphics/Objects/SpriteButton.h"
#include "Framework/NewFramework/IO/Input.h"
#include "Framework/NewFramework/Platform/Core.h"
#include "Game/Objects/Tournaments/TournamentData.h"
#include "Game/Screens/Generic/Menu/Tournaments/TournamentScreen.h"

CTournamentScreen_LiveArea::CTournamentScreen_LiveArea(CGameSystemPointers* pointers)
    : CTournamentSubScreen("TournamentScreen_LiveArea", pointers), m_pRoot(std::make_unique<CBasePositionableObject>())
{
}

CTournamentScreen_LiveArea::~CTournamentScreen_LiveArea()
{
    m_pRoot->DeleteChildren();
}

void CTournamentScreen_LiveArea::Init(IScreenData* data)
{
    CTournamentSubScreen::Init(data);
    if (!HasRecord())
        return;
    for (const char* sheet : {"lobby_screen", "shared_sheet", "map_preview_thumbs", "shop_towers", "rule_icons"})
        StartUsingAsset(CAssetBag::ASSET_TEXTURE, sheet);
    for (const char* font : {"vudadure_30_yellow_grey_stroke", "vudadure_24_black_stroke", "vudadure_30_black_stroke"})
        StartUsingAsset(CAssetBag::ASSET_FONT, font);
    const CGlobalVariables* display = CGlobalVariables::Instance();
    CNineSlice* panel = CreateBackgroundNineSlice(m_pTextureManager);
    panel->SetWH(CVec2(470.0f, 234.0f));
    panel->SetXY(static_cast<float>(display->screenWidth) * 0.5f,
                 static_cast<float>(display->screenHeight - 56) * 0.5f + 10.0f);
    m_pRoot->AddChild(panel);
    SSpriteInfo* info =
        m_pTextureManager != nullptr ? m_pTextureManager->GetSpriteInfoPtr("lobby_screen", "white_info_icon") : nullptr;
    m_pRulesButton = new CSpriteButton(m_pInput, "show_rules", CVec2(200.0f, -90.0f), info, true);
    m_pRulesButton->RegisterListener(SButtonListener{TOUCH_FLAG_ALL, BUTTON_MODE_CLICK, this});
    panel->AddChild(m_pRulesButton);
}

void CTournamentScreen_LiveArea::Uninit()
{
    CQuibsBaseScreen::Uninit();
    m_pRoot->DeleteChildren();
    m_pRulesButton = nullptr;
}

void CTournamentScreen_LiveArea::Show()
{
    CQuibsBaseScreen::Show();
    if (m_pContainer != nullptr)
    {
        m_pContainer->HideForwardButton(true, true);
        m_pContainer->ShowBackButton(false, false);
        m_pContainer->SetTaglineText("Tournament Live");
        m_pContainer->SetTaglineIcon(nullptr);
    }
}

void CTournamentScreen_LiveArea::HideSubScreen(bool /*forward*/)
{
    m_bHidden = true;
}

void CTournamentScreen_LiveArea::Process(const SGameTime& time)
{
    CQuibsBaseScreen::Process(time);
    m_pRoot->Process_r(time);
}

void CTournamentScreen_LiveArea::Input(const SGameTime& time)
{
    InputAll(time);
}

void CTournamentScreen_LiveArea::Draw()
{
    m_pRoot->Draw(true);
}

void CTournamentScreen_LiveArea::ButtonPressed(CBaseButton* button, SButtonCB& cb)
{
    if (button == nullptr || cb.eMode != BUTTON_MODE_CLICK)
        return;
    if (m_pInput != nullptr)
        m_pInput->ResetInput();
    HandleButton(button);
}

void CTournamentScreen_LiveArea::HandleButton(CBaseButton* button)
{
    if (!HasRecord())
        return;
    if (button->GetName() == "show_rules")
        ShowRules();
    else if (button->GetName() == "CopyCodeToClipboard")
        CCore::CopyToClipboard(m_pTournament->id);
}
