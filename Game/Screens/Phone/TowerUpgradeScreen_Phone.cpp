#include "Game/Screens/Phone/TowerUpgradeScreen_Phone.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Graphics/Objects/ScissorObject.h"
#include "Framework/NewFramework/Graphics/Objects/SpriteButton.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Graphics/Sprites/SpriteInfo.h"
#include "Framework/NewFramework/Math/Maths.h"
#include "Game/Events/ShowRulesButton.h"
#include "Game/Events/TutorialEvent.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Application/GlobalGameValues.h"
#include "Game/Managers/TowerManager.h"
#include "Game/Objects/Maps/Map.h"
#include "Game/Objects/Rules/GameRules.h"
#include "Game/Objects/Towers/Aircraft.h"
#include "Game/Objects/Towers/BaseTower.h"
#include "Game/Objects/UserInterface/HudSprites.h"
#include "Game/Objects/UserInterface/TowerUpgradeInfoBox.h"
#include "Game/Screens/Generic/Game/GameHudScreen.h"
#include "Game/Screens/Generic/Game/GameScreen.h"
#include "Game/Screens/Screens.h"

CTowerUpgradeScreen_Phone::CTowerUpgradeScreen_Phone(CGameSystemPointers* pointers) : CTowerUpgradeScreen(pointers) {}

CTowerUpgradeScreen_Phone::~CTowerUpgradeScreen_Phone() = default;

CVec2 CTowerUpgradeScreen_Phone::GetModeBoxPosition() const
{
    return CVec2(155.0f, 37.0f);
}

void CTowerUpgradeScreen_Phone::Init(IScreenData* data)
{
    CTowerUpgradeScreen::Init(data);
    if (m_bClosing)
        return;
    // The end of the match closes the menu.
    CEventManager* events = m_pGamePointers != nullptr ? m_pGamePointers->m_pEventManager : m_pEventManager;
    CObserver<CWonGameEvent>::Subscribe(events);
    CObserver<CLostGameEvent>::Subscribe(events);
    CObserver<CDisconnectGameEvent>::Subscribe(events);
    // The menu takes the strip where the HUD's rules and quit buttons stand.
    SendShowRulesButton(false);
    if (m_pHud != nullptr)
        m_pHud->ForceHideQuit();
}

