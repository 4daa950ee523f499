#include "Game/Screens/Tablet/AbilitiesSelectionScreen_Tablet.h"

#include <algorithm>
#include <exception>
#include <memory>

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Graphics/Fonts/FontManager.h"
#include "Framework/NewFramework/Graphics/Management/AssetBag.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/DynamicScroller.h"
#include "Framework/NewFramework/Graphics/Objects/SpriteButton.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Graphics/Render/RenderSystem.h"
#include "Framework/NewFramework/Graphics/Sprites/SpriteInfo.h"
#include "Framework/NewFramework/IO/BaseFileIO.h"
#include "Framework/NewFramework/IO/File.h"
#include "Framework/NewFramework/IO/Input.h"
#include "Game/Factories/GameRulesInfo.h"
#include "Game/Factories/TowerFactory.h"
#include "Game/Factories/WeaponFactory.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Managers/ManualWeaponManager.h"
#include "Game/Managers/RoundManager.h"
#include "Game/Managers/TowerManager.h"
#include "Game/Objects/Profile/GameProfile.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/Rules/GameRules.h"
#include "Game/Objects/Towers/BaseTower.h"
#include "Game/Objects/UserInterface/AbilitySelectionButton.h"
#include "Game/Objects/UserInterface/TowerSelectionButtons.h"
#include "Game/Objects/Weapons/Weapon.h"
#include "Game/Objects/Weapons/WeaponSlot.h"
#include "Game/Screens/Generic/Game/TowerPlacementScreen.h"
#include "Game/Screens/Generic/Menu/InfoBoxPopUp.h"
#include "Game/Screens/Screens.h"
#include "Game/Screens/Tablet/TowerSelectionScreen_Tablet.h"

float CAbilitiesSelectionScreen_Tablet::s_fPrevScroll = 0.0f;

namespace
{
constexpr const char* kBarTitleFont = "vudadure_24_black_stroke";
constexpr const char* kBarTileFont = "vudadure_20_black_stroke";
constexpr float kBarTileStep = 1.1f; // a tile's slot is its box and a tenth
constexpr float kBarDimmed = 0.5f;

void SetBarButtonAlpha(CSpriteButton* button, float alpha)
{
    if (button != nullptr)
        button->SetAlphaf(alpha, SPRITE_CORNER_ALL);
}

void ShowBarButton(CSpriteButton* button, bool shown)
{
    if (button == nullptr)
        return;
    if (shown)
        button->SetVisibleAndEnabled();
    else
        button->SetInvisibleAndDisabled();
}
} // namespace

CAbilitiesSelectionScreen_Tablet::CAbilitiesSelectionScreen_Tablet(CGameSystemPointers* pointers)
    : CAbilitiesSelectionScreen(pointers)
{
}

CAbilitiesSelectionScreen_Tablet::~CAbilitiesSelectionScreen_Tablet()
{
    if (m_pBar != nullptr)
        m_pBar->DeleteChildren();
    delete m_pBar;
}

// --- Life cycle ---

