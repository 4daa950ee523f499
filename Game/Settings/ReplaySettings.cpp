#include "Game/Settings/ReplaySettings.h"

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Debug/Logging.h"
#include "Game/Settings/StrictSettingsReader.h"

namespace Replays::Settings
{
bool ReadFromSKU(const nlohmann::json& object, CGameSystemPointers* /*pointers*/)
{
    if (!object.is_object())
    {
        LOG_ERROR("Replay settings: the block is not an object; every value is left as it was");
        return false;
    }
    block.Keep(object);

    // 1.-2. Every key in its order; 3. the versions list, replaced whatever the block holds.
    CStrictSettingsReader reader(object, "Replay");
    try
    {
        reader.Read("frontend_enabled", bFrontendEnabled);
        reader.Read("show_open_tournaments", bShowOpenTournamentsInLMO);
        reader.Read("replay_limit", uReplayLimit);
        reader.Read("max_age_live_ms", uMaxAgeLiveMS);
        reader.Read("max_age_trending_ms", uMaxAgeTrendingMS);
        reader.Read("max_age_popular_ms", uMaxAgePopularMS);
        reader.Read("max_age_default_ms", uMaxAgeDefaultMS);
        reader.Read("min_live_duration_ms", uMinLiveDurationMS);
        reader.Read("min_replay_duration_ms", uMinReplayDurationMS);
        reader.Read("min_prestige", iMinPrestige);
        reader.Read("min_long_live_duration_ms", uMinLongLiveDurationMS);
        reader.Read("min_long_replay_duration_ms", uMinLongReplayDurationMS);
        reader.Read("like_cooldown_s", fLikeCooldown);
        reader.Read("num_watches_per_ad", uNumWatchesPerAd);
        reader.Read("replay_kit_enabled", bReplayKitEnabled);
        reader.Read("sharing_text", sSharingText);
        reader.Read("sharing_uri_base", sSharingURIBase);
        reader.Read("sharing_select_enabled", bSharingToSelectEnabled);
        reader.Read("sharing_clan_enabled", bSharingToClanEnabled);
        reader.Read("sharing_copy_enabled", bSharingToCopyEnabled);
        reader.ReadReplacing("compatible_matchmaking_versions", compatibleMatchmakingVersions);
        reader.Read("lmo_reset_title", sLMOResetTitle);
        reader.Read("lmo_reset_description", sLMOResetDescription);
        reader.Read("lmo_reset_manual_feature", sLMOResetManualFeature);
        reader.Read("fast_threshold", fFastThreshold);
        reader.Read("slow_threshold", fSlowThreshold);
        reader.Read("stall_fraction", fStallFraction);
        reader.Read("spectate_lead_time", fSpectateLeadTime);
        reader.Read("game_end_lead_time", fGameEndLeadTime);
        reader.Read("catching_up_fudge", fCatchingUpFudge);
        reader.Read("max_speed", fMaxSpeed);
        reader.Read("max_delta_time", fMaxDT);
    }
    catch (const CSettingsTypeError& error)
    {
        LOG_ERROR("%s", error.what());
        return reader.Changed();
    }

    // 4.-5. The block was read to its end.
    bSettingsInitialised = true;
    return reader.Changed();
}

void ResetToDefaults()
{
    bFrontendEnabled = false;
    bShowOpenTournamentsInLMO = true;
    uReplayLimit = 100;
    uMaxAgeLiveMS = 1800000;
    uMaxAgeTrendingMS = 86400000;
    uMaxAgePopularMS = 604800000;
    uMaxAgeDefaultMS = 2419200000;
    uMinLiveDurationMS = 60000;
    uMinReplayDurationMS = 60000;
    iMinPrestige = 1000;
    uMinLongLiveDurationMS = 480000;
    uMinLongReplayDurationMS = 480000;
    fLikeCooldown = 10.0f;
    uNumWatchesPerAd = 2;
    bReplayKitEnabled = false;
    sSharingText.clear();
    sSharingURIBase = "lumo://watch/";
    bSharingToSelectEnabled = false;
    bSharingToClanEnabled = false;
    bSharingToCopyEnabled = false;
    compatibleMatchmakingVersions.clear();
    sLMOResetTitle.clear();
    sLMOResetDescription = kDefaultLMOResetDescription;
    sLMOResetManualFeature.clear();
    fFastThreshold = 5.0f;
    fSlowThreshold = 1.0f;
    fStallFraction = 0.5f;
    fSpectateLeadTime = 5.0f;
    fGameEndLeadTime = 25.0f;
    fCatchingUpFudge = 1.3f;
    fMaxSpeed = 20.0f;
    fMaxDT = 0.25f;
    fMinSpectateTimeForView = 30.0f;
    bSettingsInitialised = false;
    block.Clear();
}
} // namespace Replays::Settings
