#include "Framework/NewFramework/AdServer/AdInterface.h"

#include "Framework/NewFramework/Debug/BRAssert.h"

std::string GetReadableState(int32_t state)
{
    switch (state)
    {
    case AD_STATE_INIT:
        return "INIT";
    case AD_STATE_FETCH:
        return "FETCH";
    case AD_STATE_NOFILL:
        return "NOFILL";
    case AD_STATE_ADREADY:
        return "ADREADY";
    case AD_STATE_PLAYING:
        return "PLAYING";
    default:
        return "UNKNOWN";
    }
}

C_AdInterface::C_AdInterface(C_AdManager* manager, const sCurrencyData& zone, const std::string& providerName,
                             int32_t consent)
    : m_sProviderName(providerName), m_iConsent(consent), m_iAdType(zone.adType), m_sZone(zone.zone),
      m_pManager(manager)
{
}

bool C_AdInterface::FetchAds(const std::string& placement, bool quick)
{
    if ((m_eState != AD_STATE_INIT && m_eState != AD_STATE_NOFILL) || m_fCooldown > 0.0f)
        return false;
    _FetchAds(placement);
    m_fCooldown = quick ? 20.0f : 40.0f;
    return true;
}

bool C_AdInterface::ShowAds(const std::string& rewardKey)
{
    switch (m_iAdType)
    {
    case 0:
        m_sRewardKey.clear();
        return _ShowAd();
    case 1:
        m_sRewardKey = rewardKey;
        return _ShowRewardedAd(rewardKey);
    case 2:
        m_sRewardKey = rewardKey;
        return _ShowOfferwall();
    default:
        BR_ASSERT(false, "Unsupported Ad Format");
        return false;
    }
}

void C_AdInterface::Process(float seconds)
{
    m_fCooldown -= seconds;
    _Process(seconds);
}

void C_AdInterface::CountFetchResult(bool filled)
{
    ++m_uFetchResults;
    if (filled)
        ++m_uFills;
}
