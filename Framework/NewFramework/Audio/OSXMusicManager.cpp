#include "Framework/NewFramework/Audio/OSXMusicManager.h"

CMusicManager* CreateMusicManager(CBaseFileIO* fileIO)
{
    return new OSXMusicManager(fileIO);
}
