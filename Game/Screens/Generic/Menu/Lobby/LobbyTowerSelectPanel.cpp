// The tower-select step's panel: the paged tower list, the loadout row with the bonus button, the
// power slots, the spy card and the farmer button, and the presses they report.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/ColouredButton.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Framework/NewFramework/Graphics/Objects/DynamicScroller.h"
#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Framework/NewFramework/Graphics/Objects/SpriteChangeButton.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Game/Audio/GameSFXManager.h"
#include "Game/Factories/PowerFactory.h"
#include "Game/Factories/TowerFactory.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Application/GlobalGameValues.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/UserInterface/FlashingButton.h"
#include "Game/Objects/UserInterface/PoppingObject.h"
#include "Game/Objects/UserInterface/SpyPlayerCard.h"
#include "Game/Objects/UserInterface/TowerButton.h"
#include "Game/Objects/UserInterface/ValueDisplay.h"
#include "Game/Screens/Generic/Menu/Lobby/LoadoutRandomiser.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyData.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyDrawing.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyModuleTowerSelect.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyScreen.h"
#include "Game/Objects/UserInterface/PopupLayouts.h"

using namespace LobbyDrawing;

namespace
{
constexpr uint64_t kRazeviFarmer = uint64_t{1} << 33;
constexpr uint64_t kDodaRerozo = uint64_t{1} << 34;
// The list's view: four columns of two tiles, a column a quarter of its width.
constexpr float kListWidth = 166.0f;
constexpr float kListHeight = 100.0f;
constexpr float kColumnSpacing = kListWidth / CTowerListPaging::kColumnsInView;
constexpr float kSpySlideSeconds = 0.3f;

void DeleteNode(CBasePositionableObject* node)
{
    if (!node)
        return;
    // A tower tile deletes its own parts, so the tiles go first, each as a whole.
    std::vector<CTowerButton*> tiles;
    FindObjects<CTowerButton>(node, tiles);
    for (CTowerButton* tile : tiles)
        delete tile;
    node->DeleteChildren();
    delete node;
}

SSpriteInfo* Cell(const SLobbyModuleData& data, const char* sheet, const std::string& cell)
{
    CTextureManager* textures = data.pPointers ? data.pPointers->m_pTextureManager : nullptr;
    return textures && textures->GetSpriteInfoExists(sheet, cell) ? textures->GetSpriteInfoPtr(sheet, cell) : nullptr;
}

CSpriteChangeButton* MakeSpriteButton(const SLobbyModuleData& data, const std::string& name, const char* cell,
                                      const char* disabledCell, CVec2 position, CBasePositionableObject* parent)
{
    CInput* input = data.pPointers ? data.pPointers->m_pInput : nullptr;
    SSpriteInfo* normal = Cell(data, kSheet, cell);
    SSpriteInfo* disabled = disabledCell ? Cell(data, kSheet, disabledCell) : normal;
    auto* button = new CSpriteChangeButton(input, name, position, normal, normal, disabled, "TAP", true);
    if (data.pLobbyScreen)
        button->RegisterListener(SButtonListener{TOUCH_FLAG_ALL, BUTTON_MODE_CLICK, data.pLobbyScreen});
    button->SetParent(parent);
    return button;
}
} // namespace

namespace
{
// The panel's art ("towers_panel_bg") and where it and the power slots stand from the centre.
constexpr float kTowerPanelArtWidth = 330.0f;
constexpr float kTowerPanelArtHeight = 128.0f;
constexpr float kTowerPanelDropY = 72.0f;
// The powers group: its title, then the three recesses in a row below it, inside the art's
// lower edge (the loadout row's tiles end about 73 points below the centre).
constexpr float kPowerGroupX = 30.0f;
constexpr float kPowerGroupY = 80.0f;
constexpr float kPowerSlotX = 20.0f;
constexpr float kPowerSlotSpacing = 45.0f;
constexpr float kPowerSlotY = 32.0f;
constexpr float kPowerRecessSize = 44.0f * 0.75f;
} // namespace

CLobbyModule_TowerSelect::SRect CLobbyModule_TowerSelect::GetPanelArtRect(float width, float height)
{
    const float x = width * 0.5f;
    const float y = height * 0.5f + kTowerPanelDropY;
    return {x - kTowerPanelArtWidth * 0.5f, y - kTowerPanelArtHeight * 0.5f, x + kTowerPanelArtWidth * 0.5f,
            y + kTowerPanelArtHeight * 0.5f};
}

CLobbyModule_TowerSelect::SRect CLobbyModule_TowerSelect::GetPowerSlotRect(int slot, float width, float height)
{
    const float x = width * 0.5f + kPowerGroupX + kPowerSlotX + kPowerSlotSpacing * static_cast<float>(slot);
    const float y = height * 0.5f + kPowerGroupY + kPowerSlotY;
    const float half = kPowerRecessSize * 0.5f;
    return {x - half, y - half, x + half, y + half};
}

