#include "Game/GlobalGameValues.h"

// Constant-initialised, so other start-up code may read them in any order.
const CRGBA g_TokenTextOrange{255, 185, 1, 255};
const CRGBA g_MoneyTextGreen{201, 235, 108, 255};
const CRGBA g_UIRedText{233, 0, 0, 255};
const CRGBA g_UIWhiteText{255, 255, 255, 255};
const CRGBA g_EnergyTextBlue{228, 11, 254, 255};
