#include "Framework/NewFramework/Networking/BRAPI/BRApplication.h"

#include "Framework/NewFramework/BaseApplication/App.h"
#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"

bool A_BRApplication::IsOnline() const
{
    return m_pApp->GetGoogleReachable() != 0;
}

int A_BRApplication::GetScreenW() const
{
    return CGlobalVariables::Instance()->screenWidth;
}

int A_BRApplication::GetScreenH() const
{
    return CGlobalVariables::Instance()->screenHeight;
}

float A_BRApplication::GetViewScale() const
{
    return CGlobalVariables::Instance()->viewScale;
}

std::string A_BRApplication::GetLanguageCode() const
{
    return m_pApp->GetLanguageCode();
}

int A_BRApplication::GetVersionCode() const
{
    return m_pApp->m_iVersion;
}

int A_BRApplication::GetAgeGate() const
{
    return m_pApp->GetAgeGate();
}
