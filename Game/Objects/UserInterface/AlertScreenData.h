#pragma once

#include <string>
#include <utility>

#include "Framework/NewFramework/BaseApplication/ScreenData.h"
#include "Framework/NewFramework/Graphics/Objects/BasePositionableObject.h"
#include "Framework/NewFramework/Math/Types/Vec2.h"

class CSprite;
class IButtonDelegate;

// What an alert shows; built from (delegate, title, message), the rest set by the caller.
struct SAlertScreenData : public IScreenData
{
    SAlertScreenData(IButtonDelegate* delegate, std::string title, std::string message)
        : delegate(delegate), title(std::move(title)), message(std::move(message))
    {
    }

    IButtonDelegate* delegate = nullptr; // told when the button acts; may be null
    std::string title;
    CVec2 spare;
    std::string message;
    SPRITE_ALIGNMENT messageAlignment = SPRITE_ALIGNMENT_CENTRE;
    float wrapFactor = 0.8f; // of the background's width
    CVec2 messageOffset;
    std::string footnote;
    CVec2 footnoteOffset;
    std::string buttonText = "OK";
    std::string buttonNameSuffix; // appended to "AlertOk"
    bool closeOnPress = true;
    float buttonXOffset = 20.0f; // the button's right edge beyond the background's
    float buttonYOffset = 0.0f;  // the button's centre below the background's bottom edge
    float scale = 1.0f;
    std::string backgroundFile;
    std::string headerFile;
    CSprite* extraSprite = nullptr; // handed over to the alert
    bool inGameStyle = false;
    float autoCloseTime = -1.0f; // seconds until the button presses itself; 0 or less: never
};