CLobbyModule_TowerSelect::~CLobbyModule_TowerSelect()
{
    DeleteNode(m_pPanelRoot);
    DeleteNode(m_pSpyContainer);
    DeleteNode(m_pSpyButtonContainer);
    DeleteNode(m_pFarmerContainer);
}

std::vector<uint64_t> CLobbyModule_TowerSelect::GetListedTowers() const
{
    if (m_sData.pLobbyRules && m_sData.pLobbyRules->UnlockAllTowers)
        return LobbyTowers::SelectableTypes();
    const CPlayerProfileV1* profile = m_sData.pPointers ? m_sData.pPointers->m_pPlayerProfile : nullptr;
    return profile ? profile->UnlockedTowers : std::vector<uint64_t>();
}

bool CLobbyModule_TowerSelect::QualifiesForFarmer(const CLobbyRules& rules, const CPlayerProfileV1* profile)
{
    if (!rules.ShouldAllowRazeviFarmer || !profile)
        return false;
    const auto& unlocked = profile->UnlockedTowers;
    const bool farmUnlocked = std::find(unlocked.begin(), unlocked.end(), LobbyTowers::kFarmMask) != unlocked.end();
    return profile->BattleScore > 75 || farmUnlocked;
}

void CLobbyModule_TowerSelect::BuildPanel()
{
    if (m_bPanelBuilt || !m_sData.pBottomPanel)
        return;
    m_bPanelBuilt = true;
    m_pPanelRoot = new CBasePositionableObject();
    m_pPanelRoot->SetParent(m_sData.pBottomPanel);

    // The panel's art across the lower half; the list to its left, the loadout to its right.
    const float width = ScreenWidth();
    const float height = ScreenHeight();
    const CVec2 art = FromTopLeft(width * 0.5f, height * 0.5f + kTowerPanelDropY);
    CCompoundSprite* panel = AddLayout(m_sData, m_pPanelRoot, kLayoutFolder, "towers_panel.json", art);
    panel->SetScale(-1.0f, 1.0f);
    BuildTowerList(m_pPanelRoot);
    BuildLoadoutRow(m_pPanelRoot);
    BuildPowerSlots(m_pPanelRoot);
    BuildSpyGroup();
    BuildFarmerGroup();

    // The Ready button in the bottom-right corner.
    CGameSystemPointers* pointers = m_sData.pPointers;
    SCompoundSprite* readyLayout =
        pointers && pointers->m_pTextureManager
            ? pointers->m_pTextureManager->LoadCompound(kLayoutFolder, PopupLayouts::kReadyButton, false)
            : nullptr;
    auto* ready =
        new CFlashingButton(pointers ? pointers->m_pInput : nullptr, "Ready", CVec2(), readyLayout, true, "TAP");
    if (m_sData.pLobbyScreen)
        ready->RegisterListener(SButtonListener{TOUCH_FLAG_ALL, BUTTON_MODE_CLICK, m_sData.pLobbyScreen});
    const CVec2 corner = FromTopLeft(width - ready->GetW() * 0.5f - 8.0f, height - ready->GetH() * 0.5f - 6.0f);
    ready->SetXY(corner.x, corner.y);
    ready->SetParent(m_pPanelRoot);
    AddText(m_sData, ready, kTitleFont, "READY", CVec2(0.0f, -2.0f));
    m_pReadyButton = ready;
    RefreshPanel();
}

