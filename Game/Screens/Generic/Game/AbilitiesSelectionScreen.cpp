#include "Game/Screens/Generic/Game/AbilitiesSelectionScreen.h"

#include <algorithm>
#include <exception>
#include <memory>

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Graphics/Fonts/FontManager.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/DynamicScroller.h"
#include "Framework/NewFramework/Graphics/Objects/SpriteButton.h"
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

namespace
{
constexpr const char* kDeploySheet = "in_game_hud";
constexpr const char* kDeployAddAgentIcon = "add_agent_icon";
constexpr const char* kDeployUnavailableCross = "tower_unavailable_cross";
constexpr float kDeployPlacementDepth = -1.0f;
constexpr float kDeployHelpDepth = -1.0f;
// The farmer's twin shares the farmer's limit.
constexpr const char* kDeployDodaRerozo = "DodaRerozo";
constexpr const char* kDeployRazeviFarmer = "RazeviFarmer";

const char* const kDeployHelpTitle = "DEPLOYMENT BAR";
const char* const kDeployHelpText =
    "This is the Agents and Abilities deployment bar. From here you can drag Agents onto the battlefield just like "
    "regular towers.\n\nAbilities are slightly different. Once you unlock an ability it will be added to the "
    "deployment bar and you simply tap the icon to activate it. The ability will then go on a cooldown timer and you "
    "won't be able to activate it again until the timer resets.";

// A tower the rules count: standing, not on its way out, not an aircraft (as buying counts them).
bool DeployCountsForLimits(const CBaseTower* tower)
{
    return tower != nullptr && !tower->m_bMarkedForRemoval && !tower->m_bIsAircraft;
}
} // namespace

CAbilitiesSelectionScreen::CAbilitiesSelectionScreen(CGameSystemPointers* pointers)
    : CQuibsBaseScreen("AbilitiesSelectionScreen", pointers)
{
}

CAbilitiesSelectionScreen::~CAbilitiesSelectionScreen()
{
    m_AbilityIcons.clear();
    m_AgentIcons.clear();
}

float CAbilitiesSelectionScreen::SpriteWidth(const SSpriteInfo* info)
{
    return info != nullptr ? info->fW : 0.0f;
}

float CAbilitiesSelectionScreen::SpriteHeight(const SSpriteInfo* info)
{
    return info != nullptr ? info->fH : 0.0f;
}

std::string CAbilitiesSelectionScreen::ReadAssetText(const std::string& file) const
{
    std::string text;
    if (m_pFileIO == nullptr)
        return text;
    std::unique_ptr<IFile> handle = m_pFileIO->OpenFile(file, m_pFileIO->m_assetPolicy, eFileOpenMode_Read);
    if (handle == nullptr || !handle->ReadString(text))
        LOG_ERROR("%s could not be read", file.c_str());
    return text;
}

SSpriteInfo* CAbilitiesSelectionScreen::Sprite(const std::string& name) const
{
    return m_pTextureManager != nullptr ? m_pTextureManager->GetSpriteInfoPtr(kDeploySheet, name) : nullptr;
}

CSpriteButton* CAbilitiesSelectionScreen::MakeButton(const std::string& name, const std::string& frame,
                                                     CBasePositionableObject* parent)
{
    auto* button = new CSpriteButton(m_pInput, name, CVec2(), Sprite(frame), false);
    button->SetParent(parent);
    button->RegisterListener(SButtonListener{TOUCH_FLAG_ALL, BUTTON_MODE_CLICK, this});
    return button;
}

bool CAbilitiesSelectionScreen::RoundsRunning() const
{
    const CRoundManager* rounds = m_pGamePointers != nullptr ? m_pGamePointers->m_pRoundManager : nullptr;
    return rounds != nullptr && rounds->IsRoundInProgress();
}

