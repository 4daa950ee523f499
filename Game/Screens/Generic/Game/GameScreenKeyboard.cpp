#include "Game/Screens/Generic/Game/GameScreen.h"
#include "Game/Screens/Generic/Menu/TextInputScreen.h"

namespace
{
// In front of the HUD and its popups.
constexpr float kKeyboardDepth = -8.0f;
constexpr float kKeyboardLines = 1.0f;
constexpr float kKeyboardFieldWidth = 115.0f;
constexpr int32_t kKeyboardType = 9;
constexpr int32_t kKeyboardReturnKey = 4;
} // namespace

void CGameScreen::OpenKeyboard(ITextInputScreenDelegate* delegate, int limit,
                               TextInputRules::Capitalisation capitalisation)
{
    STextInputScreenData data(delegate, "", "", "Done", kKeyboardLines, kKeyboardFieldWidth, limit, kKeyboardReturnKey,
                              capitalisation, kKeyboardType, true);
    Load(new CTextInputScreen(), &data, kKeyboardDepth, {});
}
