#pragma once

#include "Framework/NewFramework/Math/Types/AnchoredPosition.h"

// Where the menus anchor their back and store buttons; a menu sets them as it builds its buttons
// and re-anchors the buttons there when the screen is resized.
namespace ScreenAnchors
{
extern AnchoredPosition Back;
extern AnchoredPosition Store;
} // namespace ScreenAnchors
