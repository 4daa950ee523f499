#include "Game/Screens/Phone/AbilitiesSelectionScreen_Phone5.h"

#include <cmath>

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/Graphics/Management/AssetBag.h"
#include "Framework/NewFramework/Graphics/Objects/DynamicScroller.h"
#include "Framework/NewFramework/Graphics/Objects/SpriteButton.h"
#include "Framework/NewFramework/Graphics/Render/RenderSystem.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Managers/ManualWeaponManager.h"
#include "Game/Objects/UserInterface/TowerSelectionButtons.h"

std::array<float, 2> CAbilitiesSelectionScreen_Phone5::s_fPrevScroll{};

namespace
{
constexpr const char* kSideAgentsIconFont = "vudadure_24_black_stroke";
constexpr const char* kSideAgentsTileFont = "vudadure_22_black_stroke";
constexpr float kSideAgentsDimmed = 0.5f;
// The first item rests in the top one of the five slots.
constexpr float kSideAgentsFirstSlot = -2.0f;
} // namespace

CAbilitiesSelectionScreen_Phone5::CAbilitiesSelectionScreen_Phone5(CGameSystemPointers* pointers)
    : CAbilitiesSelectionScreen(pointers)
{
}

CAbilitiesSelectionScreen_Phone5::~CAbilitiesSelectionScreen_Phone5()
{
    DeleteNodes();
}

void CAbilitiesSelectionScreen_Phone5::DeleteNodes()
{
    if (m_pPanel != nullptr)
        m_pPanel->DeleteChildren();
    delete m_pPanel;
    m_pPanel = nullptr;
    if (m_pHelpButton != nullptr)
        m_pHelpButton->DeleteChildren();
    delete m_pHelpButton;
    m_pHelpButton = nullptr;
    m_pHeaderBoxes = {};
    m_pPageButtons = {};
    m_pAgentScroller = nullptr;
    m_pAbilityScroller = nullptr;
}

void CAbilitiesSelectionScreen_Phone5::Init(IScreenData* data)
{
    CAbilitiesSelectionScreen::Init(data);
    for (const char* font : {kSideAgentsIconFont, kSideAgentsTileFont})
        StartUsingAsset(CAssetBag::ASSET_FONT, font);
    StartUsingAsset(CAssetBag::ASSET_TEXTURE, "in_game_hud");
    if (const auto* bar = ReceivedData(data))
        m_pOwnerScreen = bar->ownerScreen;
    m_pAgentBox = Sprite("tower_thumbs_box");
    m_pAgentBoxRed = Sprite("tower_thumbs_box_red");
    m_pAbilityBox = m_pAgentBox;
    m_pAbilityCooldown = m_pAgentBoxRed;

    // The side panel flush with the right and bottom edges.
    const CGlobalVariables* globals = CGlobalVariables::Instance();
    const auto width = static_cast<float>(globals->screenWidth.load());
    const auto height = static_cast<float>(globals->screenHeight.load());
    m_pPanel = new CSprite(CVec2(), Sprite("iphone5_placeholder_hud"), false);
    const float panelWidth = m_pPanel->GetW() * m_pPanel->GetScale().x;
    const float panelHalfHeight = m_pPanel->GetH() * 0.5f * m_pPanel->GetScale().y;
    m_pPanel->SetXY(width - panelWidth * 0.5f, height - panelHalfHeight);

    // The help button at the panel's left foot.
    m_pHelpButton = MakeButton("Info", "play_pause_bg_button", nullptr);
    m_pHelpButton->SetAlignmentXY(SPRITE_ALIGNMENT_RIGHT, SPRITE_ALIGNMENT_BOTTOM);
    m_pHelpButton->SetXY(width - panelWidth - m_pHelpButton->GetW() / 10.0f, height - m_pHelpButton->GetH() / 10.0f);
    auto* info =
        new CSprite(CVec2(-m_pHelpButton->GetW() * 0.5f, -m_pHelpButton->GetH() * 0.5f), Sprite("info_icon"), false);
    info->SetParent(m_pHelpButton);

    // The two header boxes with their icons.
    const float agentsX = -static_cast<float>(static_cast<int>(0.2f * panelWidth));
    const float abilitiesX = static_cast<float>(static_cast<int>(0.25f * panelWidth));
    const char* const icons[] = {"agents_icon", "abilities_icon"};
    for (size_t i = 0; i < m_pHeaderBoxes.size(); ++i)
    {
        m_pHeaderBoxes[i] = new CSprite(CVec2(), Sprite("tower_thumbs_box"), false);
        m_pHeaderBoxes[i]->SetParent(m_pPanel);
        const float y = static_cast<float>(static_cast<int>(0.55f * m_pHeaderBoxes[i]->GetH())) - panelHalfHeight;
        m_pHeaderBoxes[i]->SetXY(i == 0 ? agentsX : 0.25f * panelWidth, y);
        auto* icon = new CSprite(CVec2(), Sprite(icons[i]), false);
        icon->SetParent(m_pHeaderBoxes[i]);
    }

    // The two columns, where the last panel left them.
    LoadAbilityIconNames(m_AbilityIcons);
    LoadAgentIconData(m_AgentIcons);
    m_pAgentScroller = BuildColumn(agentsX, true);
    m_pAbilityScroller = BuildColumn(abilitiesX, false);
    BuildAgentColumn();
    BuildAbilityColumn();
    m_pAgentScroller->SetIncrementalScroll(s_fPrevScroll[0]);
    m_pAbilityScroller->SetIncrementalScroll(s_fPrevScroll[1]);
    Process(SGameTime());

    // Towers and abilities coming and going rebuild the columns.
    CEventManager* events = m_pGamePointers != nullptr ? m_pGamePointers->m_pEventManager : nullptr;
    CObserver<CTowerAddedManualWeaponEvent>::Subscribe(events);
    CObserver<CTowerRemovedEvent>::Subscribe(events);
    CObserver<CTowerRemovedManualWeaponEvent>::Subscribe(events);
    CObserver<CTowerSpawnedEvent>::Subscribe(events);
    CObserver<CTowerPurchaseAgentEvent>::Subscribe(events);
}

