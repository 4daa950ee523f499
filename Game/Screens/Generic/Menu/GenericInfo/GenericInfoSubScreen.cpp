#include "Game/Screens/Generic/Menu/GenericInfo/GenericInfoSubScreen.h"

void CGenericInfoSubScreen::Init(IScreenData* data)
{
    if (auto* subData = dynamic_cast<SGenericInfoSubScreenData*>(data))
        mScreenPoints = subData->mScreenPoints;
}