void CLobbyModule_TowerSelect::BuildTowerList(CBasePositionableObject* root)
{
    const CLobbyRules* rules = m_sData.pLobbyRules;
    CGameSystemPointers* pointers = m_sData.pPointers;
    CTextureManager* textures = pointers ? pointers->m_pTextureManager : nullptr;
    CTowerFactory* towers = pointers ? pointers->m_pTowerFactory : nullptr;
    const CVec2 centre = FromTopLeft(ScreenWidth() * 0.5f - 70.0f, ScreenHeight() * 0.5f + 80.0f);
    m_pListNode = new CBasePositionableObject();
    m_pListNode->SetXY(centre.x, centre.y);
    m_pListNode->SetParent(root);
    AddText(m_sData, root, kTitleFont, "Choose Towers", CVec2(centre.x, centre.y - 62.0f))->SetScale(0.6f, 0.6f);

    // The list scrolls by drags and by the page arrows, inside its first and last page.
    m_pTowerList = new CDynamicScroller(pointers, CVec2(), CVec2(kListWidth, kListHeight));
    m_pTowerList->m_vStep = CVec2(kColumnSpacing, 0.0f);
    m_pTowerList->m_fStepLength = kColumnSpacing;
    m_pTowerList->SetParent(m_pListNode);

    // Two towers a column, at least four columns; the rules may take the choice away.
    const std::vector<uint64_t> listed = GetListedTowers();
    m_Paging = CTowerListPaging(listed.size());
    const bool disabled = rules && (rules->ForceRandomiseTowers || rules->ForceRandomiseTowersSame);
    m_ListColumns.assign(static_cast<size_t>(m_Paging.GetColumns()), {});
    std::vector<CTowerButtonScrollerItem*> columns;
    for (int c = 0; c < m_Paging.GetColumns(); ++c)
    {
        columns.push_back(new CTowerButtonScrollerItem());
        m_pTowerList->AddItem(columns.back());
    }
    for (size_t i = 0; i < listed.size(); ++i)
    {
        auto* tile = new CTowerButton(pointers ? pointers->m_pInput : nullptr, "Tower", textures, "white_bg_box",
                                      "bonus_tower_question_mark", false, true, true);
        tile->Change(listed[i], towers ? towers->GetTowerInfo(listed[i]) : nullptr, true);
        tile->m_TowerType = listed[i]; // a type without a definition still answers to its press
        tile->SetIconScale(0.75f);
        tile->SetDisabled(disabled);
        if (m_sData.pLobbyScreen)
            tile->RegisterListener(SButtonListener{TOUCH_FLAG_ALL, BUTTON_MODE_CLICK, m_sData.pLobbyScreen});
        tile->SetY(i % 2 == 0 ? -25.0f : 25.0f);
        tile->SetParent(columns[i / 2]);
        m_ListColumns[i / 2].push_back(tile);
    }
    m_pTowerList->SetRestrictScrollMode(RESTRICT_SCROLL_WITHIN_VIEW, 0.5f, 0.0f);
    m_pTowerList->SetIncrementalScroll(m_Paging.GetPosition());

    // The page arrows either side.
    CSpriteChangeButton* previous = MakeSpriteButton(m_sData, "PrevPage", "left_arrow", nullptr,
                                                     CVec2(centre.x - kColumnSpacing * 2.0f - 18.0f, centre.y), root);
    CSpriteChangeButton* next = MakeSpriteButton(m_sData, "NextPage", "right_arrow", nullptr,
                                                 CVec2(centre.x + kColumnSpacing * 2.0f + 18.0f, centre.y), root);
    previous->SetScale(0.6f, 0.6f);
    next->SetScale(0.6f, 0.6f);
    m_pPrevPage = previous;
    m_pNextPage = next;
}

void CLobbyModule_TowerSelect::BuildLoadoutRow(CBasePositionableObject* root)
{
    const CLobbyRules* rules = m_sData.pLobbyRules;
    CGameSystemPointers* pointers = m_sData.pPointers;
    CTextureManager* textures = pointers ? pointers->m_pTextureManager : nullptr;
    const bool lottery = rules && rules->CanRollLottery;
    auto* row = new CBasePositionableObject();
    const CVec2 at = FromTopLeft(ScreenWidth() * 0.5f + 50.0f, ScreenHeight() * 0.5f + 72.0f);
    row->SetXY(at.x, at.y);
    row->SetParent(root);
    AddText(m_sData, row, kTitleFont, "Towers Loadout", CVec2(88.0f, -54.0f))->SetScale(0.6f, 0.6f);

    for (int slot = 0; slot < SLobbyData::kTowerSlots; ++slot)
    {
        const bool bonus = slot == kBonusSlot;
        const std::string background = !bonus    ? "selected_tower_recess"
                                       : lottery ? "bonus_tower_button.json"
                                                 : "selected_tower_recess_outline.json";
        const std::string image = !bonus    ? "selected_tower_0" + std::to_string(slot + 1) + "_text"
                                  : lottery ? "bonus_tower_question_mark"
                                            : "";
        auto* tile = new CTowerButton(pointers ? pointers->m_pInput : nullptr, "TowerLoadout", textures, background,
                                      image, bonus, true, true);
        tile->SetXY(59.0f * static_cast<float>(slot), -20.0f);
        tile->SetDisabled(true);
        if (m_sData.pLobbyScreen)
            tile->RegisterListener(SButtonListener{TOUCH_FLAG_ALL, BUTTON_MODE_CLICK, m_sData.pLobbyScreen});
        tile->SetParent(row);
        m_LoadoutButtons[static_cast<size_t>(slot)] = tile;
    }

    // The bonus button's caption and its price.
    CTowerButton* bonus = m_LoadoutButtons[kBonusSlot];
    m_pBonusCaptionText = AddText(m_sData, row, kValueFont, m_sBonusCaption, CVec2(bonus->GetX(), 8.0f));
    m_pBonusCaptionText->SetScale(0.6f, 0.6f);
    if (!lottery)
    {
        if (CSprite* mark = AddSprite(m_sData, bonus, "shared_sheet", "no_bonus_tower_lobby", CVec2()))
            mark->SetScale(0.8f, 0.8f);
    }
    if (pointers)
    {
        m_pLotteryCostDisplay =
            new CValueDisplay(0, Font(m_sData, kValueFont), pointers, SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE,
                              CValueDisplay::VALUE_DISPLAY_ENERGY, "", "", false);
        m_pLotteryCostDisplay->SetXY(bonus->GetX() + 20.0f, -40.0f);
        m_pLotteryCostDisplay->SetScale(0.6f);
        m_pLotteryCostDisplay->SetParent(row);
    }

    // The randomise button, where the rules allow it.
    if (rules && rules->CanRandomiseTowers)
    {
        auto* group = new CBasePositionableObject();
        group->SetXY(192.0f, 36.0f);
        group->SetParent(row);
        AddText(m_sData, group, kNameFont, "Randomize\nTowers", CVec2(-34.0f, 0.0f))->SetScale(0.5f, 0.5f);
        CSpriteChangeButton* randomise =
            MakeSpriteButton(m_sData, "Randomise", "small_round_button", "small_round_button_greyed", CVec2(), group);
        if (CSprite* dice = AddSprite(m_sData, randomise, kSheet, "randomise_dice", CVec2()))
            dice->SetScale(0.5f, 0.5f);
        m_pRandomiseButton = randomise;
    }
}

