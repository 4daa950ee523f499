#include "Game/Objects/UserInterface/PowerStage.h"

#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"

CVec2 IPowerStage::GetBoostPosition(uint32_t side)
{
    const CGlobalVariables* globals = CGlobalVariables::Instance();
    const int width = globals->screenWidth;
    const int height = globals->screenHeight;
    return CVec2(static_cast<float>(width - static_cast<int>(side) * width), static_cast<float>(height / 2));
}
