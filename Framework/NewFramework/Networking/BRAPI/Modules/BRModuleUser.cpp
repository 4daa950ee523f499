#include "Framework/NewFramework/Networking/BRAPI/Modules/BRModuleUser.h"

#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Math/Maths.h"
#include "Framework/NewFramework/Networking/BRAPI/BREndpoints.h"
#include "Framework/NewFramework/Networking/BRAPI/BRJSON.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/Networking/BRAPI/Modules/BRModules.h"

namespace
{
// Text forms of this module's records, looked up here where their overloads are declared.
template <class T> std::string UserRequestText(const T& record)
{
    return BRJSON::WriteText([&record](JSONObject& object) { BRJSON::Serialise(record, object); });
}

template <class T> bool ReadUserReply(T& record, const std::string& text)
{
    return BRJSON::ReadText(text, [&record](const JSONObject& object) { return BRJSON::TryParse(record, object); });
}

template <class Response, class Message>
int PostUser(BRModule& module, const std::string& path, const Message& message, BRModuleCallback<Response> callback,
             long timeout = -1, long lowSpeedTime = -1)
{
    return BRModuleCall::Post<Response>(module, path, UserRequestText(message), std::move(callback),
                                        &ReadUserReply<Response>, timeout, lowSpeedTime);
}
} // namespace

std::string BRModuleUser::s_AvatarBaseURL = "https://files.kesh5.invalid/zelk/avatars/";

int BRModuleUser::MarkOnline(BRMessageUserOnline& message, Callback<BRResponseUserOnline> callback)
{
    return PostUser<BRResponseUserOnline>(*this, BREndpoints::GetUserOnline(), message, std::move(callback));
}

int BRModuleUser::Report(BRMessageUserReport& message, Callback<BRResponseUserReport> callback)
{
    return PostUser<BRResponseUserReport>(*this, BREndpoints::GetUserReport(), message, std::move(callback));
}

int BRModuleUser::OnlineCheck(BRMessageUserOnlineCheck& message, Callback<BRResponseUserOnlineCheck> callback)
{
    return PostUser<BRResponseUserOnlineCheck>(*this, BREndpoints::GetUserOnlineCheck(), message, std::move(callback));
}

int BRModuleUser::GameStateCheck(BRMessageUserOnlineGamestate& message,
                                 Callback<BRResponseUserOnlineGamestate> callback)
{
    return PostUser<BRResponseUserOnlineGamestate>(*this, BREndpoints::GetUserOnlineGamestate(), message,
                                                   std::move(callback));
}

int BRModuleUser::Search(BRMessageUserSearch& message, Callback<BRResponseUserSearch> callback)
{
    return PostUser<BRResponseUserSearch>(*this, BREndpoints::GetUserSearch(), message, std::move(callback));
}

void BRModuleUser::SearchThroughManager(BRMessageUserSearch& message, Callback<BRResponseUserSearch> callback)
{
    BRModules* modules = BRManager::GetManager() != nullptr ? BRManager::GetManager()->GetModules() : nullptr;
    if (modules == nullptr || modules->User() == nullptr)
    {
        BRError error;
        callback(&error, BRResponseUserSearch());
        return;
    }
    modules->User()->Search(message, std::move(callback));
}

int BRModuleUser::CurrentUserDetails(BRMessageUserCurrent& message, Callback<BRResponseUserCurrent> callback)
{
    return PostUser<BRResponseUserCurrent>(*this, BREndpoints::GetUserCurrent(), message, std::move(callback));
}

int BRModuleUser::ExtendFacebookToken(BRMessageUserFacebookLongToken& message,
                                      Callback<BRResponseUserFacebookLongToken> callback)
{
    return PostUser<BRResponseUserFacebookLongToken>(*this, BREndpoints::GetUserFacebookLongToken(), message,
                                                     std::move(callback));
}

int BRModuleUser::GamecenterMerge(BRMessageUserZelkGamecenterMerge& message)
{
    // No handler and no callback: the reply is received and dropped.
    return Request(BREndpoints::GetUserZelkGamecenterMerge(), UserRequestText(message), HTTP_POST, nullptr, nullptr, -1,
                   0, -1);
}

int BRModuleUser::SyncGooglePlayID(BRMessageSyncGooglePlayID& message,
                                   Callback<BRResponseUserSyncGooglePlayID> callback)
{
    return PostUser<BRResponseUserSyncGooglePlayID>(*this, BREndpoints::GetUserGoogleplayMerge(), message,
                                                    std::move(callback));
}

int BRModuleUser::ZelkGoogleplayIds(BRMessageUserZelkGoogleplayIds& message,
                                    Callback<BRResponseUserZelkGoogleplayIds> callback)
{
    return PostUser<BRResponseUserZelkGoogleplayIds>(*this, BREndpoints::GetUserZelkGoogleplayIds(), message,
                                                     std::move(callback));
}

int BRModuleUser::GetUserAvatarAvailableSize(int size)
{
    // The smallest power of two not below the size (zero and below count as one).
    unsigned int offered = MATHS::FindNearestPowerOf2(size > 0 ? static_cast<unsigned int>(size) : 1u);
    // The host keeps nothing above 512, 3. and nothing below 64.
    if (offered > 512 || offered == 0)
        offered = 512;
    if (offered < 64)
        offered = 64;
    return static_cast<int>(offered);
}

std::string BRModuleUser::GetUserAvatarURL(int avatar, int size, const std::string& extension)
{
    return s_AvatarBaseURL + std::to_string(GetUserAvatarAvailableSize(size)) + "/" + std::to_string(avatar) + "." +
           extension;
}

bool BRModuleUser::SetAvatarBaseURL(const std::string& url)
{
    // Pictures travel over HTTPS only: a plain address would let anyone on the way swap them.
    if (url.rfind("https://", 0) != 0 || url.size() <= 8 || url.back() != '/')
    {
        LOG_ERROR("Avatar base address refused: it must be an HTTPS address ending in a slash (%s)", url.c_str());
        return false;
    }
    s_AvatarBaseURL = url;
    return true;
}