void CLobbyModule_TowerSelect::BuildPowerSlots(CBasePositionableObject* root)
{
    const CLobbyRules* rules = m_sData.pLobbyRules;
    const SLobbyData& lobby = *m_sData.pLobbyData;
    CGameSystemPointers* pointers = m_sData.pPointers;
    CPowerFactory* powers = pointers ? pointers->m_pPowerFactory : nullptr;
    const bool disabled = rules && rules->DisablePowers;
    const int local = lobby.LocalPlayerIndex();
    auto* group = new CBasePositionableObject();
    const CVec2 at = FromTopLeft(ScreenWidth() * 0.5f + kPowerGroupX, ScreenHeight() * 0.5f + kPowerGroupY);
    group->SetXY(at.x, at.y);
    group->SetParent(root);
    CTextObject* title = AddText(m_sData, group, kTitleFont, "Powers Loadout", CVec2(65.0f, 5.0f));
    title->SetScale(0.5f, 0.5f);
    title->m_bVisible = !disabled;

    for (int slot = 0; slot < SLobbyData::kPowerSlots; ++slot)
    {
        const CVec2 position(kPowerSlotSpacing * static_cast<float>(slot) + kPowerSlotX, kPowerSlotY);
        if (disabled)
        {
            AddLayout(m_sData, group, kLayoutFolder, "powers_recess_outline.json", position)->SetScale(0.75f, 0.75f);
            continue;
        }
        if (CSprite* recess = AddSprite(m_sData, group, "shared_sheet", "powers_recess", position))
            recess->SetScale(0.75f, 0.75f);
        SVisualPowerDisplay display;
        const uint64_t power = lobby.GetPlayerPower(local, slot);
        const auto& names = lobby.players[static_cast<size_t>(local)].powers;
        const std::string name = static_cast<size_t>(slot) < names.size() ? names[static_cast<size_t>(slot)] : "";
        display.bLocked = rules && (rules->ForceRandomisePowersSame ||
                                    std::find(rules->ForcedPowers.begin(), rules->ForcedPowers.end(), name) !=
                                        rules->ForcedPowers.end());
        const SPowerInfo* info = powers && power != 0 ? powers->GetPowerInfo(power) : nullptr;
        const std::string icon = info ? info->Icon + (display.bLocked ? "_greyed" : "") : "";
        auto* button =
            new CColouredButton(pointers ? pointers->m_pInput : nullptr, "SetPowerSlot_" + std::to_string(slot),
                                position, CVec2(36.0f, 36.0f), false);
        button->SetAlphaf(0.0f, SPRITE_CORNER_ALL);
        if (m_sData.pLobbyScreen)
            button->RegisterListener(SButtonListener{TOUCH_FLAG_ALL, BUTTON_MODE_CLICK, m_sData.pLobbyScreen});
        button->SetParent(group);
        display.pButton = button;
        display.pIcon = icon.empty() ? nullptr : AddSprite(m_sData, group, "shared_sheet", icon.c_str(), position);
        if (!display.pIcon && info && display.bLocked)
            display.pIcon = AddSprite(m_sData, group, "shared_sheet", info->Icon.c_str(), position);
        if (display.pIcon)
            display.pIcon->SetScale(0.75f, 0.75f);
        if (display.bLocked)
            AddSprite(m_sData, group, "shared_sheet", "padlock", position + CVec2(12.0f, -12.0f));
        m_PowerSlots.push_back(display);
    }
}

