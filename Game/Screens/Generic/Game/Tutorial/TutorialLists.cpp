// What the tower tutorial reads and writes of the tower list, the send list and the tower menu.
// A list or menu that is not open is skipped with everything that would touch it.
#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Game/GameSystemPointers.h"
#include "Game/Screens/Generic/Game/GameHudScreen.h"
#include "Game/Screens/Generic/Game/Tutorial/BouncyArrow.h"
#include "Game/Screens/Generic/Game/Tutorial/TutorialOverlayScreen.h"

bool CTutorialOverlayScreen::IsListOpen(const std::string& name)
{
    return FindScreen(name) != nullptr;
}

void CTutorialOverlayScreen::SetTowerListFilter(uint64_t /*type*/, const std::string* /*powerName*/) {}

void CTutorialOverlayScreen::SetSendListFilter(const uint32_t* /*type*/, const std::string* /*name*/,
                                               bool /*resetScroll*/)
{
}

const CBasePositionableObject* CTutorialOverlayScreen::ListItem(const std::string& /*list*/, int /*index*/)
{
    return nullptr;
}

const CBasePositionableObject* CTutorialOverlayScreen::SendListCamoToggle()
{
    return nullptr;
}

bool CTutorialOverlayScreen::IsCamoOn()
{
    return false;
}

const CBasePositionableObject* CTutorialOverlayScreen::PowerButtonFor(uint64_t /*category*/, bool /*setFilters*/)
{
    return nullptr;
}

void CTutorialOverlayScreen::TowerMenuShown()
{
    if (IsStepOn(3) || IsStepOn(15))
    {
        if (CCompoundSprite* placer = GetTowerPlacer())
            placer->m_bVisible = false;
    }
}
