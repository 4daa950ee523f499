#include "Game/Screens/Generic/Menu/Tournaments/TournamentScreen_BaseSetup.h"

#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/Graphics/Objects/NineSlice.h"
#include "Game/Screens/Generic/Menu/Tournaments/TournamentScreen.h"

CTournamentScreen_BaseSetup::CTournamentScreen_BaseSetup(CGameSystemPointers* pointers)
    : CTournamentSubScreen("TournamentScreen_BaseSetup", pointers), m_pRoot(std::make_unique<CBasePositionableObject>())
{
}

CTournamentScreen_BaseSetup::~CTournamentScreen_BaseSetup()
{
    m_pRoot->DeleteChildren();
}

void CTournamentScreen_BaseSetup::Init(IScreenData* data)
{
    CTournamentSubScreen::Init(data);
    if (!HasRecord())
        return;
    StartUsingAsset(CAssetBag::ASSET_TEXTURE, "lobby_screen");
    const CGlobalVariables* display = CGlobalVariables::Instance();
    CNineSlice* panel = CreateBackgroundNineSlice(m_pTextureManager);
    panel->SetWH(CVec2(470.0f, 234.0f));
    panel->SetXY(static_cast<float>(display->screenWidth) * 0.5f,
                 static_cast<float>(display->screenHeight - 56) * 0.5f + 10.0f);
    m_pRoot->AddChild(panel);
}

void CTournamentScreen_BaseSetup::Uninit()
{
    CQuibsBaseScreen::Uninit();
    m_pRoot->DeleteChildren();
}

void CTournamentScreen_BaseSetup::Show()
{
    CQuibsBaseScreen::Show();
    if (m_pContainer != nullptr)
    {
        m_pContainer->ShowBackButton(false, false);
        m_pContainer->SetTaglineText("Create Tournament");
    }
}

void CTournamentScreen_BaseSetup::HideSubScreen(bool /*forward*/)
{
    m_bHidden = true;
}

void CTournamentScreen_BaseSetup::Process(const SGameTime& time)
{
    CQuibsBaseScreen::Process(time);
    m_pRoot->Process_r(time);
}

void CTournamentScreen_BaseSetup::Draw()
{
    m_pRoot->Draw(true);
}