void CLobbyModule_TowerSelect::SetLoadoutPowerDisplay(int slot, uint64_t power)
{
    if (slot < 0 || static_cast<size_t>(slot) >= m_PowerSlots.size())
        return;
    SVisualPowerDisplay& display = m_PowerSlots[static_cast<size_t>(slot)];
    CPowerFactory* powers = m_sData.pPointers ? m_sData.pPointers->m_pPowerFactory : nullptr;
    const SPowerInfo* info = powers && power != 0 ? powers->GetPowerInfo(power) : nullptr;
    SSpriteInfo* cell = nullptr;
    if (info)
    {
        cell = Cell(m_sData, "shared_sheet", info->Icon + (display.bLocked ? "_greyed" : ""));
        if (!cell)
            cell = Cell(m_sData, "shared_sheet", info->Icon);
    }
    auto* spot = dynamic_cast<CBasePositionableObject*>(display.pButton);
    if (!display.pIcon && cell && spot)
    {
        display.pIcon = AddSprite(m_sData, spot->GetParent(), "shared_sheet", info->Icon.c_str(), spot->GetXY());
        if (display.pIcon)
            display.pIcon->SetScale(0.75f, 0.75f);
    }
    if (!display.pIcon)
        return;
    if (cell)
        display.pIcon->SetTexture(cell, false);
    display.pIcon->m_bVisible = cell != nullptr;
}

void CLobbyModule_TowerSelect::BuildSpyGroup()
{
    const CLobbyRules* rules = m_sData.pLobbyRules;
    if (!rules || (!rules->CanSpy && !rules->ShouldShowOpponentsTowers) || !m_sData.pTopPanel)
        return;
    CGameSystemPointers* pointers = m_sData.pPointers;
    const float width = ScreenWidth();
    const bool right = m_sData.pLobbyData->opponentIndex == 1;

    // The card waits a screen away on the opponent's side.
    m_pSpyContainer = new CBasePositionableObject();
    m_pSpyContainer->SetXY(right ? width : -width, 0.0f);
    m_pSpyContainer->SetParent(m_sData.pTopPanel);
    m_pSpyCard = new CSpyPlayerCard(
        pointers ? pointers->m_pTextureManager : nullptr, pointers ? pointers->m_pEventManager : nullptr,
        pointers ? pointers->m_pTowerFactory : nullptr, pointers ? pointers->m_pInput : nullptr, 26.0f);
    const CVec2 card = FromTopLeft(right ? width - 65.0f : 100.0f, 115.0f);
    m_pSpyCard->SetXY(card.x, card.y);
    m_pSpyCard->SetParent(m_pSpyContainer);
    if (!rules->CanSpy)
        return;

    // The Spy button pops in beside the card while the spy can be bought.
    m_pSpyButtonContainer = new CPoppingObject(pointers, POPPED_OUT, TRANSITION_TYPE(6), TRANSITION_TYPE(1), 0.2f);
    const CVec2 at = FromTopLeft(right ? width - 50.0f : 50.0f, 115.0f);
    m_pSpyButtonContainer->SetXY(at.x, at.y);
    m_pSpyButtonContainer->SetParent(m_sData.pTopPanel);
    CSpriteChangeButton* spy = MakeSpriteButton(m_sData, "Spy", "spy_icon", nullptr, CVec2(), m_pSpyButtonContainer);
    const float mirror = right ? 1.0f : -1.0f;
    spy->SetScale(mirror, 1.0f);
    AddText(m_sData, spy, kTitleFont, "SPY", CVec2(-23.0f, 2.0f))->SetScale(0.5f * mirror, 0.5f);
    if (pointers)
    {
        auto* price = new CValueDisplay(rules->CostToSpy, Font(m_sData, kValueFont), pointers, SPRITE_ALIGNMENT_CENTRE,
                                        SPRITE_ALIGNMENT_CENTRE, CValueDisplay::VALUE_DISPLAY_ENERGY, "", "", false);
        price->SetXY(28.0f, 15.0f);
        price->SetScale(0.6f);
        price->SetScale(0.6f * mirror, 0.6f);
        price->SetParent(spy);
    }
    m_pSpyButton = spy;
}

void CLobbyModule_TowerSelect::BuildFarmerGroup()
{
    const CLobbyRules* rules = m_sData.pLobbyRules;
    CGameSystemPointers* pointers = m_sData.pPointers;
    const CPlayerProfileV1* profile = pointers ? pointers->m_pPlayerProfile : nullptr;
    if (!rules || !QualifiesForFarmer(*rules, profile) || !m_sData.pBottomPanel)
        return;
    m_pFarmerContainer = new CPoppingObject(pointers, POPPED_OUT, TRANSITION_TYPE(6), TRANSITION_TYPE(1), 0.2f);
    const CVec2 at = FromTopLeft(ScreenWidth() * 0.5f, ScreenHeight() - 22.0f);
    m_pFarmerContainer->SetXY(at.x, at.y);
    m_pFarmerContainer->SetParent(m_sData.pBottomPanel);
    SCompoundSprite* layout =
        pointers && pointers->m_pTextureManager
            ? pointers->m_pTextureManager->LoadCompound("Assets/JSON/UILayout/", "record_video_button.json", false)
            : nullptr;
    auto* button =
        new CFlashingButton(pointers ? pointers->m_pInput : nullptr, "RazeviFarmer", CVec2(), layout, true, "TAP");
    button->SetParent(m_pFarmerContainer);
    AddText(m_sData, button, kTitleFont, "FARMER", CVec2(-14.0f, -4.0f))->SetScale(0.6f, 0.6f);

    // With robot farmers in the inventory the button is grey and does nothing.
    const bool robots = profile->GetInventoryTowerCount(kDodaRerozo) != 0;
    AddSprite(m_sData, button, kSheet, robots ? "robo_farmer_button" : "farmer_button", CVec2(34.0f, -2.0f));
    m_bFarmerConnected = !robots;
    if (m_bFarmerConnected && m_sData.pLobbyScreen)
        button->RegisterListener(SButtonListener{TOUCH_FLAG_ALL, BUTTON_MODE_CLICK, m_sData.pLobbyScreen});
    else if (robots)
        button->SetColourf(0.5f, 0.5f, 0.5f, 1.0f, SPRITE_CORNER_ALL);
    m_pFarmerCount = AddText(m_sData, button, kTitleFont, "0", CVec2(46.0f, 8.0f));
    m_pFarmerCount->SetScale(0.5f, 0.5f);
    m_pFarmerButton = button;
}

