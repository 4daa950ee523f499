#include "Framework/NewFramework/Utilities/RichPresence/RichPresence.h"

std::unique_ptr<RichPresence> RichPresence::s_pInstance;

RichPresence* RichPresence::Instance()
{
    if (!s_pInstance)
        s_pInstance.reset(new RichPresence());
    return s_pInstance.get();
}

void RichPresence::DestroyInstance()
{
    s_pInstance.reset();
}
