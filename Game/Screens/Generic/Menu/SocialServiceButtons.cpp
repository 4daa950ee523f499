#include "Game/Screens/Generic/Menu/SocialServiceButtons.h"

#include "Framework/NewFramework/Analytics/REZodedudad.h"
#include "Framework/NewFramework/Analytics/REZodedudadData.h"
#include "Framework/NewFramework/Social/PrivateGameInterface.h"
#include "Game/Events/FoundUser.h"
#include "Game/Application/GameSystemPointers.h"

namespace SocialServiceButtons
{
std::string LargeLayout(eBRLoginService service)
{
    switch (service)
    {
    case BRLOGIN_FACEBOOK:
        return "facebook_button_large.json";
    case BRLOGIN_GOOGLEPLAY:
        return "google_play_button_large.json";
    case BRLOGIN_GAMECIRCLE:
        return "game_circle_button_large.json";
    case BRLOGIN_STEAM:
        return "steam_button_large.json";
    default:
        return "game_center_button_large.json";
    }
}

std::string FacebookID(CGameSystemPointers* pointers)
{
    CPrivateGameManager* interfaces = pointers != nullptr ? pointers->m_pPrivateGameManager : nullptr;
    if (interfaces == nullptr)
        return std::string();
    auto found = interfaces->find(PRIVATE_GAME_FACEBOOK);
    return found != interfaces->end() && found->second != nullptr ? found->second->GetPrivateGameID() : std::string();
}

void ReportFoundUser(CGameSystemPointers* pointers, const CFoundUser& event, const std::string& ownID)
{
    if (event.m_bFound && event.m_User.brapiID == ownID)
        return;
    REZodedudadData data("facebookZelkMismatch");
    data.AddPair("facebook_id", FacebookID(pointers));
    data.AddPair("local_brapi_id", ownID);
    data.AddPair("linked_brapi_id", event.m_User.brapiID);
    REZodedudad::Instance()->SendDataEvent(data, true, AnalyticsEventGroups::Global, 2);
}
} // namespace SocialServiceButtons
