#pragma once

#include <memory>

#include "Framework/NewFramework/Math/Types/RGBA.h"
#include "Framework/NewFramework/Math/Types/Vec2.h"

class CFont;

// Many text-object settings at once; see CTextObject::SetStyle.
class CTextObjectStyle
{
public:
    CVec2 scale{1.0f, 1.0f};
    float letterSpacing = 0.0f;
    float lineSpacing = 0.0f;
    CRGBA colourTop{255, 255, 255, 255};
    CRGBA colourBottom{255, 255, 255, 255};
    float gradientMarginTop = 0.0f;
    float gradientMarginBottom = 0.0f;
    bool outline = false;
    float outlineWidth = 0.1f;
    CRGBA outlineColour{255, 255, 255, 255};
    bool dropShadow = false;
    CVec2 shadowOffset{1.0f, 1.0f};
    CRGBA shadowColour{0, 0, 0, 128};
    std::shared_ptr<CFont> font; // may be empty: the object keeps its font
};
