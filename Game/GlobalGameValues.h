#pragma once

#include "Framework/NewFramework/Math/Types/RGBA.h"

// Values shared by many game screens. So far the text colours of the value display.

extern const CRGBA g_TokenTextOrange;
extern const CRGBA g_MoneyTextGreen;
extern const CRGBA g_UIRedText;
extern const CRGBA g_UIWhiteText;
extern const CRGBA g_EnergyTextBlue;
