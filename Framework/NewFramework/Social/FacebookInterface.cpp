#include "Framework/NewFramework/Social/FacebookInterface.h"

CFacebookInterface* CreateSocialInterface()
{
    return new CFacebookInterface();
}
