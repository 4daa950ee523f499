#include "Game/Objects/UserInterface/ScreenOpener.h"

#include "Framework/NewFramework/BaseApplication/BaseScreen.h"
#include "Framework/NewFramework/Debug/Logging.h"

namespace ScreenOpener
{
namespace
{
// Constant-initialised, so an install made while other sources start up is never undone.
Maker g_maker = nullptr;
} // namespace

void Install(Maker maker)
{
    g_maker = maker;
}

bool Open(CGameSystemPointers* pointers, CBaseScreen* parent, const std::string& name, IScreenData* data, float depth)
{
    if (parent == nullptr)
        return false;
    if (g_maker == nullptr)
    {
        LOG_ERROR("No screen registry to open %s with", name.c_str());
        return false;
    }
    CBaseScreen* screen = g_maker(name, pointers);
    if (screen == nullptr)
        return false;
    parent->Load(screen, data, depth, 0);
    return true;
}
} // namespace ScreenOpener