bool CTowerUpgradeScreen_Phone::BuildLayout()
{
    const CGlobalVariables* globals = CGlobalVariables::Instance();
    const auto screenWidth = static_cast<float>(globals->screenWidth.load());
    const auto screenHeight = static_cast<float>(globals->screenHeight.load());
    CBaseTower* tower = GetTower();
    m_pHud = RootScreen()->GetScreenRecursive<CGameHudScreen>("GameHudScreen");
    const RectStruct play =
        m_pHud != nullptr ? m_pHud->GetPlayRect() : RectStruct{0.0f, screenWidth, 0.0f, screenHeight};
    const CGameRules* rules = Rules();
    const bool cards = rules != nullptr && rules->GetInfo().UseCards;

    // 3. The HUD's lower strip, turned where the HUD turns it.
    const SSpriteInfo* art =
        NHud::GetHUDLowerBG(m_pGamePointers->m_pTextureManager, m_pHud != nullptr ? m_pHud->GetRoomImageIndex() : 0,
                            m_pHud != nullptr && m_pHud->IsCustomHud());
    m_pBackground = new CSprite(CVec2(), art, false);
    m_pBackground->SetAlignmentXY(SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_TOP);
    CVec2 size = m_pBackground->GetWH();
    if (m_pHud != nullptr && m_pHud->RotateHUDLowerBG())
    {
        size = CVec2(size.y, size.x);
        m_pBackground->SetAngle(-90.0f);
        m_pBackground->SetScaleX(-m_pBackground->GetScale().x);
    }
    else if (size.y > 0.0f && size.y < kMinPanelHeight)
    {
        // Our strip is lower than what stands on it: it is stretched to the panel.
        m_pBackground->SetScaleY(kMinPanelHeight / size.y);
    }
    m_PanelHeight = std::max(size.y, kMinPanelHeight);

    // 4. Over the opponent's map in a card match, else over the play area.
    float x = play.minX;
    m_PanelWidth = play.maxX - play.minX + 1.0f;
    if (cards && m_pGameScreen != nullptr)
    {
        const int local = m_pGameScreen->GetLocalSideIndex();
        CGameSystemPointers* other = m_pGameScreen->GetSidePointers(1 - local);
        if (other != nullptr && other->m_pMap != nullptr)
        {
            const RectStruct& map = other->m_pMap->GetBounds();
            m_PanelWidth = map.maxX - map.minX + 10.0f;
            x = local == 1 ? map.minX : std::min(map.maxX, screenWidth) - (m_PanelWidth + 2.0f);
        }
    }
    m_Panel.SetXY(x, screenHeight - m_PanelHeight);
    m_pClip = new CScissorObject(CVec2(cards ? x + 1.0f : x, 0.0f), CVec2(m_PanelWidth, screenHeight));
    m_pClip->SetParent(&m_Panel);
    m_pBackground->SetParent(m_pClip);

    // 5. The panel's elements.
    BuildCommonElements(CVec2(3.0f, 6.0f), CVec2(cards ? 242.0f : 234.0f, 2.0f));
    std::shared_ptr<CFont> font = MenuFont();
    if (cards)
    {
        const CVec2 box = m_pProfileBox->GetWH();
        SetupTextObject(&m_pCardLevels, &m_InfoBlock, font, CVec2(-box.x, box.y), SPRITE_ALIGNMENT_LEFT,
                        SPRITE_ALIGNMENT_BOTTOM, "0-0", g_UIWhiteText);
    }
    else
    {
        m_pCloseDecoration = new CSprite(CVec2(25.0f, -20.0f), MenuFrame("close_button"), false);
        m_pCloseDecoration->SetParent(&m_Panel);
        m_pInfoButton = MakeMenuButton("Info", CVec2(75.0f, -20.0f), "tower_thumbs_box", CVec2(1.0f, 1.0f));
        m_pInfoButton->SetParent(&m_Panel);
        m_pInfoIcon = new CSprite(CVec2(), MenuFrame("info_icon"), false);
        m_pInfoIcon->SetParent(m_pInfoButton);
    }
    const CVec2 sellHalf = m_pSellButton->GetHalfSize();
    const CVec2 sellScale = m_pSellButton->GetScale();
    SetupTextObject(&m_pSellText, m_pSellButton, font,
                    CVec2(MATHS::roundf(-sellHalf.x * sellScale.x), MATHS::roundf(sellHalf.y * sellScale.y)),
                    SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE, "?", CRGBA(255, 255, 255, 255));

    // 6. The two paths share what the panel has left past the sell button.
    for (unsigned path = 0; path < 2; ++path)
    {
        m_pPaths[path] = new CTowerUpgradeButtons(this, m_pGamePointers, 2, path);
        m_pPaths[path]->SetParent(&m_Panel);
        m_pPaths[path]->m_bVisible = UpgradesAllowed(tower);
    }
    const float available = std::min(screenWidth - 10.0f, play.maxX - play.minX);
    const float w0 = m_pPaths[0]->GetW();
    const float w1 = m_pPaths[1]->GetW();
    const float gap = (available - kPathsStart - w0 - w1) / 3.0f;
    m_pPaths[0]->SetXY(kPathsStart + gap, 3.0f);
    m_pPaths[1]->SetXY(kPathsStart + 2.0f * gap + w0, 3.0f);

    // 7. Their descriptions, sliding up from the panel's top at the play area's right end.
    for (unsigned path = 0; path < 2; ++path)
    {
        m_pInfoBoxes[path] = new CTowerUpgradeInfoBox(m_pGamePointers, CVec2(0.0f, -1.0f));
        const float boxWidth = m_pInfoBoxes[path]->GetW();
        m_pInfoBoxes[path]->SetXY(play.maxX - boxWidth * static_cast<float>(2 - path) + 1.0f,
                                  m_Panel.GetY() + m_pPaths[path]->GetY() + 1.0f);
        m_pInfoBoxes[path]->SetMargin(CVec2(15.0f, 14.0f));
    }
    return true;
}

void CTowerUpgradeScreen_Phone::Uninit()
{
    CTowerUpgradeScreen::Uninit();
    CObserver<CWonGameEvent>::Subscribe(nullptr);
    CObserver<CLostGameEvent>::Subscribe(nullptr);
    CObserver<CDisconnectGameEvent>::Subscribe(nullptr);
    SendShowRulesButton(true);
    // The panel's children went with the base.
    m_pClip = nullptr;
    m_pBackground = nullptr;
    m_pCloseDecoration = nullptr;
    m_pInfoIcon = nullptr;
}

