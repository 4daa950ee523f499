// The tower panel's rows as every layout fills them, and the icon files they are filled from.
#include "Game/Screens/Generic/Game/TowerSelectionScreen.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <memory>

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Graphics/Fonts/FontManager.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/DynamicScroller.h"
#include "Framework/NewFramework/Graphics/Sprites/SpriteInfo.h"
#include "Framework/NewFramework/IO/BaseFileIO.h"
#include "Framework/NewFramework/IO/File.h"
#include "Game/Factories/GameRulesInfo.h"
#include "Game/Factories/TowerFactory.h"
#include "Game/Factories/WeaponFactory.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Managers/ManualWeaponManager.h"
#include "Game/Objects/Profile/GameProfile.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/Rules/GameRules.h"
#include "Game/Objects/UserInterface/AbilityButton.h"
#include "Game/Objects/UserInterface/AbilityButtonScrollerItem.h"
#include "Game/Objects/UserInterface/TowerSelectionButtons.h"
#include "Game/Screens/Generic/Game/GameHudScreen.h"
#include "Game/Screens/Generic/Game/GameScreen.h"

namespace
{
constexpr const char* kRowSheet = "in_game_hud";
constexpr const char* kRowFont = "vudadure_22_black_stroke";
constexpr uint64_t kDazeZiraz = 1ULL << 18;
constexpr float kHolderScale = 0.9f;
constexpr int kAbilityUnlockTier = 4;
// The game profile's side index of a player who plays no side.
constexpr int kNoSideIndex = 2;

// One entry; false (logged) when "Type" or "Icon" is missing or not text.
bool ReadAbilityEntry(const nlohmann::json& entry, const std::string& file,
                      CTowerSelectionScreen::SAbilityIconEntry& out)
{
    auto text = [&](const char* key, std::string& value, bool required)
    {
        const auto found = entry.find(key);
        if (found == entry.end() || !found->is_string())
        {
            if (required)
                LOG_ERROR("%s: an entry lacks the text \"%s\"", file.c_str(), key);
            return !required;
        }
        value = found->get<std::string>();
        return true;
    };
    if (!entry.is_object())
    {
        LOG_ERROR("%s: an entry is not an object", file.c_str());
        return false;
    }
    if (!text("Type", out.type, true) || !text("Icon", out.icon, true))
        return false;
    text("AltType", out.altType, false);
    text("AltIcon", out.altIcon, false);
    const auto isTower = entry.find("IsTower");
    out.isTower = isTower != entry.end() && isTower->is_boolean() && isTower->get<bool>();
    return true;
}
} // namespace

// --- The icon files ---

CTowerSelectionScreen::tTowerIcons CTowerSelectionScreen::ParseTowerIcons(const std::string& text,
                                                                          const std::string& file)
{
    tTowerIcons icons;
    try
    {
        const nlohmann::json document = nlohmann::json::parse(text);
        const auto items = document.find("Items");
        if (items == document.end())
            return icons;
        if (!items->is_object())
        {
            LOG_ERROR("%s: \"Items\" is not an object", file.c_str());
            return icons;
        }
        for (const auto& [tower, icon] : items->items())
        {
            if (icon.is_string())
                icons[tower] = icon.get<std::string>();
            else
                LOG_ERROR("%s: the icon of \"%s\" is not a string", file.c_str(), tower.c_str());
        }
    }
    catch (const std::exception& error)
    {
        LOG_ERROR("%s: %s", file.c_str(), error.what());
    }
    return icons;
}

