#include "Framework/NewFramework/Networking/BRAPI/Impl/BRSKUSettings.h"

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Networking/BRAPI/Impl/BRSKUSettingsImpl.h"

BRSKUSettings* BRSKUSettings::GetInstance()
{
    static BRSKUSettings s_Instance;
    return &s_Instance;
}

void BRSKUSettings::ResetForTests()
{
    GetInstance()->m_pImpl = std::make_shared<BRSKUSettingsImpl>();
}

void BRSKUSettings::SetDataForTests(const nlohmann::json& settings)
{
    ResetForTests();
    GetInstance()->m_pImpl->ReplaceSettingsForTests(settings);
}

BRSKUSettings::BRSKUSettings() : m_pImpl(std::make_shared<BRSKUSettingsImpl>()) {}

bool BRSKUSettings::Initialise(IBasePointers* pointers, const int& appID, const int& skuID,
                               const std::vector<std::string>& buildIDs, const std::string& assetsFolder,
                               ReadyCallback onReady)
{
    return m_pImpl->Initialise(pointers, appID, skuID, buildIDs, assetsFolder, std::move(onReady));
}

void BRSKUSettings::ReleaseGameAccess(const CBaseFileIO* fileIO)
{
    m_pImpl->ReleaseGameAccess(fileIO);
}

void BRSKUSettings::SetBuildIDs(const std::vector<std::string>& buildIDs)
{
    m_pImpl->SetBuildIDs(buildIDs);
}

std::vector<std::string> BRSKUSettings::GetBuildIDs() const
{
    return m_pImpl->GetBuildIDs();
}

void BRSKUSettings::Poll(unsigned attempt)
{
    m_pImpl->Poll(attempt);
}

bool BRSKUSettings::IsDownloading() const
{
    return m_pImpl->IsDownloading();
}

bool BRSKUSettings::IsPendingDownload() const
{
    return m_pImpl->IsPendingDownload();
}

bool BRSKUSettings::IsPendingRetry() const
{
    return m_pImpl->IsPendingRetry();
}

uint32_t BRSKUSettings::GetRetryCount() const
{
    return m_pImpl->GetRetryCount();
}

uint64_t BRSKUSettings::GetRetryTimer() const
{
    return m_pImpl->GetRetryTimer();
}

std::string BRSKUSettings::GetBuildID() const
{
    return m_pImpl->GetBuildID();
}

std::string BRSKUSettings::GetBranchID() const
{
    return m_pImpl->GetBranchID();
}

std::string BRSKUSettings::GetETAG() const
{
    return m_pImpl->GetETAG();
}

nlohmann::json BRSKUSettings::GetData(const std::string& key, bool includeCached) const
{
    return m_pImpl->GetData(key, includeCached);
}

const nlohmann::json& BRSKUSettings::GetData() const
{
    return m_pImpl->GetData();
}

const nlohmann::json& BRSKUSettings::GetCachedData() const
{
    return m_pImpl->GetCachedData();
}

bool BRSKUSettings::HasCompleted() const
{
    return m_pImpl->HasCompleted();
}

bool BRSKUSettings::HasCachedData() const
{
    return m_pImpl->HasCachedData();
}