void CTowerUpgradeScreen_Phone::Show()
{
    // The screens beneath stay drawn: the menu covers only the strip.
    CQuibsBaseScreen::Show();
    CEventManager* events = m_pGamePointers != nullptr ? m_pGamePointers->m_pEventManager : m_pEventManager;
    CEventManager::SendEvent(events, std::make_unique<STutorialEvent>(28, true));
    if (m_pHud != nullptr)
        m_pHud->PushUpAbilityList(true);
}

void CTowerUpgradeScreen_Phone::SendShowRulesButton(bool show)
{
    CEventManager* events = m_pGamePointers != nullptr ? m_pGamePointers->m_pEventManager : m_pEventManager;
    CEventManager::SendEvent(events, std::make_unique<CShowRulesButton>(show));
}

void CTowerUpgradeScreen_Phone::Process(const SGameTime& time)
{
    CTowerUpgradeScreen::Process(time);
    // A description is shown exactly while it is not hidden.
    for (CTowerUpgradeInfoBox* box : m_pInfoBoxes)
    {
        if (box != nullptr)
            box->m_bVisible = box->GetState() != CTowerUpgradeInfoBox::STATE_HIDDEN;
    }
}

void CTowerUpgradeScreen_Phone::Draw()
{
    // The aircraft path screen has the whole map while it is open.
    if (RootScreen()->GetScreenRecursive("AircraftPathScreen") != nullptr)
        return;
    for (CTowerUpgradeInfoBox* box : m_pInfoBoxes)
    {
        if (box != nullptr)
            box->Draw(true);
    }
    m_Panel.UpdateTransform(false);
    m_Panel.Draw(true);
}

bool CTowerUpgradeScreen_Phone::IsTouchOnPanel(const CVec2& start, const CVec2& end) const
{
    if (m_pInfoButton != nullptr && (m_pInfoButton->HitTest(start, 1.0f) || m_pInfoButton->HitTest(end, 1.0f)))
        return true;
    return CTowerUpgradeScreen::IsTouchOnPanel(start, end);
}

void CTowerUpgradeScreen_Phone::PassInputOn(const SGameTime& /*time*/)
{
    // The HUD beneath only picks up collectables; the tower panel takes no keys.
    auto* hud = dynamic_cast<CGameHudScreen*>(GetParent());
    if (hud == nullptr)
        hud = m_pHud;
    if (hud != nullptr)
        hud->CollectableInput();
}

std::string CTowerUpgradeScreen_Phone::SellText(double price) const
{
    char text[64];
    std::snprintf(text, sizeof(text), "Sell\n$%.0f", price);
    return text;
}

bool CTowerUpgradeScreen_Phone::InfoShowsBoxes(const CBaseTower& tower) const
{
    return UpgradesAllowed(&tower);
}

void CTowerUpgradeScreen_Phone::RefreshLayout(CBaseTower& tower)
{
    if (m_pTowerName != nullptr)
        m_pTowerName->SetColour(g_UIBlueText, 0);
    // An agent has no upgrades to describe.
    if (m_pInfoButton != nullptr)
        m_pInfoButton->SetDisabled(tower.m_bIsAgent);
}

bool CTowerUpgradeScreen_Phone::OpensAircraftPath(uint32_t mode, int& firstStep) const
{
    // Only a patrol asks for points; a held spot is where the aircraft is.
    if (mode != CAircraft::eFlightMode_Patrol)
        return false;
    firstStep = 0;
    return true;
}

void CTowerUpgradeScreen_Phone::HandleEvent(CWonGameEvent* /*event*/, bool& /*handled*/)
{
    Close();
}

void CTowerUpgradeScreen_Phone::HandleEvent(CLostGameEvent* /*event*/, bool& /*handled*/)
{
    Close();
}

void CTowerUpgradeScreen_Phone::HandleEvent(CDisconnectGameEvent* /*event*/, bool& /*handled*/)
{
    if (m_pGamePointers != nullptr && m_pGamePointers->m_pTowerManager != nullptr)
        m_pGamePointers->m_pTowerManager->ClearSelected();
    Close();
}

namespace
{
// The phone has one tower menu for both widths.
const CScreenRegistration kTowerUpgradeMenuPhoneRegistration("TowerUpgradeMenu", MakeScreen<CTowerUpgradeScreen_Phone>,
                                                             eScreenTable::Phone);
} // namespace
