// What the tower tutorial reads and writes of the tower list, the send list and the tower menu.
// A list or menu that is not open is skipped with everything that would touch it.
#include "Framework/NewFramework/Graphics/Objects/BaseScrollerItem.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Framework/NewFramework/Graphics/Objects/DynamicScroller.h"
#include "Game/Application/GameSystemPointers.h"
#include "Framework/NewFramework/Graphics/Objects/SpriteButton.h"
#include "Game/Objects/UserInterface/ToggleButton.h"
#include "Game/Objects/UserInterface/TowerUpgradePathWidget.h"
#include "Game/Screens/Generic/Game/GameHudScreen.h"
#include "Game/Screens/Generic/Game/QuibSpawningScreen.h"
#include "Game/Screens/Generic/Game/TowerSelectionScreen.h"
#include "Game/Screens/Generic/Game/Tutorial/BouncyArrow.h"
#include "Game/Screens/Generic/Game/Tutorial/TutorialOverlayScreen.h"
#include "Game/Screens/Generic/Game/TowerUpgradeScreen.h"

namespace
{
// How far above a tower menu's upgrade button the arrow pointing down at it stands: half the
// arrow's length, its bounce and a little air.
constexpr float kUpgradeArrowRise = 26.0f;
} // namespace

bool CTutorialOverlayScreen::IsListOpen(const std::string& name)
{
    return FindScreen(name) != nullptr;
}

void CTutorialOverlayScreen::SetTowerListFilter(uint64_t type, const std::string* /*powerName*/)
{
    // The phone lists' power-button filter has no list to go to on this layout.
    if (auto* list = dynamic_cast<CTowerSelectionScreen*>(FindScreen("TowerSelectionScreen")))
        list->m_AllowedTowerType = type;
}

void CTutorialOverlayScreen::SetSendListFilter(const uint32_t* type, const std::string* name, bool resetScroll)
{
    auto* list = dynamic_cast<CQuibSpawningScreen*>(FindScreen("QuibSpawningScreen"));
    if (list == nullptr)
        return;
    if (type != nullptr)
        list->m_uAllowedQuibSetType = *type;
    if (name != nullptr)
        list->m_sAllowedButtonName = *name;
    if (resetScroll && list->GetScroller() != nullptr)
        list->GetScroller()->SetIncrementalScroll(0.0f);
}

const CBasePositionableObject* CTutorialOverlayScreen::ListItem(const std::string& list, int index)
{
    CDynamicScroller* scroller = nullptr;
    if (auto* towers = dynamic_cast<CTowerSelectionScreen*>(FindScreen(list)))
        scroller = towers->GetTowerScroller();
    else if (auto* sends = dynamic_cast<CQuibSpawningScreen*>(FindScreen(list)))
        scroller = sends->GetScroller();
    if (scroller == nullptr || index < 0 || index >= scroller->GetItemCount())
        return nullptr;
    return scroller->GetItem(index);
}

const CBasePositionableObject* CTutorialOverlayScreen::SendListCamoToggle()
{
    auto* list = dynamic_cast<CQuibSpawningScreen*>(FindScreen("QuibSpawningScreen"));
    return list != nullptr ? list->GetCamoToggle() : nullptr;
}

bool CTutorialOverlayScreen::IsCamoOn()
{
    auto* list = dynamic_cast<CQuibSpawningScreen*>(FindScreen("QuibSpawningScreen"));
    return list != nullptr && list->GetCamoToggle() != nullptr && list->GetCamoToggle()->IsOn();
}

const CBasePositionableObject* CTutorialOverlayScreen::PowerButtonFor(uint64_t /*category*/, bool /*setFilters*/)
{
    // The phone and widescreen lists carry their own power buttons; this build lays out the
    // tablet, whose power buttons are the HUD's.
    return nullptr;
}

void CTutorialOverlayScreen::TowerMenuShown()
{
    if (IsStepOn(3) || IsStepOn(15))
    {
        if (CCompoundSprite* placer = GetTowerPlacer())
            placer->m_bVisible = false;
    }
    // The upgrade steps let one upgrade button of the menu answer, and point at it.
    auto* menu = dynamic_cast<CTowerUpgradeScreen*>(FindScreen("TowerUpgradeScreen"));
    if (menu == nullptr)
        return;
    const bool tablet = GetLayout() == eLayout::Tablet;
    const struct
    {
        int step;
        unsigned path;
        const char* button;
    } upgrades[] = {{4, 1, "SecondUpgrade"}, {5, 0, "FirstUpgrade"}, {16, 0, "FirstUpgrade"}};
    for (const auto& upgrade : upgrades)
    {
        CBouncyArrow* arrow = GetArrow(upgrade.step);
        if (!IsStepOn(upgrade.step) || arrow == nullptr)
            continue;
        menu->m_sAllowedButton = upgrade.button;
        const CTowerUpgradePathWidget* widget = menu->GetPathWidget(upgrade.path);
        const CSpriteButton* button = widget != nullptr ? widget->GetButton() : nullptr;
        // Our tablet menu stands at the screen's right edge with its buttons held by their top
        // left corner: an arrow beside the button would be off screen, so it points down at the
        // button's middle from just above it.
        const CVec2 offset =
            tablet && button != nullptr ? CVec2(button->GetW() * 0.5f, -kUpgradeArrowRise) : CVec2(48.0f, 0.0f);
        PointArrow(arrow, button, offset);
        arrow->SetAngle(90.0f);
        arrow->m_bVisible = true;
    }
}