CTowerSelectionScreen::tAbilityIcons CTowerSelectionScreen::ParseAbilityIcons(const std::string& text,
                                                                              const std::string& file)
{
    tAbilityIcons icons;
    try
    {
        const nlohmann::json document = nlohmann::json::parse(text);
        const auto items = document.find("Items");
        if (items == document.end())
        {
            LOG_ERROR("%s: no \"Items\"", file.c_str());
            return icons;
        }
        auto readList = [&](const nlohmann::json& list, const std::string& tower)
        {
            std::vector<SAbilityIconEntry>& entries = icons[tower];
            for (const nlohmann::json& element : list)
            {
                SAbilityIconEntry entry;
                if (ReadAbilityEntry(element, file, entry))
                    entries.push_back(entry);
            }
        };
        if (items->is_array())
        {
            readList(*items, "");
            return icons;
        }
        if (!items->is_object())
        {
            LOG_ERROR("%s: \"Items\" is neither an object nor an array", file.c_str());
            return icons;
        }
        for (const auto& [tower, list] : items->items())
        {
            if (list.is_array())
                readList(list, tower);
            else
                LOG_ERROR("%s: the abilities of \"%s\" are not an array", file.c_str(), tower.c_str());
        }
    }
    catch (const std::exception& error)
    {
        LOG_ERROR("%s: %s", file.c_str(), error.what());
    }
    return icons;
}

std::string CTowerSelectionScreen::ReadAssetText(const std::string& file) const
{
    std::string text;
    if (m_pFileIO == nullptr)
        return text;
    std::unique_ptr<IFile> handle = m_pFileIO->OpenFile(file, m_pFileIO->m_assetPolicy, eFileOpenMode_Read);
    if (handle == nullptr || !handle->ReadString(text))
        LOG_ERROR("%s could not be read", file.c_str());
    return text;
}

CGameHudScreen* CTowerSelectionScreen::FindHud()
{
    CBaseScreen* root = this;
    while (root->GetParent() != nullptr)
        root = root->GetParent();
    return root->GetScreenRecursive<CGameHudScreen>("GameHudScreen");
}

bool CTowerSelectionScreen::IsWatching() const
{
    const CPlayerProfileV1* profile = m_pGamePointers != nullptr ? m_pGamePointers->m_pPlayerProfile : nullptr;
    if (profile != nullptr && profile->SideIndex == kNoSideIndex)
        return true;
    const CGameScreen* game = m_pGameScreen;
    if (game == nullptr)
    {
        CBaseScreen* root = const_cast<CTowerSelectionScreen*>(this);
        while (root->GetParent() != nullptr)
            root = root->GetParent();
        game = dynamic_cast<const CGameScreen*>(root->GetScreenRecursive("GameScreen"));
    }
    return game != nullptr && game->IsSpectating();
}

// --- The rows ---

