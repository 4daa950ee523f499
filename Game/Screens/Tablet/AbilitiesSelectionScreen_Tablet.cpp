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
#include "Game/GameSystemPointers.h"
#include "Game/Managers/ManualWeaponManager.h"
#include "Game/Managers/RoundManager.h"
#include "Game/Managers/TowerManager.h"
#include "Game/Objects/Profile/GameProfile.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/Rules/GameRules.h"
#include "Game/Objects/Towers/BaseTower.h"
#include "Game/Objects/UI/AbilitySelectionButton.h"
#include "Game/Objects/UI/TowerSelectionButtons.h"
#include "Game/Objects/Weapons/Weapon.h"
#include "Game/Objects/Weapons/WeaponSlot.h"
#include "Game/Screens/Generic/Game/TowerPlacementScreen.h"
#include "Game/Screens/Generic/Menu/InfoBoxPopUp.h"
#include "Game/Screens/Screens.h"
#include "Game/Screens/Tablet/TowerSelectionScreen_Tablet.h"

float CAbilitiesSelectionScreen_Tablet::s_fPrevScroll = 0.0f;

namespace
{
constexpr const char* kBarSheet = "in_game_hud";
constexpr const char* kBarTitleFont = "vudadure_24_black_stroke";
constexpr const char* kBarTileFont = "vudadure_20_black_stroke";
constexpr const char* kBarAddAgentIcon = "add_agent_icon";
constexpr const char* kBarUnavailableCross = "tower_unavailable_cross";
constexpr float kBarTileStep = 1.1f; // a tile's slot is its box and a tenth
constexpr float kBarDimmed = 0.5f;
constexpr float kBarPlacementDepth = -1.0f;
constexpr float kBarHelpDepth = -1.0f;
// The farmer's twin shares the farmer's limit.
constexpr const char* kBarDodaRerozo = "DodaRerozo";
constexpr const char* kBarRazeviFarmer = "RazeviFarmer";

const char* const kBarHelpTitle = "DEPLOYMENT BAR";
const char* const kBarHelpText =
    "This is the Agents and Abilities deployment bar. From here you can drag Agents onto the battlefield just like "
    "regular towers.\n\nAbilities are slightly different. Once you unlock an ability it will be added to the "
    "deployment bar and you simply tap the icon to activate it. The ability will then go on a cooldown timer and you "
    "won't be able to activate it again until the timer resets.";

// A tower the rules count: standing, not on its way out, not an aircraft (as buying counts them).
bool BarCountsForLimits(const CBaseTower* tower)
{
    return tower != nullptr && !tower->m_bMarkedForRemoval && !tower->m_bIsAircraft;
}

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
    : CQuibsBaseScreen("AbilitiesSelectionScreen", pointers)
{
}

CAbilitiesSelectionScreen_Tablet::~CAbilitiesSelectionScreen_Tablet()
{
    m_AbilityIcons.clear();
    m_AgentIcons.clear();
    if (m_pBar != nullptr)
        m_pBar->DeleteChildren();
    delete m_pBar;
}

// --- Helpers ---

std::string CAbilitiesSelectionScreen_Tablet::ReadAssetText(const std::string& file) const
{
    std::string text;
    if (m_pFileIO == nullptr)
        return text;
    std::unique_ptr<IFile> handle = m_pFileIO->OpenFile(file, m_pFileIO->m_assetPolicy, eFileOpenMode_Read);
    if (handle == nullptr || !handle->ReadString(text))
        LOG_ERROR("%s could not be read", file.c_str());
    return text;
}

SSpriteInfo* CAbilitiesSelectionScreen_Tablet::Sprite(const std::string& name) const
{
    return m_pTextureManager != nullptr ? m_pTextureManager->GetSpriteInfoPtr(kBarSheet, name) : nullptr;
}

float CAbilitiesSelectionScreen_Tablet::SpriteWidth(const SSpriteInfo* info) const
{
    return info != nullptr ? info->fW : 0.0f;
}

float CAbilitiesSelectionScreen_Tablet::SpriteHeight(const SSpriteInfo* info) const
{
    return info != nullptr ? info->fH : 0.0f;
}

CSpriteButton* CAbilitiesSelectionScreen_Tablet::MakeButton(const std::string& name, const std::string& frame,
                                                            CBasePositionableObject* parent)
{
    auto* button = new CSpriteButton(m_pInput, name, CVec2(), Sprite(frame), false);
    button->SetParent(parent);
    button->RegisterListener(SButtonListener{TOUCH_FLAG_ALL, BUTTON_MODE_CLICK, this});
    return button;
}

bool CAbilitiesSelectionScreen_Tablet::RoundsRunning() const
{
    const CRoundManager* rounds = m_pGamePointers != nullptr ? m_pGamePointers->m_pRoundManager : nullptr;
    return rounds != nullptr && rounds->IsRoundInProgress();
}

// --- The definition files ---

CAbilitiesSelectionScreen_Tablet::tAbilityIcons
CAbilitiesSelectionScreen_Tablet::ParseAbilityIconNames(const std::string& text, const std::string& file,
                                                        CWeaponFactory* weapons, CTextureManager* textures)
{
    // The tower panel reads the same file; its entries that are towers are not abilities.
    tAbilityIcons icons;
    const CTowerSelectionScreen_Tablet::tAbilityIcons groups =
        CTowerSelectionScreen_Tablet::ParseAbilityIcons(text, file);
    for (const auto& [tower, entries] : groups)
    {
        for (const CTowerSelectionScreen_Tablet::SAbilityIconEntry& entry : entries)
        {
            if (entry.isTower)
                continue;
            const auto index =
                weapons != nullptr
                    ? static_cast<unsigned int>(weapons->StringToFlag(CWeaponFactory::eCategory_WeaponType, entry.type))
                    : 0u;
            icons[index] = textures != nullptr ? textures->GetSpriteInfoPtr(kBarSheet, entry.icon) : nullptr;
        }
    }
    return icons;
}

CAbilitiesSelectionScreen_Tablet::tAgentIcons
CAbilitiesSelectionScreen_Tablet::ParseAgentIconData(const std::string& text, const std::string& file,
                                                     CTowerFactory* towers)
{
    tAgentIcons icons;
    try
    {
        const nlohmann::json document = nlohmann::json::parse(text);
        const auto items = document.find("Items");
        if (items == document.end() || !items->is_array())
        {
            LOG_ERROR("%s: \"Items\" is not an array", file.c_str());
            return icons;
        }
        for (const nlohmann::json& entry : *items)
        {
            const auto type = entry.is_object() ? entry.find("Type") : entry.end();
            const auto icon = entry.is_object() ? entry.find("Icon") : entry.end();
            if (type == entry.end() || icon == entry.end() || !type->is_string() || !icon->is_string())
            {
                LOG_ERROR("%s: an entry lacks the text \"Type\" or \"Icon\"", file.c_str());
                continue;
            }
            // A name the factory does not know gives type 0, which nobody ever holds.
            const unsigned long long flag =
                towers != nullptr ? towers->StringToFlag(CTowerFactory::eCategory_TowerType, type->get<std::string>())
                                  : 0ull;
            const auto autoPlace = entry.find("AutoPlace");
            const bool placeAtOnce = autoPlace != entry.end() && autoPlace->is_boolean() && autoPlace->get<bool>();
            icons[flag] = {placeAtOnce, icon->get<std::string>()};
        }
    }
    catch (const std::exception& error)
    {
        LOG_ERROR("%s: %s", file.c_str(), error.what());
    }
    return icons;
}

void CAbilitiesSelectionScreen_Tablet::LoadAbilityIconNames(tAbilityIcons& icons)
{
    CWeaponFactory* weapons = m_pGamePointers != nullptr ? m_pGamePointers->m_pWeaponFactory : nullptr;
    icons = ParseAbilityIconNames(ReadAssetText(kAbilityIconFile), kAbilityIconFile, weapons, m_pTextureManager);
}

void CAbilitiesSelectionScreen_Tablet::LoadAgentIconData(tAgentIcons& icons)
{
    CTowerFactory* towers = m_pGamePointers != nullptr ? m_pGamePointers->m_pTowerFactory : nullptr;
    icons = ParseAgentIconData(ReadAssetText(kAgentIconFile), kAgentIconFile, towers);
}

// --- Life cycle ---

void CAbilitiesSelectionScreen_Tablet::Init(IScreenData* data)
{
    // 1. Assets.
    CQuibsBaseScreen::Init(data);
    for (const char* font : {"vudadure_24_black_stroke", "vudadure_22_black_stroke", "vudadure_20_black_stroke"})
        StartUsingAsset(CAssetBag::ASSET_FONT, font);
    StartUsingAsset(CAssetBag::ASSET_TEXTURE, kBarSheet);

    // 2. The owner and both tables.
    if (const auto* bar = dynamic_cast<const SAbilitiesSelectionData*>(data))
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

void CAbilitiesSelectionScreen_Tablet::ShowHelpBox()
{
    SInfoBoxPopUpData data;
    data.title = kBarHelpTitle;
    data.text = kBarHelpText;
    data.showBuy = false;
    CQuibsBaseScreen* popup =
        GetScreenForParadigm("InfoBoxPopUp", CGlobalVariables::Instance()->uiParadigm, m_pGamePointers);
    if (popup != nullptr)
        Load(popup, &data, kBarHelpDepth, {});
    if (m_pInput != nullptr)
        m_pInput->ResetInput();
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
    const CPlayerProfileV1* player = m_pGamePointers != nullptr ? m_pGamePointers->m_pPlayerProfile : nullptr;
    const CGameProfile* profile = m_pGamePointers != nullptr ? m_pGamePointers->m_pGameProfile : nullptr;
    auto held = [&](unsigned long long type)
    {
        return (player != nullptr ? player->GetInventoryTowerCount(type) : 0u) +
               (profile != nullptr ? profile->GetInventoryTowerCount(type) : 0u);
    };
    int total = 0;
    for (const auto& [type, entry] : m_AgentIcons)
        total += static_cast<int>(held(type));

    // 2. Only a change of the total rebuilds the row, in ascending type order.
    if (total == m_LastAgentTotal)
        return;
    m_LastAgentTotal = total;
    while (scroller->GetItemCount() > 0)
        scroller->DeleteItem(scroller->GetItemCount() - 1);
    std::shared_ptr<CFont> font = m_pFontManager != nullptr ? m_pFontManager->GetFont(kBarTileFont) : nullptr;
    SSpriteInfo* cross = Sprite(kBarUnavailableCross);
    CTowerFactory* towers = m_pGamePointers != nullptr ? m_pGamePointers->m_pTowerFactory : nullptr;
    for (const auto& [type, entry] : m_AgentIcons)
    {
        if (type == 0 || held(type) == 0)
            continue;
        const std::string name =
            towers != nullptr ? towers->FlagToString(CTowerFactory::eCategory_TowerType, type) : "";
        auto* tile = new CTowerSelectionButtons(type, cross, Sprite(entry.second), m_pAgentBox, nullptr, name,
                                                entry.second, font, false);
        tile->m_pGamePointers = m_pGamePointers;
        tile->m_bAutoPlace = entry.first;
        tile->m_Availability = CTowerTileTexts::eAvailable;
        scroller->AddItem(tile);
    }

    // 3. The add-agent tile ends the row; it does nothing.
    auto* add = new CTowerSelectionButtons(0, cross, Sprite(kBarAddAgentIcon), m_pAgentBox, nullptr, kBarAddAgentIcon,
                                           kBarAddAgentIcon, font, false);
    add->m_bAutoPlace = true;
    add->m_Availability = CTowerTileTexts::eAvailable;
    scroller->AddItem(add);
}

bool CAbilitiesSelectionScreen_Tablet::GameRulesAllowsTower(const unsigned long long& towerType) const
{
    if (m_pGamePointers == nullptr)
        return false;
    const CGameRules* rules = m_pGamePointers->m_pGameRules;
    if (rules == nullptr)
        return true;
    if ((rules->GetInfo().LockedTowers & towerType) != 0)
        return false;
    int ofType = 0;
    int total = 0;
    if (const CTowerManager* towers = m_pGamePointers->m_pTowerManager)
    {
        for (const CBaseTower* tower : towers->GetTowers())
        {
            if (!BarCountsForLimits(tower))
                continue;
            ++total;
            ofType += tower->m_TowerType == towerType ? 1 : 0;
        }
    }
    return rules->HasSpaceForTower(ofType, total);
}

void CAbilitiesSelectionScreen_Tablet::SynchroniseTowerIcons(CDynamicScroller* scroller)
{
    if (scroller == nullptr)
        return;
    CTowerFactory* towers = m_pGamePointers != nullptr ? m_pGamePointers->m_pTowerFactory : nullptr;
    const unsigned long long doda =
        towers != nullptr ? towers->StringToFlag(CTowerFactory::eCategory_TowerType, kBarDodaRerozo) : 0ull;
    const unsigned long long farmer =
        towers != nullptr ? towers->StringToFlag(CTowerFactory::eCategory_TowerType, kBarRazeviFarmer) : 0ull;
    for (CBaseScrollerItem* item : scroller->GetItems())
    {
        auto* tile = dynamic_cast<CTowerSelectionButtons*>(item);
        if (tile == nullptr)
            continue;
        const unsigned long long type = doda != 0 && tile->m_TowerType == doda ? farmer : tile->m_TowerType;
        const bool allowed = GameRulesAllowsTower(type);
        tile->m_Availability = allowed ? CTowerTileTexts::eAvailable : CTowerTileTexts::eNotAllowed;
        if (CSprite* box = tile->GetBoxSprite())
        {
            SSpriteInfo* frame = allowed ? m_pAgentBox : m_pAgentBoxRed;
            if (frame != nullptr)
                box->SetTexture(frame, false);
        }
        if (CSprite* mark = tile->GetUnavailableMark())
            mark->m_bVisible = !allowed;
    }
}

// --- The abilities row ---

void CAbilitiesSelectionScreen_Tablet::CreateAbilityIcons(CDynamicScroller* scroller)
{
    // 1.
    CManualWeaponManager* manual = m_pGamePointers != nullptr ? m_pGamePointers->m_pManualWeaponManager : nullptr;
    if (scroller == nullptr || manual == nullptr)
        return;
    while (scroller->GetItemCount() > 0)
        scroller->DeleteItem(scroller->GetItemCount() - 1);

    // 2. - 3. A tile per kind, in ascending type order, when its first weapon's slot is on and the
    // kind has an icon.
    std::shared_ptr<CFont> font = m_pFontManager != nullptr ? m_pFontManager->GetFont(kBarTileFont) : nullptr;
    for (const auto& [type, entries] : manual->GetWeaponsByType())
    {
        if (entries.empty() || entries.front().weapon == nullptr)
            continue;
        CWeapon* first = entries.front().weapon;
        CBaseTower* tower = first->GetUserTower();
        CWeaponSlot* slot = tower != nullptr ? tower->GetSlotByWeapon(first) : nullptr;
        if (slot == nullptr ||
            !tower->m_ModifierStack.CalculateWeaponSlotEnabled(slot->m_bEnabled, tower->GetIndexOfSlot(slot), slot))
            continue;
        const auto icon = m_AbilityIcons.find(type);
        if (icon == m_AbilityIcons.end() || icon->second == nullptr)
            continue;
        scroller->AddItem(new CAbilitySelectionButton(icon->second, m_pAbilityBox, m_pAbilityCooldown, font, entries));
    }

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

bool CAbilitiesSelectionScreen_Tablet::FireAbility(CAbilitySelectionButton* tile)
{
    if (tile == nullptr || !tile->FireNextWeapon())
        return false;
    // The tap is spent here and reaches nothing below.
    if (m_pInput != nullptr)
        m_pInput->ResetInput();
    return true;
}

// --- Taps and drags ---

void CAbilitiesSelectionScreen_Tablet::LoadPlacement(const std::string& towerName, const CVec2& at, bool placeAtOnce,
                                                     bool deadZones)
{
    if (m_pOwnerScreen == nullptr)
    {
        LOG_ERROR("AbilitiesSelectionScreen: no screen to place \"%s\" on", towerName.c_str());
        return;
    }
    CQuibsBaseScreen* made =
        GetScreenForParadigm("TowerPlacementScreen", CGlobalVariables::Instance()->uiParadigm, m_pGamePointers);
    auto* placement = dynamic_cast<PlacementScreen*>(made);
    if (placement == nullptr)
    {
        delete made;
        return;
    }
    if (deadZones)
    {
        // The bar's corner and the top-left corner take no drops.
        const float screenHeight = static_cast<float>(CGlobalVariables::Instance()->screenHeight.load());
        const float barHeight = m_pBar != nullptr ? m_pBar->GetH() : 0.0f;
        placement->AddDeadZone(RectStruct{0.0f, 60.0f, screenHeight - 50.0f - barHeight, screenHeight - barHeight});
        placement->AddDeadZone(RectStruct{0.0f, 50.0f, 0.0f, 40.0f});
    }
    STowerPlacementData data;
    data.towerName = towerName;
    data.pointerPosition = at;
    data.placeAtOnce = placeAtOnce;
    m_pOwnerScreen->Load(placement, &data, kBarPlacementDepth, {});
}

void CAbilitiesSelectionScreen_Tablet::ScrollerClickedItem(CDynamicScroller* scroller, int index)
{
    if (scroller == nullptr || index < 0 || index >= scroller->GetItemCount())
        return;
    CBaseScrollerItem* item = scroller->GetItems()[static_cast<size_t>(index)];
    if (scroller == m_pAbilityScroller)
    {
        if (RoundsRunning())
            FireAbility(dynamic_cast<CAbilitySelectionButton*>(item));
        return;
    }
    if (scroller != m_pAgentScroller)
        return;
    auto* tile = dynamic_cast<CTowerSelectionButtons*>(item);
    if (tile == nullptr || !tile->m_bAutoPlace || tile->m_TowerType == 0 || !RoundsRunning())
        return;
    // Placed at once off the map's corner; the placement screen's checks still decide.
    LoadPlacement(tile->m_TowerName, CVec2(-100.0f, -100.0f), true, false);
}

void CAbilitiesSelectionScreen_Tablet::ScrollerDraggedOffItem(CDynamicScroller* scroller, int index)
{
    if (scroller != m_pAgentScroller || scroller == nullptr || index < 0 || index >= scroller->GetItemCount())
        return;
    auto* tile = dynamic_cast<CTowerSelectionButtons*>(scroller->GetItems()[static_cast<size_t>(index)]);
    if (tile == nullptr || tile->m_Availability != CTowerTileTexts::eAvailable || tile->m_bAutoPlace)
        return;
    const CVec2 at = m_pInput != nullptr ? m_pInput->GetPosition(0, TOUCHTYPE_CURRENT) : CVec2();
    LoadPlacement(tile->m_TowerName, at, false, true);
}
