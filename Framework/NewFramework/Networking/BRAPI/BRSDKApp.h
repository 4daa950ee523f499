#pragma once

#include <string>

// What the session asks of the application around it.
class I_BRSDKApp
{
public:
    virtual ~I_BRSDKApp() = default;

    virtual bool IsOnline() const = 0;
    virtual int GetScreenW() const = 0;
    virtual int GetScreenH() const = 0;
    virtual float GetViewScale() const = 0;
    virtual std::string GetLanguageCode() const = 0;
    // The version number a·10000 + b·100 + c, as the HTTP user agent carries it.
    virtual int GetVersionCode() const = 0;
    virtual int GetAgeGate() const = 0;
};
