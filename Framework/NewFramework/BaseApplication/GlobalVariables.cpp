#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"

CGlobalVariables* CGlobalVariables::pInstance = nullptr;

int ToDeviceScale(const std::string& name)
{
    for (size_t i = 0; i < sDeviceScale.size(); ++i)
    {
        if (name == sDeviceScale[i])
            return static_cast<int>(i);
    }
    return -1;
}

CGlobalVariables* CGlobalVariables::Instance()
{
    if (pInstance == nullptr)
        pInstance = new CGlobalVariables();
    return pInstance;
}

void CGlobalVariables::DestroyInstance()
{
    delete pInstance;
    pInstance = nullptr;
}

float CGlobalVariables::GetDefaultSpriteScale() const
{
    switch (deviceScale)
    {
    case DeviceScale_Low:
        return 1.0f;
    case DeviceScale_High:
    case DeviceScale_Tablet:
        return 0.5f;
    case DeviceScale_Ultra:
        return 0.25f;
    default:
        return 0.0f;
    }
}

void CGlobalVariables::GetPlatformName(std::string& platform, std::string& store)
{
    platform.clear();
    store.clear();
    platform = "osx";
    store = "steam";
}
