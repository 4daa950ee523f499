#include "Game/Screens/Generic/Game/AbilityListHolder.h"

#include <memory>

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/BasePositionableObject.h"
#include "Framework/NewFramework/Graphics/Objects/ButtonDelegate.h"
#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Framework/NewFramework/Graphics/Fonts/FontManager.h"
#include "Framework/NewFramework/IO/BaseFileIO.h"
#include "Game/Factories/WeaponFactory.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Managers/ManualWeaponManager.h"
#include "Game/Managers/RoundManager.h"
#include "Game/Objects/UserInterface/AbilityButton.h"
#include "Game/Objects/Weapons/Weapon.h"

namespace
{
constexpr const char* kAbilityListSheet = "in_game_hud";
constexpr const char* kAbilityCountFont = "vudadure_22_black_stroke";
} // namespace

AbilityListHolder::AbilityListHolder(CGameSystemPointers& pointers, CBasePositionableObject& parent,
                                     const RectStruct& rect, unsigned columns, IButtonDelegate& delegate, bool mirrored,
                                     float scale)
    : m_pDelegate(&delegate), m_pPointers(&pointers), m_Columns(columns > 0 ? columns : 1), m_Scale(scale)
{
    CTextureManager* textures = pointers.m_pTextureManager;
    if (textures != nullptr)
    {
        m_pBox = textures->GetSpriteInfoPtr(kAbilityListSheet, "tower_thumbs_box");
        m_pRedBox = textures->GetSpriteInfoPtr(kAbilityListSheet, "tower_thumbs_box_red");
    }
    // The grid grows inwards from the outer corner and upwards from the bottom.
    const float width = rect.maxX - rect.minX;
    m_ColumnStep = (mirrored ? 1.0f : -1.0f) * width / static_cast<float>(m_Columns);
    const float boxHeight = m_pBox != nullptr ? CSprite(CVec2(), m_pBox, false).GetH() : 0.0f;
    m_RowStep = -2.0f - boxHeight * m_Scale;
    m_pContainer = new CBasePositionableObject();
    m_pContainer->SetXY(mirrored ? rect.minX : rect.maxX, rect.maxY);
    m_pContainer->SetParent(&parent);

    if (textures != nullptr && pointers.m_pFileIO != nullptr && pointers.m_pWeaponFactory != nullptr)
        LoadAbilityIcons(*textures, *pointers.m_pFileIO, *pointers.m_pWeaponFactory);
    CObserver<CTowerAddedManualWeaponEvent>::Subscribe(pointers.m_pEventManager);
    CObserver<CTowerRemovedManualWeaponEvent>::Subscribe(pointers.m_pEventManager);
    CreateAbilityItems();
}

AbilityListHolder::~AbilityListHolder()
{
    CObserver<CTowerAddedManualWeaponEvent>::Subscribe(nullptr);
    CObserver<CTowerRemovedManualWeaponEvent>::Subscribe(nullptr);
    // The buttons belong to the container, which the HUD's tree deletes; a deleted button leaves
    // its delegate by itself.
}

void AbilityListHolder::LoadAbilityIcons(CTextureManager& textures, CBaseFileIO& files, CWeaponFactory& weapons)
{
    std::unique_ptr<IFile> file = files.OpenFile(kIconFile, files.m_assetPolicy, eFileOpenMode_Read);
    std::string text;
    if (file == nullptr || !file->ReadString(text))
    {
        LOG_ERROR("%s could not be read; the HUD shows no abilities", kIconFile);
        return;
    }
    ReadAbilityIcons(text, kIconFile, &textures, weapons);
}

void AbilityListHolder::ReadAbilityIcons(const std::string& text, const std::string& file, CTextureManager* textures,
                                         CWeaponFactory& weapons)
{
    try
    {
        const nlohmann::json document = nlohmann::json::parse(text);
        const nlohmann::json& items = document.at("Items");
        if (!items.is_object())
            throw std::runtime_error("\"Items\" is not an object");
        // Every array inside "Items" is a group of entries; the group names mean nothing.
        for (const auto& [group, entries] : items.items())
        {
            if (!entries.is_array())
                continue;
            for (const nlohmann::json& entry : entries)
            {
                const std::string& typeName = entry.at("Type").get_ref<const std::string&>();
                const std::string& icon = entry.at("Icon").get_ref<const std::string&>();
                const auto type =
                    static_cast<uint32_t>(weapons.StringToFlag(CWeaponFactory::eCategory_WeaponType, typeName));
                m_Icons[type] = textures != nullptr ? textures->GetSpriteInfoPtr(kAbilityListSheet, icon) : nullptr;
            }
        }
    }
    catch (const std::exception& error)
    {
        LOG_ERROR("%s: %s", file.c_str(), error.what());
    }
}

