#include "Framework/NewFramework/IAP/StoreInterface.h"

CStoreInterface* CreateStoreInterface(CApp* /*app*/)
{
    return new CStoreInterface();
}