CAbilitiesSelectionScreen::tAbilityIcons CAbilitiesSelectionScreen::ParseAbilityIconNames(const std::string& text,
                                                                                          const std::string& file,
                                                                                          CWeaponFactory* weapons,
                                                                                          CTextureManager* textures)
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
            icons[index] = textures != nullptr ? textures->GetSpriteInfoPtr(kDeploySheet, entry.icon) : nullptr;
        }
    }
    return icons;
}

CAbilitiesSelectionScreen::tAgentIcons
CAbilitiesSelectionScreen::ParseAgentIconData(const std::string& text, const std::string& file, CTowerFactory* towers)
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

void CAbilitiesSelectionScreen::LoadAbilityIconNames(tAbilityIcons& icons)
{
    CWeaponFactory* weapons = m_pGamePointers != nullptr ? m_pGamePointers->m_pWeaponFactory : nullptr;
    icons = ParseAbilityIconNames(ReadAssetText(kAbilityIconFile), kAbilityIconFile, weapons, m_pTextureManager);
}

void CAbilitiesSelectionScreen::LoadAgentIconData(tAgentIcons& icons)
{
    CTowerFactory* towers = m_pGamePointers != nullptr ? m_pGamePointers->m_pTowerFactory : nullptr;
    icons = ParseAgentIconData(ReadAssetText(kAgentIconFile), kAgentIconFile, towers);
}

bool CAbilitiesSelectionScreen::GameRulesAllowsTower(const unsigned long long& towerType) const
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
            if (!DeployCountsForLimits(tower))
                continue;
            ++total;
            ofType += tower->m_TowerType == towerType ? 1 : 0;
        }
    }
    return rules->HasSpaceForTower(ofType, total);
}

void CAbilitiesSelectionScreen::SynchroniseTowerIcons(CDynamicScroller* scroller)
{
    if (scroller == nullptr)
        return;
    CTowerFactory* towers = m_pGamePointers != nullptr ? m_pGamePointers->m_pTowerFactory : nullptr;
    const unsigned long long doda =
        towers != nullptr ? towers->StringToFlag(CTowerFactory::eCategory_TowerType, kDeployDodaRerozo) : 0ull;
    const unsigned long long farmer =
        towers != nullptr ? towers->StringToFlag(CTowerFactory::eCategory_TowerType, kDeployRazeviFarmer) : 0ull;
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

bool CAbilitiesSelectionScreen::FireAbility(CAbilitySelectionButton* tile)
{
    if (tile == nullptr || !tile->FireNextWeapon())
        return false;
    // The tap is spent here and reaches nothing below, where the layout says so.
    if (FiringSpendsTheTap() && m_pInput != nullptr)
        m_pInput->ResetInput();
    return true;
}

void CAbilitiesSelectionScreen::ShowHelpBox()
{
    SInfoBoxPopUpData data;
    data.title = kDeployHelpTitle;
    data.text = kDeployHelpText;
    data.showBuy = false;
    CQuibsBaseScreen* popup =
        GetScreenForParadigm("InfoBoxPopUp", CGlobalVariables::Instance()->uiParadigm, m_pGamePointers);
    if (popup != nullptr)
        LoadWithData(popup, data, kDeployHelpDepth, {});
    if (m_pInput != nullptr)
        m_pInput->ResetInput();
}

unsigned int CAbilitiesSelectionScreen::HeldAgents(unsigned long long type) const
{
    const CPlayerProfileV1* player = m_pGamePointers != nullptr ? m_pGamePointers->m_pPlayerProfile : nullptr;
    const CGameProfile* profile = m_pGamePointers != nullptr ? m_pGamePointers->m_pGameProfile : nullptr;
    return (player != nullptr ? player->GetInventoryTowerCount(type) : 0u) +
           (profile != nullptr ? profile->GetInventoryTowerCount(type) : 0u);
}

void CAbilitiesSelectionScreen::EmptyRow(CDynamicScroller* scroller)
{
    while (scroller != nullptr && scroller->GetItemCount() > 0)
        scroller->DeleteItem(scroller->GetItemCount() - 1);
}

void CAbilitiesSelectionScreen::BuildAgentTiles(CDynamicScroller* scroller, const STileLook& look)
{
    if (scroller == nullptr)
        return;
    EmptyRow(scroller);
    std::shared_ptr<CFont> font = m_pFontManager != nullptr ? m_pFontManager->GetFont(look.font) : nullptr;
    SSpriteInfo* cross = Sprite(kDeployUnavailableCross);
    CTowerFactory* towers = m_pGamePointers != nullptr ? m_pGamePointers->m_pTowerFactory : nullptr;
    for (const auto& [type, entry] : m_AgentIcons)
    {
        if (type == 0 || HeldAgents(type) == 0)
            continue;
        const std::string name =
            towers != nullptr ? towers->FlagToString(CTowerFactory::eCategory_TowerType, type) : "";
        auto* tile = new CTowerSelectionButtons(type, cross, Sprite(entry.second), look.box, look.costIcon, name,
                                                entry.second, font, false);
        tile->m_pGamePointers = m_pGamePointers;
        tile->m_bAutoPlace = entry.first;
        tile->m_Availability = CTowerTileTexts::eAvailable;
        scroller->AddItem(tile);
    }
    if (!look.addAgentTile)
        return;
    // The add-agent tile ends the row; it does nothing.
    auto* add = new CTowerSelectionButtons(0, cross, Sprite(kDeployAddAgentIcon), look.box, nullptr,
                                           kDeployAddAgentIcon, kDeployAddAgentIcon, font, false);
    add->m_bAutoPlace = true;
    add->m_Availability = CTowerTileTexts::eAvailable;
    scroller->AddItem(add);
}

void CAbilitiesSelectionScreen::BuildAbilityTiles(CDynamicScroller* scroller, const STileLook& look)
{
    CManualWeaponManager* manual = m_pGamePointers != nullptr ? m_pGamePointers->m_pManualWeaponManager : nullptr;
    if (scroller == nullptr || manual == nullptr)
        return;
    EmptyRow(scroller);
    std::shared_ptr<CFont> font = m_pFontManager != nullptr ? m_pFontManager->GetFont(look.font) : nullptr;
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
        auto* tile = new CAbilitySelectionButton(icon->second, look.box, look.cooldown, font, entries);
        if (look.followWeaponsById)
            tile->FollowWeaponsById(m_pGamePointers->m_pTowerManager);
        scroller->AddItem(tile);
    }
}