const std::string& CLobbyModule_TowerSelect::GetFarmerCountText() const
{
    static const std::string kNone;
    return m_pFarmerCount ? m_pFarmerCount->GetText() : kNone;
}

CTowerButton* CLobbyModule_TowerSelect::GetListButton(uint64_t tower) const
{
    for (const auto& column : m_ListColumns)
        for (CTowerButton* tile : column)
            if (tile->m_TowerType == tower)
                return tile;
    return nullptr;
}

CTowerButton* CLobbyModule_TowerSelect::GetLoadoutButton(int slot) const
{
    return CLobbyRules::IsTowerSlot(slot) ? m_LoadoutButtons[static_cast<size_t>(slot)] : nullptr;
}

void CLobbyModule_TowerSelect::RefreshPanel()
{
    if (!m_bPanelBuilt)
        return;
    // The whole list rests while the loadout is fixed, and while a shared bonus tower is awaited.
    const SLobbyData& players = *m_sData.pLobbyData;
    const int local = players.LocalPlayerIndex();
    const bool awaitingSharedBonus =
        m_sData.pLobbyRules && m_sData.pLobbyRules->ShouldForceSameLastTower && GetShownTower(kBonusSlot) == 0;
    const bool listRests = m_bLoadoutLocked || awaitingSharedBonus;
    // The columns the list shows: one wholly past the view's edge is not drawn.
    const float position = m_pTowerList ? m_pTowerList->GetScrollPosition() : m_Paging.GetPosition();
    for (size_t c = 0; c < m_ListColumns.size(); ++c)
    {
        const float offset = static_cast<float>(c) + position;
        const bool inView = offset > -2.5f && offset < 2.5f;
        for (CTowerButton* tile : m_ListColumns[c])
        {
            tile->m_bVisible = inView;
            // A tower the player cannot use here is crossed out; one already chosen is dimmed. The
            // tile's wanted alpha, not its icon's, tells its state: nothing in the lobby fades the
            // icon towards it.
            const uint64_t type = tile->m_TowerType;
            const bool owned = std::find(m_Owned.begin(), m_Owned.end(), type) != m_Owned.end();
            bool chosen = false;
            for (int slot = 0; slot < SLobbyData::kTowerSlots; ++slot)
                chosen = chosen || static_cast<uint64_t>(players.GetPlayerTower(local, slot)) == type;
            const bool crossed = !listRests && !owned;
            const bool dim = listRests || (owned && chosen);
            const bool crossChanged = tile->IsCrossedOut() != crossed;
            if (crossChanged)
            {
                if (crossed)
                    tile->CrossOut();
                else
                    tile->UnCrossOut(); // it takes presses again, unless dimmed below
            }
            const bool dimmed = tile->GetTargetAlpha() < 1.0f;
            if (dim && (crossChanged || !dimmed))
                tile->DimIcon();
            else if (!dim && dimmed)
            {
                tile->UndimIcon();
                if (crossed)
                    tile->CrossOut();
            }
        }
    }
    // The page arrows, half clear when they lead nowhere.
    for (CBaseButton* button : {m_pPrevPage, m_pNextPage})
    {
        const bool enabled = button == m_pPrevPage ? m_Paging.CanPagePrevious() : m_Paging.CanPageNext();
        if (button->IsDisabled() == enabled)
            button->SetDisabled(!enabled);
        if (auto* sprite = dynamic_cast<CSprite*>(button))
            sprite->SetAlphaf(enabled ? 1.0f : 0.5f, SPRITE_CORNER_ALL);
    }
    // The loadout shows what each slot holds (a spinning bonus slot what it shows).
    CTowerFactory* towers = m_sData.pPointers ? m_sData.pPointers->m_pTowerFactory : nullptr;
    for (int slot = 0; slot < SLobbyData::kTowerSlots; ++slot)
    {
        CTowerButton* tile = m_LoadoutButtons[static_cast<size_t>(slot)];
        const SLobbyData& lobby = *m_sData.pLobbyData;
        const uint64_t shown = slot == kBonusSlot
                                   ? GetShownTower(slot)
                                   : static_cast<uint64_t>(lobby.GetPlayerTower(lobby.LocalPlayerIndex(), slot));
        const bool wasLocked = tile->IsLocked();
        if (tile->m_TowerType != shown)
        {
            if (wasLocked)
                tile->Unlock();
            tile->Change(shown, shown != 0 && towers ? towers->GetTowerInfo(shown) : nullptr,
                         m_SlotRemovable[static_cast<size_t>(slot)]);
            tile->m_TowerType = shown;
            if (wasLocked)
                tile->Lock();
        }
        tile->SetDisabled(slot == kBonusSlot ? !IsBonusButtonEnabled() : shown == 0 || IsSlotFixed(slot));
    }
    if (m_pBonusCaptionText)
        m_pBonusCaptionText->SetText(m_sBonusCaption);
    if (m_pLotteryCostDisplay)
    {
        m_pLotteryCostDisplay->m_bVisible = m_bCostVisible;
        if (m_pLotteryCostDisplay->GetValue() != m_iLotteryCostShown)
            m_pLotteryCostDisplay->SetValue(m_iLotteryCostShown);
    }
    if (m_pRandomiseButton && m_pRandomiseButton->IsDisabled() == CanRandomise())
        m_pRandomiseButton->SetDisabled(!CanRandomise());
    RefreshReadyButton();
}