CDynamicScroller* CAbilitiesSelectionScreen_Phone5::BuildColumn(float x, bool agents)
{
    const float h = SpriteHeight(m_pAgentBox);
    const float step = 1.1f * h;
    auto* column =
        new CDynamicScroller(this, CVec2(x, 0.55f * h), CVec2(1.1f * h, static_cast<float>(kVisibleItems) * step));
    column->SetParent(m_pPanel);
    column->m_vStep = CVec2(0.0f, step);
    column->m_fStepLength = step;
    column->m_bSnapToItems = true;
    column->SetRestrictScrollMode(RESTRICT_SCROLL_ITEM_AT_CENTRE, kSideAgentsFirstSlot, 0.0f);
    column->SetEnableDragging(true);
    if (agents)
    {
        column->m_bDragOffDetection = true;
        column->m_fDragOffTolerance = 20.0f;
    }
    column->AddDelegate(this);

    const size_t first = agents ? 0 : 2;
    const char* const names[] = {"AgentPgLeft", "AgentPgRight", "AbilityPgLeft", "AbilityPgRight"};
    const float halfColumn = column->GetH() * 0.5f;
    for (size_t i = first; i < first + 2; ++i)
    {
        const bool up = i == first;
        CSpriteButton* arrow =
            MakeButton(names[i], up ? "scroll_arrow_left_small" : "scroll_arrow_right_small", column);
        arrow->SetAngle(90.0f);
        const float half = arrow->GetH() * 0.5f * arrow->GetScale().y;
        arrow->SetXY(0.0f, up ? -5.0f - halfColumn - half : halfColumn + half);
        m_pPageButtons[i] = arrow;
    }
    return column;
}

void CAbilitiesSelectionScreen_Phone5::BuildAgentColumn()
{
    BuildAgentTiles(m_pAgentScroller, {.font = kSideAgentsTileFont, .box = m_pAgentBox, .addAgentTile = true});
}

void CAbilitiesSelectionScreen_Phone5::BuildAbilityColumn()
{
    BuildAbilityTiles(
        m_pAbilityScroller,
        {.font = kSideAgentsIconFont, .box = m_pAbilityBox, .cooldown = m_pAbilityCooldown, .followWeaponsById = true});
}

void CAbilitiesSelectionScreen_Phone5::Uninit()
{
    CObserver<CTowerAddedManualWeaponEvent>::Subscribe(nullptr);
    CObserver<CTowerRemovedEvent>::Subscribe(nullptr);
    CObserver<CTowerRemovedManualWeaponEvent>::Subscribe(nullptr);
    CObserver<CTowerSpawnedEvent>::Subscribe(nullptr);
    CObserver<CTowerPurchaseAgentEvent>::Subscribe(nullptr);
    DeleteNodes();
    CAbilitiesSelectionScreen::Uninit();
}

void CAbilitiesSelectionScreen_Phone5::Process(const SGameTime& time)
{
    if (m_pPanel == nullptr)
        return;
    m_pPanel->UpdateTransform(false);
    m_pHelpButton->Process(time);
    m_pAgentScroller->Process(time);
    m_pAbilityScroller->Process(time);
    const CDynamicScroller* columns[] = {m_pAgentScroller, m_pAgentScroller, m_pAbilityScroller, m_pAbilityScroller};
    for (size_t i = 0; i < m_pPageButtons.size(); ++i)
    {
        CSpriteButton* button = m_pPageButtons[i];
        button->SetAlphaf(1.0f, SPRITE_CORNER_ALL);
        button->Process(time);
        const int centre = columns[i]->GetCurrentItem();
        const bool leadsNowhere = i % 2 == 0 ? centre <= 2 : centre >= columns[i]->GetItemCount() - 3;
        if (leadsNowhere)
            button->SetAlphaf(kSideAgentsDimmed, SPRITE_CORNER_ALL);
    }
    s_fPrevScroll[0] = m_pAgentScroller->GetScrollPosition();
    s_fPrevScroll[1] = m_pAbilityScroller->GetScrollPosition();
    SynchroniseTowerIcons(m_pAgentScroller);
}

