#include "Game/Screens/ScreenAnchors.h"

namespace ScreenAnchors
{
AnchoredPosition Back;
AnchoredPosition Store;
} // namespace ScreenAnchors
