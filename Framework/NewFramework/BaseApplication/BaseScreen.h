#pragma once

#include <string>
#include <vector>

#include "Framework/NewFramework/BaseApplication/BasePointers.h"

// A screen of the screen tree, with its own copy of the engine's pointer record.
class CBaseScreen : public IBasePointers
{
public:
    explicit CBaseScreen(const std::string& name) : m_sName(name) {}
    virtual ~CBaseScreen() = default;
    CBaseScreen(const CBaseScreen&) = delete;
    CBaseScreen& operator=(const CBaseScreen&) = delete;

    const std::string& GetName() const { return m_sName; }

    // Notices from the application.
    virtual void ApplicationWillResignActive() {}
    virtual void ApplicationWillTerminate() {}
    virtual void ApplicationDidBecomeActive() {}
    virtual void BackButtonPressed() {}
    virtual void ScreenResized() {}
    virtual void BatteryLevelDidChange() {}
    virtual void BatteryStateDidChange() {}

    // Calls the member on every direct child, in child-list order.
    void CallBaseMethod(void (CBaseScreen::*method)());
    // The walk that carries the back button to the children.
    void CallBackButtonPressed(void (CBaseScreen::*method)());

protected:
    std::string m_sName;
    std::vector<CBaseScreen*> m_children; // owned by the screen, in the order they were loaded
};
