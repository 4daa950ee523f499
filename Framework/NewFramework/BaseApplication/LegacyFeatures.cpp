#include "Framework/NewFramework/BaseApplication/LegacyFeatures.h"

#include "Framework/NewFramework/Debug/BRAssert.h"

bool LegacyFeatures::SetGuarded(bool& feature, bool value)
{
    if (bLocked)
    {
        BR_ASSERT(false, "Tried to change locked legacy features");
        return false;
    }
    feature = value;
    return true;
}