void CLobbyModule_TowerSelect::ShowOpponentTowers(bool show)
{
    if (!m_pSpyContainer || m_SpySlide.IsActive())
        return;
    if (show && m_pSpyContainer->GetX() != 0.0f)
        m_SpySlide = CLobbySlide(1.0f, 0.0f, kSpySlideSeconds);
    else if (!show && m_pSpyContainer->GetX() == 0.0f)
        m_SpySlide = CLobbySlide(0.0f, 1.0f, kSpySlideSeconds);
}

bool CLobbyModule_TowerSelect::IsSpyCardIn() const
{
    return m_pSpyContainer && m_pSpyContainer->GetX() == 0.0f;
}

void CLobbyModule_TowerSelect::PlaceSlidingParts(float value)
{
    if (m_pPanelRoot)
        m_pPanelRoot->SetY(ScreenHeight() * value);
    if (!m_pSpyContainer || !m_pSpyButtonContainer)
        return;
    const float side = m_sData.pLobbyData->opponentIndex == 0 ? -1.0f : 1.0f;
    // A card already gone stays where it is.
    if (std::abs(m_pSpyContainer->GetX()) < ScreenWidth() * value)
        m_pSpyContainer->SetX(side * ScreenWidth() * value);
    m_pSpyButtonContainer->PopOut();
}

void CLobbyModule_TowerSelect::ProcessPanel(float dt)
{
    if (!m_bPanelBuilt)
        return;
    const SLobbyData& lobby = *m_sData.pLobbyData;
    const CLobbyRules* rules = m_sData.pLobbyRules;

    // 1. The spy card shows the opponent's four slots.
    if (m_pSpyCard)
        for (int slot = 0; slot < SLobbyData::kTowerSlots; ++slot)
            m_pSpyCard->SetTower(slot, static_cast<uint64_t>(lobby.GetPlayerTower(lobby.opponentIndex, slot)));

    // 5. The spy card's slide, and the Spy button while the spy can still be bought.
    if (m_pSpyContainer && m_SpySlide.IsActive())
    {
        const bool ended = m_SpySlide.Advance(dt);
        const float side = lobby.opponentIndex == 0 ? -1.0f : 1.0f;
        m_pSpyContainer->SetX(side * ScreenWidth() * m_SpySlide.GetValue());
        if (ended)
            m_SpySlide.Stop();
    }
    if (m_pSpyButtonContainer)
    {
        const bool offer = rules && rules->CanSpy && !lobby.spyUsed && (lobby.opponentPresent || g_bSkipGameConnection);
        if (offer)
            m_pSpyButtonContainer->PopIn();
        else
            m_pSpyButtonContainer->PopOut();
    }

    // 6. The farmer and its count: robot farmers first.
    if (m_pFarmerContainer)
    {
        m_pFarmerContainer->PopIn();
        const CPlayerProfileV1* profile = m_sData.pPointers ? m_sData.pPointers->m_pPlayerProfile : nullptr;
        const uint32_t robots = profile ? profile->GetInventoryTowerCount(kDodaRerozo) : 0;
        const uint32_t farmers = profile ? profile->GetInventoryTowerCount(kRazeviFarmer) : 0;
        m_pFarmerCount->SetText(std::to_string(robots != 0 ? robots : farmers));
    }

    // 7. The list where a drag left it, the loadout and the page arrows.
    if (m_pTowerList)
        m_Paging.SetPosition(m_pTowerList->GetScrollPosition());
    RefreshPanel();
}

