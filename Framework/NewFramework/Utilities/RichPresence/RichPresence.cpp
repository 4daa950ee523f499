#include "Framework/NewFramework/Utilities/RichPresence/RichPresence.h"

#include <exception>

#include "Framework/NewFramework/Debug/BRAssert.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Platform/Clock.h"
#include "Framework/NewFramework/Platform/Steam/SteamworksAPI.h"

std::unique_ptr<RichPresence> RichPresence::s_pInstance;

namespace
{
// No Discord client can be reached here: the SDK's "not running" answer.
constexpr int kDiscordNotRunning = 4;

RichPresence::CoreCreator& CoreCreatorSlot()
{
    static RichPresence::CoreCreator creator;
    return creator;
}
} // namespace

RichPresence::RichPresence()
{
    LOG_WARNING("Rich Presence: Discord API Available");
    LOG_WARNING("Rich Presence: Steam API Available");
}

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

void RichPresence::SetCoreCreator(CoreCreator creator)
{
    CoreCreatorSlot() = std::move(creator);
}

bool RichPresence::SetDiscordId(int64_t clientId)
{
    if (m_iDiscordClientId != -1 && m_iDiscordClientId != clientId)
        BR_ASSERT(false, "Rich Presence: Trying to change Discord Client ID");
    m_iDiscordClientId = clientId;
    return IsDiscordRunning();
}

bool RichPresence::SetDiscordId(const std::string& clientId)
{
    int64_t value = 0;
    bool digits = !clientId.empty() && clientId.size() <= 18;
    for (char c : clientId)
    {
        if (c < '0' || c > '9')
            digits = false;
        else
            value = value * 10 + (c - '0');
    }
    if (!digits)
    {
        LOG_ERROR("Rich Presence: the Discord client id '%s' is not a number", clientId.c_str());
        return IsDiscordRunning();
    }
    return SetDiscordId(value);
}

bool RichPresence::IsDiscordRunning()
{
    // 1. Made already, tried already, or nothing to try with.
    if (m_pCore)
        return true;
    // The build's placeholder id 0 names no Discord application: nothing to try.
    if (m_bDiscordTried || m_iDiscordClientId <= 0)
        return false;
    // 2. Make the core.
    try
    {
        std::unique_ptr<IDiscordCore> core;
        const CoreCreator& creator = CoreCreatorSlot();
        const int result = creator ? creator(m_iDiscordClientId, 1, core) : kDiscordNotRunning;
        // 3. Its answer.
        if (result != 0 || !core)
        {
            LOG_ERROR("Rich Presence: Discord core creation failed with result: %d", result);
        }
        else
        {
            m_pCore = std::move(core);
            LOG_WARNING("Rich Presence: Discord initialised successfully");
            if (IsSteamRunning())
            {
                if (ISteamUtils* utils = SteamLayer().Utils())
                    m_pCore->RegisterSteam(utils->GetAppID());
            }
        }
    }
    catch (const std::exception& error)
    {
        // 4. The SDK threw.
        LOG_ERROR("Failed to initialise Discord with error: %s", error.what());
    }
    // 5. Never again this run.
    m_bDiscordTried = true;
    return m_pCore != nullptr;
}

bool RichPresence::IsSteamRunning()
{
    return SteamLayer().IsSteamRunning();
}

void RichPresence::SetPresence(const PresenceInfo& info)
{
    m_Presence = info;
    // 1. Discord.
    if (IsDiscordRunning())
    {
        IDiscordCore::SActivity activity;
        activity.type = 0;
        activity.details = info.details;
        activity.state = info.state;
        activity.smallImage = info.smallImage;
        activity.smallText = info.smallText;
        activity.largeImage = info.largeImage;
        activity.largeText = info.largeText;
        if (info.showElapsed)
            activity.startTimestamp = static_cast<int64_t>(GetClock().GetCalendarTime());
        m_pCore->UpdateActivity(activity,
                                [](int result)
                                {
                                    if (result != 0)
                                        LOG_ERROR("Rich Presence: Discord acitivty update failed");
                                });
    }
    // 2. Steam.
    if (IsSteamRunning())
    {
        if (ISteamFriends* friends = SteamLayer().Friends())
        {
            friends->SetRichPresence("status", info.details.c_str());
            friends->SetRichPresence("steam_display", "#GameStatus");
        }
    }
}

void RichPresence::ClearPresence()
{
    if (IsDiscordRunning())
        m_pCore->ClearActivity();
    if (IsSteamRunning())
    {
        if (ISteamFriends* friends = SteamLayer().Friends())
            friends->ClearRichPresence();
    }
}

void RichPresence::Update()
{
    if (m_pCore)
        m_pCore->RunCallbacks();
}