void CAbilitiesSelectionScreen::LoadPlacement(const std::string& towerName, const CVec2& at, bool placeAtOnce,
                                              const std::vector<RectStruct>& deadZones)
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
    for (const RectStruct& zone : deadZones)
        placement->AddDeadZone(zone);
    STowerPlacementData data;
    data.towerName = towerName;
    data.pointerPosition = at;
    data.placeAtOnce = placeAtOnce;
    m_pOwnerScreen->LoadWithData(placement, data, kDeployPlacementDepth, {});
}

void CAbilitiesSelectionScreen::ScrollerClickedItem(CDynamicScroller* scroller, int index)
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
    LoadPlacement(tile->m_TowerName, CVec2(-100.0f, -100.0f), true, {});
    AgentPlacedAtOnce();
}

void CAbilitiesSelectionScreen::ScrollerDraggedOffItem(CDynamicScroller* scroller, int index)
{
    if (scroller != m_pAgentScroller || scroller == nullptr || index < 0 || index >= scroller->GetItemCount())
        return;
    auto* tile = dynamic_cast<CTowerSelectionButtons*>(scroller->GetItems()[static_cast<size_t>(index)]);
    if (tile == nullptr || tile->m_Availability != CTowerTileTexts::eAvailable || tile->m_bAutoPlace)
        return;
    const CVec2 at = m_pInput != nullptr ? m_pInput->GetPosition(0, TOUCHTYPE_CURRENT) : CVec2();
    LoadPlacement(tile->m_TowerName, at, false, GetDragDeadZones());
    AgentDraggedOff();
}
