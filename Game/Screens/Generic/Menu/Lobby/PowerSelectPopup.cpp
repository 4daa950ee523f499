#include "Game/Screens/Generic/Menu/Lobby/PowerSelectPopup.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <tuple>

#include "Framework/NewFramework/Debug/BRAssert.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Graphics/Lists/UIList.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/NineSlice.h"
#include "Framework/NewFramework/Graphics/Objects/SpriteChangeButton.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Graphics/Sprites/SpriteInfo.h"
#include "Framework/NewFramework/Math/Collision/OBoundingBox2D.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"
#include "Game/Events/PowerLoadoutChanged.h"
#include "Game/Factories/PowerFactory.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Powers/PowerTreesModule.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/UserInterface/PowerTreeDisplay.h"
#include "Game/Objects/UserInterface/SelectableButton.h"
#include "Game/Objects/UserInterface/PopupLayouts.h"
#include "Game/Screens/Screens.h"

namespace
{
const char* const kSelectSheet = "lobby_screen";
const char* const kSelectSharedSheet = "shared_sheet";
const char* const kSelectTitleFont = "vudadure_30_yellow_grey_stroke";
const char* const kSelectBodyFont = "vudadure_20";
const char* const kCategoryButtonPrefix = "power_category_";
const char* const kReplaceButtonPrefix = "replace_category_";

bool SelectListHas(const std::vector<uint64_t>& list, uint64_t value)
{
    return std::find(list.begin(), list.end(), value) != list.end();
}
} // namespace