void CTowerSelectionScreen::FillTowerRow(CDynamicScroller& row, const SRowFill& fill, float itemStep)
{
    // 1. The icons and the font.
    const tTowerIcons icons = ParseTowerIcons(ReadAssetText(kTowerIconFile), kTowerIconFile);
    std::shared_ptr<CFont> font = m_pFontManager != nullptr ? m_pFontManager->GetFont(kRowFont) : nullptr;

    // 2. A button per tower the side brought.
    CGameProfile* profile = m_pGamePointers != nullptr ? m_pGamePointers->m_pGameProfile : nullptr;
    CTowerFactory* factory = m_pGamePointers != nullptr ? m_pGamePointers->m_pTowerFactory : nullptr;
    if (profile == nullptr || factory == nullptr || profile->m_Towers.empty() ||
        (!fill.towersWhileWatching && IsWatching()))
    {
        row.SetIncrementalScroll(0.0f);
        return;
    }
    const CGameRules* rules = m_pGamePointers->m_pGameRules;
    for (size_t i = 0; i < profile->m_Towers.size(); ++i)
    {
        const std::string& name = profile->m_Towers[i];
        // 2.1. A tower the file does not list shows the sheet's fallback sprite.
        std::string iconName = name;
        const auto icon = icons.find(name);
        if (icon != icons.end())
            iconName = icon->second;
        else
            LOG_ERROR("%s has no icon for \"%s\"", kTowerIconFile, name.c_str());
        SSpriteInfo* iconRecord =
            m_pTextureManager != nullptr ? m_pTextureManager->GetSpriteInfoPtr(kRowSheet, iconName) : nullptr;
        SSpriteInfo* energyRecord =
            m_pTextureManager != nullptr ? m_pTextureManager->GetSpriteInfoPtr(kRowSheet, "energy_icon") : nullptr;

        // 2.2. - 2.3.
        const uint64_t type = factory->StringToFlag(CTowerFactory::eCategory_TowerType, name);
        auto* button = new CTowerSelectionButtons(type, nullptr, iconRecord, m_pTowerBox, energyRecord, name, iconName,
                                                  font, false);

        // 2.4. The digit of its place: 1 for the first, and again for the tenth.
        if (fill.shortcutKeys)
        {
            button->m_cShortcutKey = std::to_string(i + 1)[0];
            button->m_bHasShortcut = true;
        }

        // 2.5. Energy for the later power types.
        if (type >= tower_placement::kFirstEnergyPowerType)
        {
            button->m_PaymentKind = CTowerSelectionButtons::ePayment_Energy;
            button->m_EnergyCost =
                rules != nullptr ? static_cast<uint64_t>(std::max(0, rules->GetInfo().PowerEnergyCost)) : 0;
        }

        // 2.6. Each such tower moves the whole row a slot back.
        if (fill.shiftRowForDazeZiraz && type == kDazeZiraz)
            row.MoveX(-itemStep);

        // 2.7. - 2.8.
        button->m_pGamePointers = m_pGamePointers;
        button->m_Availability = CTowerTileTexts::eAvailable;
        const int price = GetTowerPrice(type);
        if (price >= 0)
            button->UpdateCost(price);
        row.AddItem(button);
    }

    // 3.
    row.SetIncrementalScroll(0.0f);
}