void CAbilitiesSelectionScreen_Tablet::Init(IScreenData* data)
{
    // 1. Assets.
    CQuibsBaseScreen::Init(data);
    for (const char* font : {"vudadure_24_black_stroke", "vudadure_22_black_stroke", "vudadure_20_black_stroke"})
        StartUsingAsset(CAssetBag::ASSET_FONT, font);
    StartUsingAsset(CAssetBag::ASSET_TEXTURE, "in_game_hud");

    // 2. The owner and both tables.
    if (const auto* bar = ReceivedData(data))
        m_pOwnerScreen = bar->ownerScreen;
    LoadAbilityIconNames(m_AbilityIcons);
    LoadAgentIconData(m_AgentIcons);
    m_pAgentBox = Sprite("tower_thumbs_box");
    m_pAgentBoxRed = Sprite("tower_thumbs_box_red");
    m_pAbilityBox = Sprite("abilities_thumb_box");
    m_pAbilityCooldown = Sprite("abilities_thumb_box_red");
    m_pSideBox = Sprite("side_hud_bg");

    // 3. The bar: the anchor of everything, along the bottom edge.
    const float screenHeight = static_cast<float>(CGlobalVariables::Instance()->screenHeight.load());
    m_pBar = new CSprite(CVec2(), Sprite("lower_hud_bg"), false);
    m_pBar->SetAlignmentXY(SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_TOP);
    m_pBar->SetXY(0.0f, screenHeight - m_pBar->GetH());
    const float barWidth = m_pBar->GetW();

    // 4. The elements.
    m_pHelpButton = MakeButton("Info", "info_button", m_pBar);
    m_pHelpButton->SetXY(74.0f, 13.0f);
    // The touch area twice the sprite's size each way.
    m_pHelpButton->SetButtonAreaMargin(RectStruct{-0.5f * m_pHelpButton->GetW(), -0.5f * m_pHelpButton->GetW(),
                                                  -0.5f * m_pHelpButton->GetH(), -0.5f * m_pHelpButton->GetH()});

    std::shared_ptr<CFont> titleFont = m_pFontManager != nullptr ? m_pFontManager->GetFont(kBarTitleFont) : nullptr;
    m_pTitle = new CTextObject(CVec2(35.0f, 20.0f), titleFont, "Special\nAgents");
    m_pTitle->SetAlignmentXY(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
    m_pTitle->SetColour(CRGBA(255, 234, 0, 255), 0);
    m_pTitle->SetParent(m_pBar);

    const float agentW = SpriteWidth(m_pAgentBox);
    const float agentH = SpriteHeight(m_pAgentBox);
    m_pAgentScroller = new CDynamicScroller(
        this, CVec2(barWidth * 0.5f - 5.0f + agentW * 0.5f, 22.0f),
        CVec2(static_cast<float>(c_uAgentScrollerVisibleItems) * kBarTileStep * agentW, kBarTileStep * agentH));
    m_pAgentScroller->SetParent(m_pBar);
    m_pAgentScroller->m_vStep = CVec2(kBarTileStep * agentW, 0.0f);
    m_pAgentScroller->m_fStepLength = kBarTileStep * agentW;
    m_pAgentScroller->SetRestrictScrollMode(RESTRICT_SCROLL_WITHIN_VIEW, 0.5f, 0.0f);
    m_pAgentScroller->m_bDragOffDetection = true;
    m_pAgentScroller->m_fDragOffTolerance = 20.0f;
    m_pAgentScroller->SetEnableDragging(true);
    m_pAgentScroller->AddDelegate(this);

    const float abilityW = SpriteWidth(m_pAbilityBox);
    const float abilityH = SpriteHeight(m_pAbilityBox);
    m_pAbilityScroller = new CDynamicScroller(
        this, CVec2((barWidth - SpriteWidth(m_pSideBox) - 30.0f) * 0.5f + 15.0f, -15.0f),
        CVec2(static_cast<float>(c_iAbilityScrollerVisibleItems) * kBarTileStep * abilityW, kBarTileStep * abilityH));
    m_pAbilityScroller->SetParent(m_pBar);
    m_pAbilityScroller->m_vStep = CVec2(kBarTileStep * abilityW, 0.0f);
    m_pAbilityScroller->m_fStepLength = kBarTileStep * abilityW;
    m_pAbilityScroller->SetRestrictScrollMode(RESTRICT_SCROLL_NONE, 0.0f, 0.0f);
    m_pAbilityScroller->SetEnableDragging(false);
    m_pAbilityScroller->SetIncrementalScroll(static_cast<float>((1 - c_iAbilityScrollerVisibleItems) / 2));
    m_pAbilityScroller->AddDelegate(this);

    const float agentHalf = m_pAgentScroller->GetW() * 0.5f;
    m_pAgentPgLeft = MakeButton("AgentPgLeft", "scroll_up_arrow", m_pAgentScroller);
    m_pAgentPgLeft->SetAngle(-90.0f);
    m_pAgentPgLeft->SetXY(-agentHalf - 0.4f * m_pAgentPgLeft->GetW(), 0.0f);
    m_pAgentPgRight = MakeButton("AgentPgRight", "scroll_down_arrow", m_pAgentScroller);
    m_pAgentPgRight->SetAngle(-90.0f);
    m_pAgentPgRight->SetXY(agentHalf + 0.4f * m_pAgentPgRight->GetW(), 0.0f);

    const float abilityHalf = m_pAbilityScroller->GetW() * 0.5f;
    m_pAbilityLeft = MakeButton("AbilityLeft", "scroll_arrow_left", m_pAbilityScroller);
    m_pAbilityLeft->SetAlignmentX(SPRITE_ALIGNMENT_RIGHT);
    m_pAbilityLeft->SetXY(-abilityHalf - 13.0f, 0.0f);
    m_pAbilityRight = MakeButton("AbilityRight", "scroll_arrow_right", m_pAbilityScroller);
    m_pAbilityRight->SetAlignmentX(SPRITE_ALIGNMENT_LEFT);
    m_pAbilityRight->SetXY(abilityHalf + 13.0f, 0.0f);

    // 5. Both rows, the agents where the last bar left them.
    CreateAgentIcons(m_pAgentScroller);
    CreateAbilityIcons(m_pAbilityScroller);
    m_pAgentScroller->SetIncrementalScroll(s_fPrevScroll);

    // 6. Lists, colours and arrows right before the first draw.
    Process(SGameTime());
}

void CAbilitiesSelectionScreen_Tablet::Uninit()
{
    // The page buttons are children of their scrollers and go with them.
    if (m_pBar != nullptr)
        m_pBar->DeleteChildren();
    delete m_pBar;
    m_pBar = nullptr;
    m_pHelpButton = nullptr;
    m_pTitle = nullptr;
    m_pAgentScroller = nullptr;
    m_pAbilityScroller = nullptr;
    m_pAgentPgLeft = nullptr;
    m_pAgentPgRight = nullptr;
    m_pAbilityLeft = nullptr;
    m_pAbilityRight = nullptr;
    CQuibsBaseScreen::Uninit();
}

void CAbilitiesSelectionScreen_Tablet::Process(const SGameTime& time)
{
    if (m_pBar == nullptr)
        return;
    // 1. Both rows.
    CreateAbilityIcons(m_pAbilityScroller);
    CreateAgentIcons(m_pAgentScroller);

    // 2.
    m_pBar->UpdateTransform(false);
    m_pHelpButton->Process(time);
    m_pAgentScroller->Process(time);
    m_pAbilityScroller->Process(time);

    // 3. - 4. The page arrows, dimmed where they lead nowhere.
    DimPageButtons();

    // 5. The agents row's place for the next bar.
    s_fPrevScroll = m_pAgentScroller->GetScrollPosition();

    // 6.
    SynchroniseTowerIcons(m_pAgentScroller);
}

void CAbilitiesSelectionScreen_Tablet::DimPageButtons()
{
    const int agents = m_pAgentScroller->GetItemCount();
    const float agentScroll = m_pAgentScroller->GetScrollPosition();
    const bool fewAgents = agents <= static_cast<int>(c_uAgentScrollerVisibleItems);
    SetBarButtonAlpha(m_pAgentPgLeft, fewAgents || agentScroll >= -4.0f ? kBarDimmed : 1.0f);
    SetBarButtonAlpha(m_pAgentPgRight,
                      fewAgents || agentScroll <= 5.0f - static_cast<float>(agents) ? kBarDimmed : 1.0f);

    const float abilities = static_cast<float>(m_pAbilityScroller->GetItemCount());
    const float abilityScroll = m_pAbilityScroller->GetScrollPosition();
    const float page = static_cast<float>(c_iAbilityScrollerVisibleItems);
    SetBarButtonAlpha(m_pAbilityLeft, abilityScroll >= -page / 2.0f - 0.0001f ? kBarDimmed : 1.0f);
    SetBarButtonAlpha(m_pAbilityRight, abilityScroll <= page / 2.0f - abilities + 1.0f + 0.0001f ? kBarDimmed : 1.0f);
}

void CAbilitiesSelectionScreen_Tablet::Input(const SGameTime& time)
{
    if (m_pBar == nullptr)
        return;
    m_pHelpButton->Input(time);
    m_pAgentScroller->Input(time);
    m_pAbilityScroller->Input(time);
    for (CSpriteButton* button : {m_pAgentPgLeft, m_pAgentPgRight, m_pAbilityLeft, m_pAbilityRight})
        button->Input(time);
}

void CAbilitiesSelectionScreen_Tablet::DrawClipped(CDynamicScroller* scroller, float widen, bool overlays)
{
    const float halfWidth = scroller->GetW() * 0.5f * scroller->GetScaleConcat().x;
    const float halfHeight = scroller->GetH() * 0.5f * scroller->GetScaleConcat().y;
    const CVec2 centre = scroller->GetXYConcat();
    const float left = std::max(0.0f, centre.x - halfWidth - widen);
    CRenderSystem::BeginScissor(left, centre.y - halfHeight, 2.0f * halfWidth + 2.0f * widen, 2.0f * halfHeight);
    if (overlays)
    {
        for (CBaseScrollerItem* item : scroller->GetItems())
        {
            if (auto* tile = dynamic_cast<CTowerSelectionButtons*>(item))
                tile->DrawOverlay();
        }
    }
    else
        scroller->Draw(true);
    CRenderSystem::EndScissor();
}

void CAbilitiesSelectionScreen_Tablet::Draw()
{
    if (m_pBar == nullptr)
        return;
    m_pBar->UpdateTransform(false);
    // 1. The abilities, clipped only while they page.
    if (m_bAbilityRowPages)
    {
        DrawClipped(m_pAbilityScroller, 0.5f * SpriteWidth(m_pAbilityBox), false);
        m_pAbilityLeft->Draw(true);
        m_pAbilityRight->Draw(true);
    }
    else
        m_pAbilityScroller->Draw(true);

    // 2.
    m_pTitle->Draw(true);
    m_pHelpButton->Draw(true);

    // 3. - 4. The agents inside their row.
    DrawClipped(m_pAgentScroller, 0.0f, false);
    m_pAgentPgLeft->Draw(true);
    m_pAgentPgRight->Draw(true);
    if (m_pAgentScroller->GetItemCount() > 0)
        DrawClipped(m_pAgentScroller, 0.0f, true);
}

// --- Buttons ---

void CAbilitiesSelectionScreen_Tablet::ButtonPressed(CBaseButton* button, SButtonCB& /*cb*/)
{
    if (button == nullptr || m_pBar == nullptr)
        return;
    const std::string& name = button->GetName();
    if (name == "Info")
        ShowHelpBox();
    else if (name == "AgentPgLeft")
        m_pAgentScroller->SetIncrementalScroll(m_pAgentScroller->GetScrollPosition() +
                                               static_cast<float>(c_uAgentScrollerVisibleItems));
    else if (name == "AgentPgRight")
        m_pAgentScroller->SetIncrementalScroll(m_pAgentScroller->GetScrollPosition() -
                                               static_cast<float>(c_uAgentScrollerVisibleItems));
    else if (name == "AbilityLeft")
        m_pAbilityScroller->SetIncrementalScroll(m_pAbilityScroller->GetScrollPosition() +
                                                 static_cast<float>(c_iAbilityScrollerVisibleItems));
    else if (name == "AbilityRight")
        m_pAbilityScroller->SetIncrementalScroll(m_pAbilityScroller->GetScrollPosition() -
                                                 static_cast<float>(c_iAbilityScrollerVisibleItems));
    else if (name == "ConfirmYes")
        RefreshAgents();
}

// --- The agents row ---

void CAbilitiesSelectionScreen_Tablet::RefreshAgents()
{
    if (m_pAgentScroller == nullptr)
        return;
    m_LastAgentTotal = -1;
    CreateAgentIcons(m_pAgentScroller);
}

void CAbilitiesSelectionScreen_Tablet::CreateAgentIcons(CDynamicScroller* scroller)
{
    if (scroller == nullptr)
        return;
    // 1. What the player holds of each agent kind, in the profile and in the match.
    int total = 0;
    for (const auto& [type, entry] : m_AgentIcons)
        total += static_cast<int>(HeldAgents(type));

    // 2. Only a change of the total rebuilds the row, in ascending type order.
    if (total == m_LastAgentTotal)
        return;
    m_LastAgentTotal = total;
    BuildAgentTiles(scroller, {.font = kBarTileFont, .box = m_pAgentBox, .addAgentTile = true});
}

// --- The abilities row ---

void CAbilitiesSelectionScreen_Tablet::CreateAbilityIcons(CDynamicScroller* scroller)
{
    // 1. - 3.
    if (scroller == nullptr || m_pGamePointers == nullptr || m_pGamePointers->m_pManualWeaponManager == nullptr)
        return;
    BuildAbilityTiles(scroller, {.font = kBarTileFont, .box = m_pAbilityBox, .cooldown = m_pAbilityCooldown});

    // 4. Past one page and a tile the row pages; otherwise it runs right from x = 20.
    const int count = scroller->GetItemCount();
    const float step = scroller->m_fStepLength;
    const float barWidth = m_pBar != nullptr ? m_pBar->GetW() : 0.0f;
    m_bAbilityRowPages = count > c_iAbilityScrollerVisibleItems + 1;
    if (m_bAbilityRowPages)
    {
        scroller->SetX((barWidth - SpriteWidth(m_pSideBox) - 30.0f) * 0.5f + 15.0f);
        scroller->SetWH(CVec2(static_cast<float>(c_iAbilityScrollerVisibleItems) * step, scroller->GetH()));
        if (scroller->GetRestrictScrollMode() != RESTRICT_SCROLL_WITHIN_VIEW)
            scroller->SetRestrictScrollMode(RESTRICT_SCROLL_WITHIN_VIEW, 0.0f, 0.0f);
        scroller->SetEnableDragging(true);
        ShowBarButton(m_pAbilityLeft, true);
        ShowBarButton(m_pAbilityRight, true);
        scroller->SetIncrementalScroll(scroller->GetScrollPosition());
        return;
    }
    scroller->SetX(kFixedAbilityRowX);
    scroller->SetWH(CVec2(2.0f * static_cast<float>(count) * step, scroller->GetH()));
    scroller->SetRestrictScrollMode(RESTRICT_SCROLL_NONE, 0.0f, 0.0f);
    scroller->SetEnableDragging(false);
    scroller->SetIncrementalScroll(0.0f);
    ShowBarButton(m_pAbilityLeft, false);
    ShowBarButton(m_pAbilityRight, false);
}

// --- Taps and drags ---

std::vector<RectStruct> CAbilitiesSelectionScreen_Tablet::GetDragDeadZones() const
{
    // The bar's corner and the top-left corner take no drops.
    const float screenHeight = static_cast<float>(CGlobalVariables::Instance()->screenHeight.load());
    const float barHeight = m_pBar != nullptr ? m_pBar->GetH() : 0.0f;
    return {RectStruct{0.0f, 60.0f, screenHeight - 50.0f - barHeight, screenHeight - barHeight},
            RectStruct{0.0f, 50.0f, 0.0f, 40.0f}};
}

namespace
{
const CScreenRegistration kAbilitiesSelectionScreenTabletRegistration("AbilitiesSelectionScreen",
                                                                      MakeScreen<CAbilitiesSelectionScreen_Tablet>,
                                                                      eScreenTable::Tablet);
} // namespace
