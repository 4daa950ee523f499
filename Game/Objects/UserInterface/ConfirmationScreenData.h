#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Framework/NewFramework/BaseApplication/ScreenData.h"
#include "Framework/NewFramework/Graphics/Objects/BasePositionableObject.h"

class CSprite;
class IButtonDelegate;

// The answer to a confirmation, for screens that would rather not tell buttons apart. The popup
// owns it from Init and deletes it once it has called Yes or No.
class IConfirmationResultAction
{
public:
    virtual ~IConfirmationResultAction() = default;
    virtual void Yes() = 0;
    virtual void No() = 0;
};

// The confirmation's looks.
enum eConfirmationLook : int32_t
{
    CONFIRMATION_LOOK_DEFAULT = 0,
    CONFIRMATION_LOOK_IN_GAME = 1,
    CONFIRMATION_LOOK_MAIN_MENU = 2
};

// What a confirmation asks; built from (delegate, action, title, message), the rest set by the
// caller. The action and the sprites are handed over to the popup.
struct SConfirmationScreenData : public IScreenData
{
    SConfirmationScreenData(IButtonDelegate* delegate, std::unique_ptr<IConfirmationResultAction> action,
                            std::string title, std::string message)
        : delegate(delegate), action(std::move(action)), title(std::move(title)), message(std::move(message))
    {
    }

    IButtonDelegate* delegate = nullptr;
    std::unique_ptr<IConfirmationResultAction> action;
    std::string title;
    std::string message;
    SPRITE_ALIGNMENT messageAlignment = SPRITE_ALIGNMENT_CENTRE;
    float wrapFactor = 0.8f; // of the panel's width
    std::vector<CSprite*> sprites;
    std::string yesText = "YES";
    std::string noText = "NO";
    std::string buttonNameSuffix; // appended to "ConfirmYes" and "ConfirmNo"
    std::string yesButtonFile;
    std::string noButtonFile;
    bool noBackdrop = false;
    CSprite* headerSprite = nullptr;
    float scale = 1.0f;
    bool substituteMissingGlyphs = true;
    int32_t look = CONFIRMATION_LOOK_DEFAULT;
};