CNineSlice* BuildInset(CTextureManager* textures)
{
    auto frame = [textures](const char* name) -> const SSpriteInfo*
    { return textures ? textures->GetSpriteInfoPtr(kSelectSheet, name) : nullptr; };
    const SSpriteInfo* topLeft = frame("small_recess_blue_top_left");
    const SSpriteInfo* bottomRight = frame("small_recess_blue_bottom_right");
    auto* panel = new CNineSlice(topLeft, frame("small_recess_blue_top_mid"), frame("small_recess_blue_mid_left"),
                                 frame("small_recess_blue_fill"), true);
    const CVec2 unmirrored(1.0f, 1.0f);
    panel->SetNineSliceSprite(NINE_SLICE_TOP_RIGHT, frame("small_recess_blue_top_right"), unmirrored,
                              SPRITE_ALIGNMENT_RIGHT, SPRITE_ALIGNMENT_TOP);
    panel->SetNineSliceSprite(NINE_SLICE_RIGHT, frame("small_recess_blue_mid_right"), unmirrored,
                              SPRITE_ALIGNMENT_RIGHT, SPRITE_ALIGNMENT_CENTRE);
    panel->SetNineSliceSprite(NINE_SLICE_BOTTOM, frame("small_recess_blue_bottom_mid"), unmirrored,
                              SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_BOTTOM);
    panel->SetNineSliceSprite(NINE_SLICE_BOTTOM_LEFT, frame("small_recess_blue_bottom_left"), unmirrored,
                              SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_BOTTOM);
    panel->SetNineSliceSprite(NINE_SLICE_BOTTOM_RIGHT, bottomRight, unmirrored, SPRITE_ALIGNMENT_RIGHT,
                              SPRITE_ALIGNMENT_BOTTOM);
    const CVec2 first = topLeft ? CVec2(topLeft->fW, topLeft->fH - 1.0f) : CVec2();
    const CVec2 last = bottomRight ? CVec2(bottomRight->fW - 1.0f, bottomRight->fH) : CVec2();
    panel->SetFillInsets(first, last);
    panel->SetAlignmentXY(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
    return panel;
}

CPowerSelectPopup::CPowerSelectPopup(CGameSystemPointers* pointers) : CPopupScreenBase("PowerSelectPopup", pointers) {}

CPowerSelectPopup::~CPowerSelectPopup() = default;

uint64_t CPowerSelectPopup::GetPowerCategory(uint64_t power) const
{
    CPowerFactory* powers = m_pGamePointers ? m_pGamePointers->m_pPowerFactory : nullptr;
    const SPowerInfo* info = powers ? powers->GetPowerInfo(power) : nullptr;
    return info ? info->Category : ePowerCategory_Unknown;
}

bool CPowerSelectPopup::IsLockedCategory(uint64_t category) const
{
    return SelectListHas(m_LockedCategories, category);
}

uint64_t CPowerSelectPopup::BasePower(uint64_t category)
{
    switch (category)
    {
    case ePowerCategory_Track:
        return 10;
    case ePowerCategory_Tower:
        return 38;
    case ePowerCategory_Quib:
        return 24;
    case ePowerCategory_Sabotage:
        return 51;
    case ePowerCategory_Economy:
        return 64;
    default:
        return 0;
    }
}

void CPowerSelectPopup::Init(IScreenData* data)
{
    // The popup, then the loadout of the data.
    CPopupScreenBase::Init(data);
    const auto* select = ReceivedData(data);
    if (!select)
    {
        // Nothing to edit and nothing to announce: close as when every category is forced.
        LOG_ERROR("PowerSelectPopup opened without a loadout");
        m_bCloseAtOnce = true;
        return;
    }
    m_bHasLoadout = true;

    // Slots from the loadout; forced powers lock their categories.
    for (size_t i = 0; i < select->loadout.size(); ++i)
    {
        if (i >= m_Slots.size())
        {
            BR_ASSERT(false, "Not enough slots for selected powers");
            break;
        }
        const uint32_t power = select->loadout[i];
        SSlot& slot = m_Slots[i];
        slot.power = power;
        slot.category = GetPowerCategory(power);
        slot.filled = power != 0;
        slot.locked = false;
        if (std::find(select->forced.begin(), select->forced.end(), power) != select->forced.end() &&
            !IsLockedCategory(slot.category))
            m_LockedCategories.push_back(slot.category);
    }

    // Banned powers, and the categories that can be shown.
    m_BannedPowers = select->banned;
    for (uint64_t category : VALID_POWER_CATEGORIES)
    {
        if (!IsLockedCategory(category))
            m_SelectableCategories.push_back(category);
    }
    std::sort(m_SelectableCategories.begin(), m_SelectableCategories.end());

    // Nothing to choose from: close at once.
    if (m_SelectableCategories.empty())
    {
        m_bCloseAtOnce = true;
        return;
    }

    // The first category shown; an empty slot names none, and a locked one cannot be shown.
    m_CurrentCategory =
        SelectListHas(m_SelectableCategories, select->category) ? select->category : m_SelectableCategories.front();

    // Fonts and widgets.
    StartUsingAsset(CAssetBag::ASSET_TEXTURE, kSelectSheet);
    StartUsingAsset(CAssetBag::ASSET_FONT, kSelectTitleFont);
    StartUsingAsset(CAssetBag::ASSET_FONT, kSelectBodyFont);
    BuildWidgets();

    // The tree's selection reaches the slots.
    CObserver<PowerSelectedEvent>::Subscribe(m_pEventManager);
    CObserver<PowerDeselectedEvent>::Subscribe(m_pEventManager);
    SelectPowerCategory(m_CurrentCategory);
    m_pTree->Refresh();
    UpdateCurrentPowerDisplay();
}

void CPowerSelectPopup::BuildWidgets()
{
    auto frame = [this](const char* sheet, const std::string& cell) -> SSpriteInfo*
    { return m_pTextureManager && !cell.empty() ? m_pTextureManager->GetSpriteInfoPtr(sheet, cell) : nullptr; };
    const SButtonListener listener{TOUCH_FLAG_ALL, BUTTON_MODE_CLICK, this};
    m_pContent = new CBasePositionableObject();
    m_pContent->SetParent(m_pRoot.get());

    // The panel.
    auto* panel = new CNineSlice(frame(kSelectSheet, "notes_corner_01"), frame(kSelectSheet, "notes_top"),
                                 frame(kSelectSheet, "notes_edge"), frame(kSelectSheet, "notes_mid"), true);
    panel->SetNineSliceSprite(NINE_SLICE_RIGHT, frame(kSelectSheet, "notes_edge"), CVec2(-1.0f, 1.0f),
                              SPRITE_ALIGNMENT_RIGHT, SPRITE_ALIGNMENT_CENTRE);
    panel->SetNineSliceSprite(NINE_SLICE_BOTTOM, frame(kSelectSheet, "notes_bottom"), CVec2(1.0f, 1.0f),
                              SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_BOTTOM);
    panel->SetNineSliceSprite(NINE_SLICE_BOTTOM_LEFT, frame(kSelectSheet, "notes_corner_02"), CVec2(1.0f, 1.0f),
                              SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_BOTTOM);
    panel->SetNineSliceSprite(NINE_SLICE_BOTTOM_RIGHT, frame(kSelectSheet, "notes_corner_02"), CVec2(-1.0f, 1.0f),
                              SPRITE_ALIGNMENT_RIGHT, SPRITE_ALIGNMENT_BOTTOM);
    panel->SetFillInsets(CVec2(5.0f, 5.0f), CVec2(5.0f, 5.0f));
    panel->SetXY(CVec2(0.0f, 0.0f));
    panel->SetWH(CVec2(474.0f, 215.0f));
    panel->SetParent(m_pContent);

    // The title with the arrows either side.
    auto* titleAnchor = new CBasePositionableObject();
    titleAnchor->SetXY(84.5f, -89.0f);
    titleAnchor->SetParent(m_pContent);
    m_pTitle = PopupLayouts::MakeText(FindFont(kSelectTitleFont), "Track Powers", CVec2(0.0f, -6.0f),
                                      SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE, titleAnchor);
    m_pTitle->SetScale(1.2f, 1.2f);
    for (const auto& [name, cell, x] : {std::tuple{"previous_category", "arrow_yellow_left", -90.0f},
                                        std::tuple{"next_category", "arrow_yellow_right", 90.0f}})
    {
        auto* arrow = new CSpriteButton(m_pInput, name, CVec2(x, 0.0f), frame(kSelectSharedSheet, cell), true);
        arrow->SetScale(0.75f, 0.75f);
        // The hit box is in the frame's own units.
        const CVec2 half = arrow->GetHalfSize();
        arrow->SetBoundingGeometry(new OBoundingBox2D(CVec2(), CVec2(3.6f * half.x, half.y), 0.0f));
        arrow->RegisterListener(listener);
        arrow->SetParent(titleAnchor);
    }

    // The OK button.
    auto* ok = new CSpriteButton(m_pInput, "ok", CVec2(-150.0f, 80.0f), frame(kSelectSheet, "cotw_button"), true);
    ok->RegisterListener(listener);
    ok->SetParent(m_pContent);
    CTextObject* okLabel = PopupLayouts::MakeText(FindFont(kSelectTitleFont), "OK", CVec2(0.0f, -5.0f),
                                                  SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE, ok);
    okLabel->SetScale(1.1f, 1.1f);

    // The power in focus.
    m_pPowerName = PopupLayouts::MakeText(FindFont(kSelectTitleFont), "POWER NAME", CVec2(-143.0f, -85.0f),
                                          SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE, m_pContent);
    m_pPowerName->SetScale(0.7f, 0.7f);
    CNineSlice* descriptionInset = BuildInset(m_pTextureManager);
    descriptionInset->SetXY(-143.0f, -45.0f);
    descriptionInset->SetWH(CVec2(164.0f, 60.0f));
    descriptionInset->SetParent(m_pContent);
    m_pDescription = PopupLayouts::MakeText(FindFont(kSelectBodyFont), "BUDGET BUNDLES", CVec2(-143.0f, -45.0f),
                                            SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE, m_pContent);
    m_pDescription->SetWH(CVec2(164.0f, 60.0f));
    m_pDescription->SetWrap(159.0f, true);

    // The slots, three to a row.
    m_pSlotList = new CUIList(this, CVec2(-146.0f, -10.0f), CVec2(176.0f, 100.0f));
    m_pSlotList->m_iMaxColumns = 3;
    m_pSlotList->m_iMaxRows = 2;
    m_pSlotList->m_vCellSize = CVec2(176.0f / 3.0f, 50.0f);
    m_pSlotList->SetAlignmentY(SPRITE_ALIGNMENT_TOP);
    m_pSlotList->SetParent(m_pContent);
    for (uint32_t i = 0; i < m_Slots.size(); ++i)
    {
        SSlot& slot = m_Slots[i];
        SSlotWidgets widgets;
        widgets.category = slot.category;
        auto* cell = new CBasePositionableObject();

        auto* replace =
            new CSpriteChangeButton(m_pInput, StringHelper::Format("replace_category_%u", i), CVec2(0.0f, 6.0f),
                                    frame(kSelectSheet, "powers_replace_button"), "TAP", true);
        replace->SetScale(0.98f, 0.98f);
        replace->RegisterListener(listener);
        replace->SetInvisibleAndDisabled();
        replace->SetParent(cell);
        CTextObject* replaceLabel = PopupLayouts::MakeText(FindFont(kSelectTitleFont), "REPLACE", CVec2(0.0f, 24.0f),
                                                           SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE, replace);
        replaceLabel->SetScale(0.6f, 0.6f);
        widgets.replace = replace;

        // A slot of a forced power is locked: greyed icon, padlock, no category button.
        const bool locked = IsLockedCategory(slot.category);
        SSpriteInfo* recess = frame(kSelectSharedSheet, "powers_recess");
        auto* button =
            new CSelectableButton(m_pInput, StringHelper::Format("power_category_%u", i), CVec2(), recess, recess,
                                  recess, frame(kSelectSharedSheet, "powers_recess_glow"), "TAP", true);
        button->RegisterListener(listener);
        button->SetParent(cell);
        button->SetDisabled(locked);
        widgets.categoryButton = button;
        widgets.icon = new CSprite(CVec2(1.5f, 1.5f), nullptr, false);
        widgets.icon->SetParent(button);
        widgets.icon->m_bVisible = false;
        if (locked)
        {
            auto* padlock = new CSprite(CVec2(), frame(kSelectSharedSheet, "padlock"), false);
            padlock->SetParent(button);
            slot.locked = true;
        }
        m_SlotWidgets[i] = widgets;
        if (slot.filled)
            ShowSlotIcon(i, slot.power, locked);
        m_pSlotList->AddBasePositionableItem(cell);
    }
    m_pSlotList->UpdateLayout();

    // The tree in its inset.
    CNineSlice* treeInset = BuildInset(m_pTextureManager);
    treeInset->SetXY(85.0f, 10.0f);
    treeInset->SetWH(CVec2(285.0f, 170.0f));
    treeInset->SetParent(m_pContent);
    CPowerFactory* powers = m_pGamePointers ? m_pGamePointers->m_pPowerFactory : nullptr;
    m_pTree = new CPowerTreeDisplay("LobbyPowerTree", false, m_pInput, m_pTextureManager, powers, m_pEventManager);
    m_pTree->SetSelectable(true);
    m_pTree->SetXY(85.0f, 10.0f);
    m_pTree->SetWH(CVec2(285.0f, 170.0f));
    m_pTree->SetParent(m_pContent);
}

void CPowerSelectPopup::ShowSlotIcon(uint32_t slot, uint64_t power, bool greyed)
{
    CPowerFactory* powers = m_pGamePointers ? m_pGamePointers->m_pPowerFactory : nullptr;
    const SPowerInfo* info = powers ? powers->GetPowerInfo(power) : nullptr;
    CSprite* icon = m_SlotWidgets[slot].icon;
    if (!icon || !info || info->Icon.empty() || !m_pTextureManager)
        return;
    // A greyed icon only where the sheet has one, as in the tree.
    std::string name = info->Icon;
    if (greyed && m_pTextureManager->GetSpriteInfoExists(kSelectSharedSheet, name + "_greyed"))
        name += "_greyed";
    icon->SetTexture(m_pTextureManager->GetSpriteInfoPtr(kSelectSharedSheet, name), true);
    icon->m_bVisible = true;
}

void CPowerSelectPopup::SelectPowerCategory(uint64_t category)
{
    // A forced category cannot be shown.
    if (IsLockedCategory(category))
        return;

    // Another category ends replace mode.
    if (category != m_PendingCategory)
        HideReplaceButtons();

    // The category and its title.
    const bool changed = category != m_CurrentCategory;
    m_CurrentCategory = category;
    CPowerFactory* powers = m_pGamePointers ? m_pGamePointers->m_pPowerFactory : nullptr;
    if (m_pTitle && powers)
        m_pTitle->SetText(powers->FlagToString(CPowerFactory::eCategory_CategoryDisplayName, category) + "s");

    // The slots of the category glow.
    for (auto& [index, widgets] : m_SlotWidgets)
    {
        if (widgets.categoryButton)
            widgets.categoryButton->SetSelected(m_Slots[index].category == category, true);
    }

    // The category's tree.
    SPowerTreeData tree;
    const uint64_t root = BasePower(category);
    if (root == 0)
        BR_ASSERT(false, "BAD");
    tree.root = static_cast<uint32_t>(root);
    for (uint32_t path = 0; path < 3; ++path)
    {
        std::vector<uint32_t> powersOfPath;
        for (uint32_t step = 1; step <= 4; ++step)
            powersOfPath.push_back(static_cast<uint32_t>(root + path * 4 + step));
        tree.paths.push_back(powersOfPath);
    }
    tree.shown = true;
    for (const SSlot& slot : m_Slots)
    {
        if (slot.filled && slot.category == category)
        {
            tree.hasSelection = true;
            tree.selected = static_cast<uint32_t>(slot.power);
        }
    }
    if (CPlayerProfileV1* profile = m_pGamePointers ? m_pGamePointers->m_pPlayerProfile : nullptr)
    {
        for (ePowerType power : profile->PowerTrees.GetPowersUnlockedForCategory(category))
            tree.unlocked.push_back(power);
    }
    tree.disabled = m_BannedPowers;
    if (m_pTree)
    {
        m_pTree->SetData(tree);
        if (changed)
            m_pTree->Refresh();
    }

    // The texts.
    UpdateCurrentPowerDisplay();
}

void CPowerSelectPopup::UpdateCurrentPowerDisplay()
{
    if (!m_pPowerName || !m_pDescription)
        return;
    uint64_t focus = m_PendingPower;
    for (const SSlot& slot : m_Slots)
    {
        if (slot.category == m_CurrentCategory && slot.filled)
        {
            focus = slot.power;
            break;
        }
    }
    CPowerFactory* powers = m_pGamePointers ? m_pGamePointers->m_pPowerFactory : nullptr;
    if (focus == 0 || !powers)
    {
        m_pPowerName->SetText("SELECT POWER");
        m_pDescription->SetText("Select a power for more information or to replace an existing power");
        return;
    }
    m_pPowerName->SetText(StringHelper::ToUpper(powers->FlagToString(CPowerFactory::eCategory_DisplayName, focus)));
    const SPowerInfo* info = powers->GetPowerInfo(focus);
    const std::string description = info ? info->Description : std::string();
    m_pDescription->SetText(description.empty() ? "Placeholder description...." : description);
}

void CPowerSelectPopup::HideReplaceButtons()
{
    m_PendingPower = 0;
    m_PendingCategory = 0;
    for (auto& [index, widgets] : m_SlotWidgets)
    {
        if (widgets.replace)
            widgets.replace->SetInvisibleAndDisabled();
        // A forced slot's button stays off.
        if (widgets.categoryButton && !m_Slots[index].locked)
            widgets.categoryButton->SetDisabled(false);
    }
}

bool CPowerSelectPopup::SlotFromName(const std::string& name, const std::string& prefix, uint32_t& slot) const
{
    const size_t at = name.find(prefix);
    const std::string number = at == std::string::npos ? std::string() : name.substr(at + prefix.size());
    const bool digits = !number.empty() && number.size() <= 3 &&
                        std::all_of(number.begin(), number.end(), [](char ch) { return ch >= '0' && ch <= '9'; });
    const unsigned long value = digits ? std::stoul(number) : std::numeric_limits<unsigned long>::max();
    if (value >= m_Slots.size())
    {
        LOG_ERROR("PowerSelectPopup: no slot for the button '%s'", name.c_str());
        return false;
    }
    slot = static_cast<uint32_t>(value);
    return true;
}

void CPowerSelectPopup::ButtonPressed(CBaseButton* button, SButtonCB& /*cb*/)
{
    if (!button)
        return;
    const std::string& name = button->GetName();
    if (name == "ok")
    {
        HandleBackButton();
        return;
    }
    if (name == "previous_category" || name == "next_category")
    {
        const auto& list = m_SelectableCategories;
        if (list.empty())
            return;
        const auto found = std::find(list.begin(), list.end(), m_CurrentCategory);
        // A category not in the list counts as after the last.
        const size_t index = found == list.end() ? list.size() : static_cast<size_t>(found - list.begin());
        size_t next = 0;
        if (name == "previous_category")
            next = index == 0 ? list.size() - 1 : index - 1;
        else
            next = index + 1 >= list.size() ? 0 : index + 1;
        SelectPowerCategory(list[next]);
        return;
    }
    uint32_t slot = 0;
    if (name.find(kCategoryButtonPrefix) != std::string::npos)
    {
        // An empty slot has no category to show.
        if (SlotFromName(name, kCategoryButtonPrefix, slot) && m_Slots[slot].category != 0)
            SelectPowerCategory(m_Slots[slot].category);
        return;
    }
    if (name.find(kReplaceButtonPrefix) != std::string::npos)
    {
        if (m_PendingPower == 0 || m_PendingCategory == 0 || !SlotFromName(name, kReplaceButtonPrefix, slot))
            return;
        if (m_Slots[slot].locked)
        {
            LOG_ERROR("PowerSelectPopup: the forced power in slot %u cannot be replaced", slot);
            return;
        }
        SSlot& target = m_Slots[slot];
        target.power = m_PendingPower;
        target.category = m_PendingCategory;
        target.filled = true;
        m_SlotWidgets[slot].category = m_PendingCategory;
        ShowSlotIcon(slot, target.power, false);
        const uint64_t category = m_PendingCategory;
        HideReplaceButtons();
        SelectPowerCategory(category);
    }
}

void CPowerSelectPopup::HandleEvent(PowerSelectedEvent* event)
{
    const uint64_t power = event->m_PowerType;
    const uint64_t category = GetPowerCategory(power);

    // The slot of the power's category takes it.
    bool placed = false;
    for (uint32_t i = 0; i < m_Slots.size() && !placed; ++i)
    {
        if (m_Slots[i].category == category)
        {
            m_Slots[i].power = power;
            ShowSlotIcon(i, power, false);
            placed = true;
        }
    }

    // Else the first empty slot.
    for (uint32_t i = 0; i < m_Slots.size() && !placed; ++i)
    {
        if (!m_Slots[i].filled)
        {
            m_Slots[i] = SSlot{false, true, power, category};
            m_SlotWidgets[i].category = category;
            ShowSlotIcon(i, power, false);
            placed = true;
        }
    }

    // Else the player picks the slot to replace; forced slots are never offered.
    if (!placed)
    {
        for (auto& [index, widgets] : m_SlotWidgets)
        {
            if (m_Slots[index].locked)
                continue;
            widgets.replace->SetVisibleAndEnabled();
            widgets.categoryButton->SetDisabled(true);
        }
        m_PendingCategory = category;
        m_PendingPower = power;
    }

    // Redraw.
    SelectPowerCategory(m_CurrentCategory);
    UpdateCurrentPowerDisplay();
}

void CPowerSelectPopup::HandleEvent(PowerDeselectedEvent* event)
{
    for (uint32_t i = 0; i < m_Slots.size(); ++i)
    {
        SSlot& slot = m_Slots[i];
        if (slot.power != event->m_PowerType)
            continue;
        SSlotWidgets& widgets = m_SlotWidgets[i];
        if (!BR_ASSERT(widgets.category == slot.category, "Category mismatch!"))
            continue;
        slot.power = 0;
        slot.category = 0;
        slot.filled = false;
        widgets.category = 0;
        if (widgets.icon)
            widgets.icon->m_bVisible = false;
    }
    SelectPowerCategory(m_CurrentCategory);
}

void CPowerSelectPopup::Uninit()
{
    // The loadout goes out whether or not it changed; empty slots take the defaults.
    if (m_bHasLoadout)
    {
        std::vector<uint32_t> loadout;
        for (size_t i = 0; i < m_Slots.size(); ++i)
            loadout.push_back(m_Slots[i].filled ? static_cast<uint32_t>(m_Slots[i].power) : default_powers[i]);
        CEventManager::SendEvent(m_pEventManager, std::make_unique<PowerLoadoutChanged>(loadout));
        m_bHasLoadout = false;
    }
    CObserver<PowerSelectedEvent>::Unsubscribe(CObserver<PowerSelectedEvent>::GetSubscribedManager());
    CObserver<PowerDeselectedEvent>::Unsubscribe(CObserver<PowerDeselectedEvent>::GetSubscribedManager());
    CPopupScreenBase::Uninit();
    m_SlotWidgets.clear();
    m_pContent = nullptr;
    m_pTitle = nullptr;
    m_pPowerName = nullptr;
    m_pDescription = nullptr;
    m_pTree = nullptr;
    m_pSlotList = nullptr;
}

void CPowerSelectPopup::Show()
{
    CPopupScreenBase::Show();
    if (m_bCloseAtOnce)
        HandleBackButton();
}

void CPowerSelectPopup::Process(const SGameTime& time)
{
    CPopupScreenBase::Process(time);
    if (m_pContent)
        m_pContent->Process_r(time);
}

void CPowerSelectPopup::Input(const SGameTime& time)
{
    if (m_eSubState == SUBSTATE_SHOWN)
        InputAll(time);
}

void CPowerSelectPopup::Draw()
{
    CPopupScreenBase::Draw();
}

bool CPowerSelectPopup::HandleBackButton()
{
    if (m_eSubState != SUBSTATE_HIDING)
        ChangeState(SUBSTATE_HIDING);
    return true;
}

namespace
{
const CScreenRegistration kPowerSelectPopupRegistration("PowerSelectPopup", MakeScreen<CPowerSelectPopup>);
} // namespace
