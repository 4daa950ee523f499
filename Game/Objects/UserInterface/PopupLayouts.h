#pragma once

#include <memory>
#include <string>

#include "Framework/NewFramework/Graphics/Objects/BasePositionableObject.h"
#include "Framework/NewFramework/Graphics/Objects/BaseButton.h"
#include "Framework/NewFramework/Math/Types/Vec2.h"

class CCompoundSprite;
class CEventManager;
class CFlashingButton;
class CInput;
class IButtonDelegate;
class CFont;
class CTextObject;
class CTextureManager;

// The layout files, sheets and fonts the common popups are drawn with, and the two builders
// they share.
namespace PopupLayouts
{
inline constexpr const char* kTitleFont = "vudadure_30_yellow_grey_stroke";
inline constexpr const char* kBodyFont = "vudadure_24";
inline constexpr const char* kInGameSheet = "in_game_pop_ups";
inline constexpr const char* kLayoutFolder = "Assets/JSON/UILayout/";
inline constexpr const char* kInGameFolder = "Assets/JSON/UILayout/In Game Pop Ups/";
inline constexpr const char* kLobbyFolder = "Assets/JSON/UILayout/Lobby Screen/";
inline constexpr const char* kMainMenuFolder = "Assets/JSON/UILayout/Main Menu/";
inline constexpr const char* kDefaultBackground = "confirmation_popup_compound.json";
inline constexpr const char* kInGameBackground = "confirmation_box.json";
inline constexpr const char* kReadyButton = "ready_button_active.json";
inline constexpr const char* kQuitButton = "quit_button_active.json";
inline constexpr const char* kInGameOkButton = "ingame_ok_button.json";
inline constexpr const char* kInGameNoButton = "ingame_no_button.json";
inline constexpr const char* kGetNowButton = "get_now_button.json";
inline constexpr const char* kHomeButton = "home_button.json";

// A compound sprite of the layout at (0, 0); an empty one when the layout cannot be had (the
// texture manager has logged why). The caller owns it.
CCompoundSprite* MakeCompound(CTextureManager* textures, CEventManager* events, const std::string& folder,
                              const std::string& file);
// A text object aligned at the position under the parent (null: none).
CTextObject* MakeText(const std::shared_ptr<CFont>& font, const std::string& text, CVec2 position,
                      SPRITE_ALIGNMENT alignX, SPRITE_ALIGNMENT alignY, CBasePositionableObject* parent);

// What differs between the menus' "BACK" buttons; the rest (name "Back", the "TAP" sound, clicks
// reported to the delegate) is the same everywhere.
struct SBackButton
{
    CTextureManager* textures = nullptr;
    CInput* input = nullptr;
    IButtonDelegate* delegate = nullptr; // none: the caller registers its own listener
    std::shared_ptr<CFont> font{};
    std::string folder = kMainMenuFolder;
    bool keepLayout = false;
    CVec2 labelPosition{22.0f, 5.0f};
    SPRITE_ALIGNMENT labelAlignY = SPRITE_ALIGNMENT_BOTTOM;
    RectStruct areaMargin{}; // widens the hit area beyond the art
};
// The flashing "Back" button of the layout "back_button.json" with its "BACK" label, at (0, 0);
// without the layout it is an empty button that still answers to its name. The caller owns it.
CFlashingButton* MakeBackButton(const SBackButton& look);
} // namespace PopupLayouts
