#pragma once

#include <string>

#include "Framework/NewFramework/Networking/BRAPI/Messages/BRMessageUser.h"
#include "Framework/NewFramework/Networking/BRAPI/Modules/BRModuleCall.h"

// The user service module: online presence, user search, the current user, provider tokens and
// identity merges, and the addresses of avatar pictures. Each operation posts its signed request
// and calls back on the main thread, in a later frame, with the error (null on success) and the
// reply record. Main thread only; the avatar addresses may be built from any thread.
class BRModuleUser : public BRModule
{
public:
    template <class Response> using Callback = BRModuleCallback<Response>;

    // --- Presence ---
    // Marks the signed-in player online for a while, in a game state.
    int MarkOnline(BRMessageUserOnline& message, Callback<BRResponseUserOnline> callback);
    // Whether a user is online, and in which game state.
    int OnlineCheck(BRMessageUserOnlineCheck& message, Callback<BRResponseUserOnlineCheck> callback);
    // How many players are online in each game state.
    int GameStateCheck(BRMessageUserOnlineGamestate& message, Callback<BRResponseUserOnlineGamestate> callback);

    // --- Users ---
    // The users found for each key, by the search method.
    int Search(BRMessageUserSearch& message, Callback<BRResponseUserSearch> callback);
    // The search through the manager's own user module; without one the callback hears an
    // error at once.
    static void SearchThroughManager(BRMessageUserSearch& message, Callback<BRResponseUserSearch> callback);
    int CurrentUserDetails(BRMessageUserCurrent& message, Callback<BRResponseUserCurrent> callback);
    // Reports another player to the services, as the signed-in player.
    int Report(BRMessageUserReport& message, Callback<BRResponseUserReport> callback);

    // --- Provider identities ---
    int ExtendFacebookToken(BRMessageUserFacebookLongToken& message,
                            Callback<BRResponseUserFacebookLongToken> callback);
    // Sent and forgotten: nothing of the reply reaches the caller.
    int GamecenterMerge(BRMessageUserZelkGamecenterMerge& message);
    int SyncGooglePlayID(BRMessageSyncGooglePlayID& message, Callback<BRResponseUserSyncGooglePlayID> callback);
    int ZelkGoogleplayIds(BRMessageUserZelkGoogleplayIds& message, Callback<BRResponseUserZelkGoogleplayIds> callback);

    // --- Avatars (no request) ---
    // The size the file host keeps nearest above the wanted one: 64, 128, 256 or 512.
    static int GetUserAvatarAvailableSize(int size);
    // The base address, the offered size, "/", the avatar number, "." and the extension.
    static std::string GetUserAvatarURL(int avatar, int size, const std::string& extension);

    // Sets the avatar base address at start-up. Pictures are fetched over HTTPS only: any other
    // address is refused and logged, and the old one kept.
    static bool SetAvatarBaseURL(const std::string& url);
    static const std::string& GetAvatarBaseURL() { return s_AvatarBaseURL; }

private:
    // Ends in "/zelk/avatars/"; a placeholder host until the deployment sets its own.
    static std::string s_AvatarBaseURL;
};