void CAbilitiesSelectionScreen_Phone5::Input(const SGameTime& time)
{
    if (m_pPanel == nullptr)
        return;
    m_pHelpButton->Input(time);
    m_pAgentScroller->Input(time);
    m_pAbilityScroller->Input(time);
    for (CSpriteButton* button : m_pPageButtons)
        button->Input(time);
}

void CAbilitiesSelectionScreen_Phone5::Draw()
{
    if (m_pPanel == nullptr)
        return;
    m_pPanel->UpdateTransform(false);
    m_pHelpButton->UpdateTransform(false);
    m_pPanel->Draw(false);
    m_pHelpButton->Draw(true);
    for (CSprite* box : m_pHeaderBoxes)
        box->Draw(true);
    // The columns within the agents column's left and top edges, the panel's width and the
    // column's height.
    const CVec2 centre = m_pAgentScroller->GetXYConcat();
    const float left = centre.x - m_pAgentScroller->GetW() * 0.5f;
    const float top = centre.y - m_pAgentScroller->GetH() * 0.5f;
    CRenderSystem::BeginScissor(left, top, m_pPanel->GetW(), m_pAgentScroller->GetH());
    m_pAgentScroller->Draw(true);
    m_pAbilityScroller->Draw(true);
    CRenderSystem::EndScissor();
    for (CSpriteButton* button : m_pPageButtons)
        button->Draw(true);
    CRenderSystem::BeginScissor(left, top, m_pPanel->GetW(), m_pAgentScroller->GetH());
    for (CBaseScrollerItem* item : m_pAgentScroller->GetItems())
    {
        if (auto* tile = dynamic_cast<CTowerSelectionButtons*>(item))
            tile->DrawOverlay();
    }
    CRenderSystem::EndScissor();
}

void CAbilitiesSelectionScreen_Phone5::PageColumn(CDynamicScroller* column, int direction)
{
    // A page of five, so the first item of the new page rests in the top slot.
    const int centre = column->GetCurrentItem();
    const int page = kVisibleItems * (centre / kVisibleItems) + direction * kVisibleItems;
    column->SetIncrementalScroll(kSideAgentsFirstSlot - static_cast<float>(page));
}

void CAbilitiesSelectionScreen_Phone5::ButtonPressed(CBaseButton* button, SButtonCB& /*cb*/)
{
    if (button == nullptr || m_pPanel == nullptr)
        return;
    const std::string& name = button->GetName();
    if (name == "Info")
        ShowHelpBox();
    else if (name == "AgentPgLeft")
        PageColumn(m_pAgentScroller, -1);
    else if (name == "AgentPgRight")
        PageColumn(m_pAgentScroller, 1);
    else if (name == "AbilityPgLeft")
        PageColumn(m_pAbilityScroller, -1);
    else if (name == "AbilityPgRight")
        PageColumn(m_pAbilityScroller, 1);
    else if (name == "ConfirmYes")
        BuildAgentColumn();
}

std::vector<RectStruct> CAbilitiesSelectionScreen_Phone5::GetDragDeadZones() const
{
    const CGlobalVariables* globals = CGlobalVariables::Instance();
    const auto width = static_cast<float>(globals->screenWidth.load());
    const auto height = static_cast<float>(globals->screenHeight.load());
    const float panel = m_pPanel != nullptr ? m_pPanel->GetW() * m_pPanel->GetScale().x : 0.0f;
    const float edge = width - panel;
    return {RectStruct{0.0f, 60.0f, height - 50.0f, height}, RectStruct{edge - 60.0f, edge, height - 50.0f, height},
            RectStruct{edge, width, 0.0f, height}, RectStruct{edge - 55.0f, edge, 0.0f, 80.0f},
            RectStruct{0.0f, 50.0f, 0.0f, 60.0f}};
}

void CAbilitiesSelectionScreen_Phone5::HandleEvent(CTowerAddedManualWeaponEvent* /*event*/, bool& /*handled*/)
{
    BuildAgentColumn();
    BuildAbilityColumn();
}

void CAbilitiesSelectionScreen_Phone5::HandleEvent(CTowerRemovedEvent* /*event*/, bool& /*handled*/)
{
    BuildAbilityColumn();
}

void CAbilitiesSelectionScreen_Phone5::HandleEvent(CTowerRemovedManualWeaponEvent* /*event*/, bool& /*handled*/)
{
    BuildAbilityColumn();
}

void CAbilitiesSelectionScreen_Phone5::HandleEvent(CTowerSpawnedEvent* /*event*/, bool& /*handled*/)
{
    BuildAgentColumn();
}

void CAbilitiesSelectionScreen_Phone5::HandleEvent(CTowerPurchaseAgentEvent* /*event*/, bool& /*handled*/)
{
    BuildAgentColumn();
}
