#include "Game/Screens/Phone/AbilitiesSelectionScreen_Phone.h"

#include <algorithm>
#include <cmath>

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/Graphics/Fonts/FontManager.h"
#include "Framework/NewFramework/Graphics/Management/AssetBag.h"
#include "Framework/NewFramework/Graphics/Objects/DynamicScroller.h"
#include "Framework/NewFramework/Graphics/Objects/SpriteButton.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Graphics/Render/RenderSystem.h"
#include "Framework/NewFramework/IO/Input.h"
#include "Framework/NewFramework/Math/Transitions/Transitions.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Managers/AircraftManager.h"
#include "Game/Managers/ManualWeaponManager.h"
#include "Game/Managers/TowerManager.h"
#include "Game/Objects/Maps/Map.h"
#include "Game/Objects/UserInterface/TowerSelectionButtons.h"
#include "Game/Screens/Generic/Game/CollectableTap.h"
#include "Game/Screens/Screens.h"
#include "Game/Screens/Phone/AbilitiesSelectionScreen_Phone5.h"

std::array<float, 2> CAbilitiesSelectionScreen_Phone::s_fPrevScroll{};

namespace
{
constexpr const char* kPhoneAgentsHeaderFont = "vudadure_24_black_stroke";
constexpr const char* kPhoneAgentsTileFont = "vudadure_22_black_stroke";
constexpr float kPhoneAgentsDimmed = 0.5f;
// The first item rests in the leftmost of the seven slots.
constexpr float kPhoneAgentsFirstSlot = -3.0f;

float PhoneHalfWidth(const CBasePositionableObject& node)
{
    return node.GetHalfSize().x * node.GetScale().x;
}

float PhoneHalfHeight(const CBasePositionableObject& node)
{
    return node.GetHalfSize().y * node.GetScale().y;
}
} // namespace

CAbilitiesSelectionScreen_Phone::CAbilitiesSelectionScreen_Phone(CGameSystemPointers* pointers)
    : CAbilitiesSelectionScreen(pointers)
{
    // The screens below get no input while the panel is up.
    SetScreenProperty(SCREEN_BLOCKS_INPUT, true);
}

CAbilitiesSelectionScreen_Phone::~CAbilitiesSelectionScreen_Phone()
{
    DeleteNodes();
}

void CAbilitiesSelectionScreen_Phone::DeleteNodes()
{
    m_Panel.DeleteChildren();
    m_pPanelArt = nullptr;
    m_pCloseButton = nullptr;
    m_pHelpButton = nullptr;
    m_pHeaderBoxes = {};
    m_pPageButtons = {};
    m_pAgentScroller = nullptr;
    m_pAbilityScroller = nullptr;
}