void CLobbyModule_TowerSelect::PressSpy()
{
    const CLobbyRules* rules = m_sData.pLobbyRules;
    CLobbyScreen* screen = m_sData.pLobbyScreen;
    SLobbyData& lobby = *m_sData.pLobbyData;
    if (!rules || !screen || lobby.spyUsed)
        return;
    if (screen->GetCurrentEnergy() < rules->CostToSpy)
    {
        screen->DisplayNotEnoughEnergyMessage("NOT ENOUGH ENERGY!", "You do not have enough energy to purchase Spy");
        return;
    }
    lobby.spyUsed = true;
    ShowOpponentTowers(true);
    screen->SpendEnergy(rules->CostToSpy, "Spy", false);
    if (m_sData.pEnergyDisplay)
        m_sData.pEnergyDisplay->SetValue(screen->GetCurrentEnergy());
}

bool CLobbyModule_TowerSelect::HandlePanelButton(CBaseButton* button)
{
    const std::string& name = button->GetName();
    SLobbyData& lobby = *m_sData.pLobbyData;
    if (name == "PrevPage" || name == "NextPage")
    {
        if (m_pTowerList)
            m_Paging.SetPosition(m_pTowerList->GetScrollPosition());
        if (name == "PrevPage")
            m_Paging.PagePrevious();
        else
            m_Paging.PageNext();
        if (m_pTowerList)
            m_pTowerList->SetIncrementalScroll(m_Paging.GetPosition());
        RefreshPanel();
        return true;
    }
    if (name == "Spy")
    {
        PressSpy();
        return true;
    }
    if (name == "RazeviFarmer")
    {
        if (m_sData.pLobbyScreen)
            m_sData.pLobbyScreen->ShowRazeviFarmerPopup();
        return true;
    }
    if (name == "Tower")
    {
        for (const auto& column : m_ListColumns)
            for (CTowerButton* tile : column)
            {
                if (tile->GetInnerButton() != button || !HasSpaceInLoadout() || m_bLoadoutLocked)
                    continue;
                // Only what the map and rules allow and the player owns goes in.
                if (std::find(m_OwnedCandidates.begin(), m_OwnedCandidates.end(), tile->m_TowerType) ==
                    m_OwnedCandidates.end())
                    return true;
                C_GameSFXManager::PlayFromEnum(SFX_TAP);
                AddLoadoutTower(tile->m_TowerType, true, true, true);
                if (CanStartLottery())
                    StartLottery();
                RefreshPanel();
                return true;
            }
        return true;
    }
    if (name == "TowerLoadout")
    {
        for (int slot = 0; slot < SLobbyData::kTowerSlots; ++slot)
        {
            CTowerButton* tile = m_LoadoutButtons[static_cast<size_t>(slot)];
            if (tile->GetInnerButton() != button)
                continue;
            if (slot == kBonusSlot)
            {
                if (IsBonusButtonEnabled())
                    PressBonus();
            }
            else if (!m_bLoadoutLocked && !IsSlotFixed(slot) && m_SlotRemovable[static_cast<size_t>(slot)] &&
                     m_iLotteryTicks < 0 && lobby.GetPlayerTower(lobby.LocalPlayerIndex(), slot) != 0)
            {
                C_GameSFXManager::PlayFromEnum(SFX_TAP);
                RemoveLoadoutTowerByIndex(slot, true);
                m_fLotteryTimer = -1.0f;
            }
            RefreshPanel();
            return true;
        }
        return true;
    }
    if (name.rfind("SetPowerSlot_", 0) == 0)
    {
        // Once the player is ready the powers stay as they are.
        CLobbyScreen* screen = m_sData.pLobbyScreen;
        if (m_bPowersLocked || !screen)
            return true;
        // A power the rules fix is only explained; any other slot opens the loadout popup on the
        // category of the slot's power (an empty slot names none: the popup shows its first).
        const unsigned long long slot = std::strtoull(name.c_str() + 13, nullptr, 10);
        CPowerFactory* powers = m_sData.pPointers ? m_sData.pPointers->m_pPowerFactory : nullptr;
        const uint64_t power = slot < static_cast<unsigned long long>(SLobbyData::kPowerSlots)
                                   ? lobby.GetPlayerPower(lobby.LocalPlayerIndex(), static_cast<int>(slot))
                                   : 0;
        const SPowerInfo* info = powers && power != 0 ? powers->GetPowerInfo(power) : nullptr;
        const CLobbyRules* rules = m_sData.pLobbyRules;
        const std::string powerName =
            powers && power != 0 ? powers->FlagToString(CPowerFactory::eCategory_PowerType, power) : std::string();
        const bool fixed = rules && (rules->ForceRandomisePowersSame ||
                                     std::find(rules->ForcedPowers.begin(), rules->ForcedPowers.end(), powerName) !=
                                         rules->ForcedPowers.end());
        if (info && fixed)
            screen->ShowPowerInfoPopup(info);
        else
            screen->ShowPowerSelectPopup(info ? info->Category : ePowerCategory_Unknown);
        return true;
    }
    return false;
}
