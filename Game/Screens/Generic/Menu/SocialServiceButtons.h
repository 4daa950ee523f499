#pragma once

#include <string>

#include "Framework/NewFramework/Networking/BRAPI/BRError.h"

class CFoundUser;
class CGameSystemPointers;

// What the screens that offer the platform friend services share: the large button of a service,
// the social network's own id, and the report of a social sign-in that found another account.
namespace SocialServiceButtons
{
// What a service's invitation says.
inline constexpr const char* kInviteText = "Can you beat me in Kesh Vornix? Come and try!";
// The layout of a service's large button in the main menu's folder.
std::string LargeLayout(eBRLoginService service);
// The social network's private-game id of the player, empty without the network.
std::string FacebookID(CGameSystemPointers* pointers);
// The account search behind a social sign-in answered: unless it found the signed-in account
// itself, "facebookZelkMismatch" says which account the network is linked to.
void ReportFoundUser(CGameSystemPointers* pointers, const CFoundUser& event, const std::string& ownID);
} // namespace SocialServiceButtons