void CAbilitiesSelectionScreen_Phone::Init(IScreenData* data)
{
    CAbilitiesSelectionScreen::Init(data);
    for (const char* font : {kPhoneAgentsHeaderFont, kPhoneAgentsTileFont})
        StartUsingAsset(CAssetBag::ASSET_FONT, font);
    StartUsingAsset(CAssetBag::ASSET_TEXTURE, "in_game_hud");
    CEventManager* events = m_pGamePointers != nullptr ? m_pGamePointers->m_pEventManager : nullptr;
    CObserver<CTowerPurchaseAgentEvent>::Subscribe(events);
    CObserver<CRoundEndedEvent>::Subscribe(events);
    CObserver<CLostGameEvent>::Subscribe(events);
    if (const auto* bar = ReceivedData(data))
        m_pOwnerScreen = bar->ownerScreen;
    LoadAbilityIconNames(m_AbilityIcons);
    LoadAgentIconData(m_AgentIcons);
    m_pAgentBox = Sprite("tower_thumbs_box");
    m_pAgentBoxRed = Sprite("tower_thumbs_box_red");
    m_pAbilityBox = m_pAgentBox;
    m_pAbilityCooldown = m_pAgentBoxRed;

    // The panel, centred below the screen until it slides in.
    const CGlobalVariables* globals = CGlobalVariables::Instance();
    const int width = globals->screenWidth.load();
    const auto height = static_cast<float>(globals->screenHeight.load());
    m_pPanelArt = new CSprite(CVec2(), Sprite("lower_hud_bg"), false);
    const CVec2 art = m_pPanelArt->GetWH();
    m_Panel.SetWH(CVec2(art.x, std::max(art.y, kMinPanelHeight)));
    if (art.y > 0.0f && art.y < kMinPanelHeight)
        m_pPanelArt->SetScaleY(kMinPanelHeight / art.y);
    m_pPanelArt->SetParent(&m_Panel);
    m_Panel.SetXY(static_cast<float>(width / 2), 2.0f * height);
    const float panelHalfWidth = PhoneHalfWidth(m_Panel);
    const float panelHalfHeight = PhoneHalfHeight(m_Panel);

    // The close button on the panel's top edge at its left end, the help button beside it.
    m_pCloseButton = MakeButton("Close", "close_button", &m_Panel);
    m_pCloseButton->SetXY(-(panelHalfWidth - PhoneHalfWidth(*m_pCloseButton)),
                          -(panelHalfHeight + PhoneHalfHeight(*m_pCloseButton)));
    m_pHelpButton = MakeButton("Info", "play_pause_bg_button", m_pCloseButton);
    m_pHelpButton->SetXY(PhoneHalfWidth(*m_pCloseButton) + PhoneHalfWidth(*m_pHelpButton) + 5.0f, 0.0f);
    auto* icon = new CSprite(CVec2(), Sprite("info_icon"), false);
    icon->SetParent(m_pHelpButton);

    // The two header boxes, the abilities' placed from the agents'.
    std::shared_ptr<CFont> headerFont =
        m_pFontManager != nullptr ? m_pFontManager->GetFont(kPhoneAgentsHeaderFont) : nullptr;
    const char* const titles[] = {"Agents", "Abilities"};
    for (size_t i = 0; i < m_pHeaderBoxes.size(); ++i)
    {
        m_pHeaderBoxes[i] = new CSprite(CVec2(), Sprite("tower_name_box"), false);
        auto* title = new CTextObject(CVec2(), headerFont, titles[i]);
        title->SetAlignmentXY(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
        title->SetColour(CRGBA(255, 234, 0, 255), 0);
        title->SetParent(m_pHeaderBoxes[i]);
    }
    CSprite* agents = m_pHeaderBoxes[0];
    agents->SetParent(&m_Panel);
    agents->SetXY(static_cast<float>(static_cast<int>(0.7f * agents->GetW())) - panelHalfWidth,
                  -static_cast<float>(static_cast<int>(0.55f * agents->GetH())));
    m_pHeaderBoxes[1]->SetParent(agents);
    m_pHeaderBoxes[1]->SetXY(0.0f, static_cast<float>(static_cast<int>(0.25f * m_Panel.GetH())) - agents->GetY());

    // Both rows, where the last panel left them.
    const float quarter = static_cast<float>(static_cast<int>(0.25f * m_Panel.GetH()));
    BuildRow(m_pAgentScroller, -quarter, true);
    BuildRow(m_pAbilityScroller, quarter, false);
    RefreshAgents();
    if (m_pGamePointers != nullptr && m_pGamePointers->m_pManualWeaponManager != nullptr &&
        !m_pGamePointers->m_pManualWeaponManager->GetWeaponsByType().empty())
    {
        BuildAbilityTiles(m_pAbilityScroller, {.font = kPhoneAgentsHeaderFont,
                                               .box = m_pAbilityBox,
                                               .cooldown = m_pAbilityCooldown,
                                               .followWeaponsById = true});
    }
    m_pAgentScroller->SetIncrementalScroll(s_fPrevScroll[0]);
    m_pAbilityScroller->SetIncrementalScroll(s_fPrevScroll[1]);

    // The slide, waiting for Show.
    m_pTransitions = std::make_unique<CTransitions>();
    m_SlideId =
        m_pTransitions->CreateTransition(0.0f, 1.0f, TRANSITION_STEP_TIME, kSlideSeconds, TRANSITION_LINEAR, 0, true);
    m_pTransitions->Pause(m_SlideId);
    Process(SGameTime());
}

void CAbilitiesSelectionScreen_Phone::BuildRow(CDynamicScroller*& row, float y, bool agents)
{
    const float w = SpriteWidth(m_pAgentBox);
    const float h = SpriteHeight(m_pAgentBox);
    const float step = std::round(1.3f * w);
    row = new CDynamicScroller(this, CVec2(static_cast<float>(static_cast<int>(w)), y),
                               CVec2(static_cast<float>(kVisibleItems) * step, 1.1f * h));
    row->SetParent(&m_Panel);
    row->m_vStep = CVec2(step, 0.0f);
    row->m_fStepLength = step;
    row->m_bSnapToItems = true;
    row->SetRestrictScrollMode(RESTRICT_SCROLL_ITEM_AT_CENTRE, kPhoneAgentsFirstSlot, 0.0f);
    row->SetEnableDragging(true);
    if (agents)
    {
        row->m_bDragOffDetection = true;
        row->m_fDragOffTolerance = 20.0f;
    }
    row->AddDelegate(this);

    const size_t first = agents ? 0 : 2;
    const char* const names[] = {"AgentPgLeft", "AgentPgRight", "AbilityPgLeft", "AbilityPgRight"};
    const float halfRow = row->GetW() * 0.5f;
    m_pPageButtons[first] = MakeButton(names[first], "scroll_arrow_left_small", row);
    m_pPageButtons[first]->SetXY(-(halfRow + PhoneHalfWidth(*m_pPageButtons[first])), 0.0f);
    m_pPageButtons[first + 1] = MakeButton(names[first + 1], "scroll_arrow_right_small", row);
    m_pPageButtons[first + 1]->SetXY(halfRow + PhoneHalfWidth(*m_pPageButtons[first + 1]), 0.0f);
}

void CAbilitiesSelectionScreen_Phone::RefreshAgents()
{
    BuildAgentTiles(m_pAgentScroller,
                    {.font = kPhoneAgentsTileFont, .box = m_pAgentBox, .costIcon = Sprite("energy_icon")});
}

void CAbilitiesSelectionScreen_Phone::Uninit()
{
    CObserver<CTowerPurchaseAgentEvent>::Subscribe(nullptr);
    CObserver<CRoundEndedEvent>::Subscribe(nullptr);
    CObserver<CLostGameEvent>::Subscribe(nullptr);
    DeleteNodes();
    m_pTransitions.reset();
    m_SlideId = -1;
    CAbilitiesSelectionScreen::Uninit();
}

void CAbilitiesSelectionScreen_Phone::Show()
{
    CAbilitiesSelectionScreen::Show();
    if (m_pTransitions != nullptr)
        m_pTransitions->UnPause(m_SlideId);
}

void CAbilitiesSelectionScreen_Phone::ApplicationWillResignActive()
{
    CAbilitiesSelectionScreen::ApplicationWillResignActive();
    if (!m_bUnloading && GetParent() != nullptr)
    {
        m_bUnloading = true;
        GetParent()->Unload(this);
    }
}

bool CAbilitiesSelectionScreen_Phone::IsSliding() const
{
    return m_pTransitions != nullptr && !m_pTransitions->IsPaused(m_SlideId);
}

float CAbilitiesSelectionScreen_Phone::GetSlideValue() const
{
    return m_pTransitions != nullptr ? m_pTransitions->GetCurrentValue(m_SlideId) : 0.0f;
}

void CAbilitiesSelectionScreen_Phone::Slide(float from, float to)
{
    if (m_pTransitions == nullptr)
        return;
    m_SlideTarget = to;
    m_pTransitions->ChangeTransition(m_SlideId, from, to, TRANSITION_STEP_TIME, kSlideSeconds, TRANSITION_LINEAR, 0,
                                     true);
    m_pTransitions->Reset(m_SlideId);
    m_pTransitions->UnPause(m_SlideId);
}

void CAbilitiesSelectionScreen_Phone::Close()
{
    Slide(1.0f, 0.0f);
}

void CAbilitiesSelectionScreen_Phone::HandleSlide()
{
    if (m_pTransitions == nullptr || !IsSliding())
        return;
    const auto height = static_cast<float>(CGlobalVariables::Instance()->screenHeight.load());
    const float value = GetSlideValue();
    // From below the screen (0) to resting on the bottom edge (1).
    const float hidden = 2.0f * height;
    const float shown = height - PhoneHalfHeight(m_Panel);
    m_Panel.SetY(hidden + (shown - hidden) * value);
    // A restarted transition may still read as ended: the slide is over when it reaches its end.
    if (std::fabs(value - m_SlideTarget) > 0.0001f)
        return;
    m_pTransitions->Pause(m_SlideId);
    // Slid out: the panel goes.
    if (m_Panel.GetY() > height && !m_bUnloading && GetParent() != nullptr)
    {
        m_bUnloading = true;
        GetParent()->Unload(this);
    }
}

void CAbilitiesSelectionScreen_Phone::DimPageButtons(CDynamicScroller* row, CSpriteButton* left, CSpriteButton* right)
{
    const int centre = row->GetCurrentItem();
    const int count = row->GetItemCount();
    left->SetAlphaf(centre <= 3 ? kPhoneAgentsDimmed : 1.0f, SPRITE_CORNER_ALL);
    right->SetAlphaf(centre >= count - 4 ? kPhoneAgentsDimmed : 1.0f, SPRITE_CORNER_ALL);
}

void CAbilitiesSelectionScreen_Phone::Process(const SGameTime& time)
{
    if (m_pAgentScroller == nullptr)
        return;
    m_Panel.UpdateTransform(false);
    m_pCloseButton->Process(time);
    m_pHelpButton->Process(time);
    m_pAgentScroller->Process(time);
    m_pAbilityScroller->Process(time);
    for (CSpriteButton* button : m_pPageButtons)
    {
        button->SetAlphaf(1.0f, SPRITE_CORNER_ALL);
        button->Process(time);
    }
    DimPageButtons(m_pAgentScroller, m_pPageButtons[0], m_pPageButtons[1]);
    DimPageButtons(m_pAbilityScroller, m_pPageButtons[2], m_pPageButtons[3]);
    s_fPrevScroll[0] = m_pAgentScroller->GetScrollPosition();
    s_fPrevScroll[1] = m_pAbilityScroller->GetScrollPosition();
    SynchroniseTowerIcons(m_pAgentScroller);
    if (m_pTransitions != nullptr)
        m_pTransitions->ProcessTransition(time.fDeltaTime, m_SlideId);
    HandleSlide();
}

void CAbilitiesSelectionScreen_Phone::Input(const SGameTime& time)
{
    // 1. Nothing while the panel slides.
    if (m_pAgentScroller == nullptr || IsSliding())
        return;
    m_pCloseButton->Input(time);
    m_pHelpButton->Input(time);
    m_pAgentScroller->Input(time);
    m_pAbilityScroller->Input(time);
    for (CSpriteButton* button : m_pPageButtons)
        button->Input(time);
    if (m_pInput == nullptr || !m_pInput->IsTouch(0, TOUCHSTATE_ENDED))
        return;

    // 2. Collectables near where the tap began are picked up.
    const CVec2 start = m_pInput->GetPosition(0, TOUCHTYPE_START);
    const CVec2 end = m_pInput->GetPosition(0, TOUCHTYPE_END);
    if (m_pGamePointers != nullptr && NCollectableTap::CollectNear(*m_pGamePointers, start))
        m_pInput->ResetInput();

    // 3. A tap wholly outside the panel reaches the map and closes the panel.
    if (GetState() == SCREEN_HIDDEN || GetState() == SCREEN_UNINITIALISED || !m_pInput->IsTouch(0, TOUCHSTATE_ENDED))
        return;
    // The panel is a plain node centred on its position.
    auto onPanel = [this](const CVec2& point)
    {
        return std::fabs(point.x - m_Panel.GetX()) <= PhoneHalfWidth(m_Panel) &&
               std::fabs(point.y - m_Panel.GetY()) <= PhoneHalfHeight(m_Panel);
    };
    auto outside = [this, &onPanel](const CVec2& point)
    { return !onPanel(point) && !m_pHelpButton->HitTest(point, 1.0f); };
    if (!outside(start) || !outside(end))
        return;
    if (m_pGamePointers != nullptr && m_pGamePointers->m_pTowerManager != nullptr)
        m_pGamePointers->m_pTowerManager->Input(time, m_pGamePointers);
    if (m_pGamePointers != nullptr && m_pGamePointers->m_pAircraftManager != nullptr)
        m_pGamePointers->m_pAircraftManager->Input(time);
    Close();
}

void CAbilitiesSelectionScreen_Phone::Draw()
{
    if (m_pAgentScroller == nullptr)
        return;
    m_Panel.UpdateTransform(false);
    m_pPanelArt->Draw(true);
    m_pCloseButton->Draw(true);
    // The abilities' box hangs on the agents' box.
    m_pHeaderBoxes[0]->Draw(true);
    // The rows within the agents row's left and top edges and the panel's height.
    const CVec2 centre = m_pAgentScroller->GetXYConcat();
    const float left = centre.x - m_pAgentScroller->GetW() * 0.5f;
    const float top = centre.y - m_pAgentScroller->GetH() * 0.5f;
    CRenderSystem::BeginScissor(left, top, m_pAgentScroller->GetW(), m_Panel.GetH());
    m_pAgentScroller->Draw(true);
    m_pAbilityScroller->Draw(true);
    CRenderSystem::EndScissor();
    for (CSpriteButton* button : m_pPageButtons)
        button->Draw(true);
    CRenderSystem::BeginScissor(left, top, m_pAgentScroller->GetW(), m_Panel.GetH());
    for (CBaseScrollerItem* item : m_pAgentScroller->GetItems())
    {
        if (auto* tile = dynamic_cast<CTowerSelectionButtons*>(item))
            tile->DrawOverlay();
    }
    CRenderSystem::EndScissor();
}

void CAbilitiesSelectionScreen_Phone::PageRow(CDynamicScroller* row, int direction)
{
    // A page of six, so the first item of the new page rests in the leftmost slot.
    const int centre = row->GetCurrentItem();
    const int page = kPageItems * (centre / kPageItems) + direction * kPageItems;
    row->SetIncrementalScroll(kPhoneAgentsFirstSlot - static_cast<float>(page));
}

void CAbilitiesSelectionScreen_Phone::ButtonPressed(CBaseButton* button, SButtonCB& /*cb*/)
{
    if (button == nullptr || m_pAgentScroller == nullptr)
        return;
    const std::string& name = button->GetName();
    if (name == "Close")
        Close();
    else if (name == "Info")
        ShowHelpBox();
    else if (name == "AgentPgLeft")
        PageRow(m_pAgentScroller, -1);
    else if (name == "AgentPgRight")
        PageRow(m_pAgentScroller, 1);
    else if (name == "AbilityPgLeft")
        PageRow(m_pAbilityScroller, -1);
    else if (name == "AbilityPgRight")
        PageRow(m_pAbilityScroller, 1);
}

std::vector<RectStruct> CAbilitiesSelectionScreen_Phone::GetDragDeadZones() const
{
    const auto height = static_cast<float>(CGlobalVariables::Instance()->screenHeight.load());
    const CMap* map = m_pGamePointers != nullptr ? m_pGamePointers->m_pMap : nullptr;
    const float minX = map != nullptr ? map->GetBounds().minX : 0.0f;
    const float maxX =
        map != nullptr ? map->GetBounds().maxX : static_cast<float>(CGlobalVariables::Instance()->screenWidth.load());
    return {RectStruct{minX, minX + 60.0f, height - 50.0f, height},
            RectStruct{maxX - 60.0f, maxX, height - 50.0f, height}, RectStruct{maxX - 55.0f, maxX, 0.0f, 80.0f},
            RectStruct{minX, minX + 50.0f, 0.0f, 60.0f}};
}

void CAbilitiesSelectionScreen_Phone::AgentPlacedAtOnce()
{
    // The agent is placed without the map: the panel goes at once.
    if (!m_bUnloading && GetParent() != nullptr)
    {
        m_bUnloading = true;
        GetParent()->Unload(this);
    }
}

void CAbilitiesSelectionScreen_Phone::AgentDraggedOff()
{
    Close();
}

void CAbilitiesSelectionScreen_Phone::HandleEvent(CRoundEndedEvent* /*event*/, bool& /*handled*/) {}

void CAbilitiesSelectionScreen_Phone::HandleEvent(CLostGameEvent* /*event*/, bool& /*handled*/)
{
    Close();
}

void CAbilitiesSelectionScreen_Phone::HandleEvent(CTowerPurchaseAgentEvent* /*event*/, bool& /*handled*/)
{
    RefreshAgents();
}

namespace
{
const CScreenRegistration kAbilitiesSelectionScreenPhoneRegistration(
    "AbilitiesSelectionScreen", MakeWidePhoneScreen<CAbilitiesSelectionScreen_Phone5, CAbilitiesSelectionScreen_Phone>,
    eScreenTable::Phone);
} // namespace