void CTowerSelectionScreen::FillAbilityRow(CDynamicScroller& row, const SRowFill& fill, float itemStep)
{
    // 1. The entries and the font.
    const tAbilityIcons icons = ParseAbilityIcons(ReadAssetText(kAbilityIconFile), kAbilityIconFile);
    std::shared_ptr<CFont> font = m_pFontManager != nullptr ? m_pFontManager->GetFont(kRowFont) : nullptr;
    CGameProfile* profile = m_pGamePointers != nullptr ? m_pGamePointers->m_pGameProfile : nullptr;
    if (profile == nullptr || (!fill.abilitiesWhileWatching && IsWatching()))
    {
        row.SetIncrementalScroll(0.0f);
        return;
    }
    const CPlayerProfileV1* player = m_pGamePointers->m_pPlayerProfile;
    CTowerFactory* towers = m_pGamePointers->m_pTowerFactory;
    CWeaponFactory* weapons = m_pGamePointers->m_pWeaponFactory;
    CManualWeaponManager* manual = m_pGamePointers->m_pManualWeaponManager;

    // 2. A slot per tower of the loadout.
    for (size_t i = 0; i < profile->m_Towers.size(); ++i)
    {
        // 2.1. The holder.
        CAbilityButtonScrollerItem* holder = new CAbilityButtonScrollerItem();
        holder->SetScale(kHolderScale, kHolderScale);
        row.AddItem(holder);

        // 2.2. The tower of the slot.
        auto* tower = m_pTowerScroller != nullptr && static_cast<int>(i) < m_pTowerScroller->GetItemCount()
                          ? dynamic_cast<CTowerSelectionButtons*>(m_pTowerScroller->GetItems()[i])
                          : nullptr;
        if (tower == nullptr)
            continue;

        // 2.3. Abilities need the tower's fourth tier, for the match or in the player's profile.
        const bool locked = !profile->IsTowerUpgradeUnlocked(tower->m_TowerType, kAbilityUnlockTier) &&
                            (player == nullptr || player->IsTowerUpgradeLocked(tower->m_TowerType, kAbilityUnlockTier));

        // 2.4. - 2.5.
        const auto found = icons.find(tower->m_TowerName);
        if (found == icons.end() || found->second.empty())
            continue;
        const std::vector<SAbilityIconEntry>& entries = found->second;
        if (fill.shiftRowForSeveralAbilities && entries.size() >= 2)
            row.MoveX(-static_cast<float>(entries.size() - 1) * itemStep);

        // 2.6. The entries, in order. An ability after a tower entry gets a fresh holder, since the
        // first one left the row.
        for (size_t j = 0; j < entries.size(); ++j)
        {
            const SAbilityIconEntry& entry = entries[j];
            if (entry.isTower)
            {
                if (holder != nullptr && holder->GetChildren().empty())
                {
                    row.RemoveItem(holder);
                    delete holder;
                }
                holder = nullptr;
                const uint64_t type =
                    towers != nullptr ? towers->StringToFlag(CTowerFactory::eCategory_TowerType, entry.type) : 0;
                SSpriteInfo* iconRecord =
                    m_pTextureManager != nullptr ? m_pTextureManager->GetSpriteInfoPtr(kRowSheet, entry.icon) : nullptr;
                SSpriteInfo* energyRecord = m_pTextureManager != nullptr
                                                ? m_pTextureManager->GetSpriteInfoPtr(kRowSheet, "energy_icon")
                                                : nullptr;
                auto* extra = new CTowerSelectionButtons(type, nullptr, iconRecord, m_pFarmerBox, energyRecord,
                                                         tower->m_TowerName, entry.icon, font, false);
                if (!entry.altType.empty())
                {
                    extra->m_AltType =
                        towers != nullptr ? towers->StringToFlag(CTowerFactory::eCategory_TowerType, entry.altType) : 0;
                    extra->m_pAltIconRecord = m_pTextureManager != nullptr
                                                  ? m_pTextureManager->GetSpriteInfoPtr(kRowSheet, entry.altIcon)
                                                  : nullptr;
                    extra->m_AltIconName = entry.altIcon;
                    extra->ListenForTowerEvents(m_pGamePointers->m_pEventManager);
                    extra->RefreshAllowPlacement(m_pGamePointers->m_pTowerManager);
                    extra->m_bIgnoreTowerEvents = false;
                }
                extra->SetScale(kHolderScale, kHolderScale);
                extra->m_pGamePointers = m_pGamePointers;
                extra->m_Availability = CTowerTileTexts::eAvailable;
                const int price = GetTowerPrice(type);
                if (price >= 0)
                    extra->UpdateCost(price);
                extra->m_PaymentKind = CTowerSelectionButtons::ePayment_InventoryOnly;
                row.AddItem(extra);
                continue;
            }

            if (holder == nullptr)
            {
                holder = new CAbilityButtonScrollerItem();
                holder->SetScale(kHolderScale, kHolderScale);
                row.AddItem(holder);
            }
            const uint32_t abilityType =
                weapons != nullptr
                    ? static_cast<uint32_t>(weapons->StringToFlag(CWeaponFactory::eCategory_WeaponType, entry.type))
                    : 0;
            const CAbilityButton::tWeapons* set =
                manual != nullptr ? &manual->GetOrAddWeaponsOfType(abilityType) : nullptr;
            auto* button = holder->AddChild(std::make_unique<CAbilityButton>(GetInput(), "Ability", m_pTextureManager,
                                                                             font, entry.icon, set, profile));
            const float at = static_cast<float>(j);
            button->SetXY(std::round(at * fill.abilityStep.x), std::round(at * fill.abilityStep.y));
            button->RegisterListener(SButtonListener{TOUCH_FLAG_ALL, BUTTON_MODE_CLICK, this});
            if (locked)
                button->SetInvisibleAndDisabled();
            button->SetScale(kHolderScale, kHolderScale);
        }
    }

    // 3.
    row.SetIncrementalScroll(0.0f);
}