void AbilityListHolder::ClearButtons()
{
    m_pContainer->DeleteChildren();
    m_Buttons.clear();
    m_ButtonTypes.clear();
}

void AbilityListHolder::CreateAbilityItems()
{
    // 1. The old buttons go.
    ClearButtons();

    // 2. A button per manual weapon type that has an icon, in the manager's order.
    const CManualWeaponManager* manual = m_pPointers->m_pManualWeaponManager;
    if (manual != nullptr)
    {
        CFontManager* fonts = m_pPointers->m_pFontManager;
        const std::shared_ptr<CFont> countFont = fonts != nullptr ? fonts->GetFont(kAbilityCountFont) : nullptr;
        for (const auto& [type, entries] : manual->GetWeaponsByType())
        {
            // The first weapon's slot must be enabled on its tower.
            if (entries.empty() || entries.front().weapon == nullptr ||
                !manual->HasWeaponAbilityAvailable(entries.front().weapon))
                continue;
            const auto icon = m_Icons.find(type);
            if (icon == m_Icons.end() || icon->second == nullptr)
                continue;
            // The set is the manager's own list, so the button sees weapons come and go; the
            // holder rebuilds before a type's list is dropped.
            auto* button = new CAbilityButton(m_pPointers->m_pInput, "Ability", countFont, m_pBox, m_pRedBox,
                                              icon->second, &entries, m_pPointers->m_pGameProfile);
            button->RegisterListener(SButtonListener{TOUCH_FLAG_ALL, BUTTON_MODE_CLICK, m_pDelegate});
            button->SetScale(m_Scale, m_Scale);
            button->SetParent(m_pContainer);
            m_Buttons.push_back(button);
            m_ButtonTypes.push_back(type);
        }
    }

    // 3. Placement, skipping the first row's last slot.
    const std::vector<unsigned> slots = ComputeSlots(m_Buttons.size(), m_Columns);
    for (size_t k = 0; k < m_Buttons.size(); ++k)
        m_Buttons[k]->SetXY(GetSlotPosition(slots[k]));
}

std::vector<unsigned> AbilityListHolder::ComputeSlots(size_t buttons, unsigned columns)
{
    std::vector<unsigned> slots;
    unsigned counter = 0;
    for (size_t k = 0; k < buttons; ++k)
    {
        if (columns > 0 && counter == columns - 1)
            ++counter;
        slots.push_back(counter);
        ++counter;
    }
    return slots;
}

CVec2 AbilityListHolder::GetSlotPosition(unsigned slot) const
{
    return CVec2((static_cast<float>(slot % m_Columns) + 0.5f) * m_ColumnStep,
                 (static_cast<float>(slot / m_Columns) + 0.5f) * m_RowStep);
}

void AbilityListHolder::Input(const SGameTime& time)
{
    for (CAbilityButton* button : m_Buttons)
        button->Input(time);
}

bool AbilityListHolder::Fire(CBaseButton* button)
{
    const CRoundManager* rounds = m_pPointers->m_pRoundManager;
    if (rounds == nullptr || !rounds->IsRoundInProgress())
        return false;
    for (CAbilityButton* ability : m_Buttons)
    {
        if (static_cast<CBaseButton*>(ability) == button)
            return ability->CalculateAvailableWeapons() > 0 && ability->FireWeapon();
    }
    return false;
}

void AbilityListHolder::HandleEvent(CTowerAddedManualWeaponEvent* /*event*/, bool& /*handled*/)
{
    CreateAbilityItems();
}

void AbilityListHolder::HandleEvent(CTowerRemovedManualWeaponEvent* /*event*/, bool& /*handled*/)
{
    CreateAbilityItems();
}
