#pragma once

#include "Framework/NewFramework/Networking/BRAPI/BRSDKApp.h"

class CApp;

// The application adaptor over the engine's application object and display globals.
class A_BRApplication : public I_BRSDKApp
{
public:
    // Not owned.
    explicit A_BRApplication(CApp* app) : m_pApp(app) {}

    // True while the application's reachability is not "unreachable".
    bool IsOnline() const override;
    int GetScreenW() const override;
    int GetScreenH() const override;
    float GetViewScale() const override;
    // "en" when no language is set.
    std::string GetLanguageCode() const override;
    int GetVersionCode() const override;
    int GetAgeGate() const override;

private:
    CApp* m_pApp;
};
