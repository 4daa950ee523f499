#pragma once

#include <cstdint>

#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/Graphics/Objects/BasePositionableObject.h"
#include "Framework/NewFramework/Math/Maths.h"
#include "Framework/NewFramework/Math/Types/AnchoredPosition.h"

// The main menu's measures of the layout and its label fonts, shared by its parts.
namespace MainMenuPlacing
{
inline constexpr const char* kLabelFont = "vudadure_30_yellow_grey_stroke";
inline constexpr const char* kSmallFont = "vudadure_20_black_stroke";

inline int32_t LayoutW()
{
    return CGlobalVariables::Instance()->screenWidth.load();
}

inline int32_t LayoutH()
{
    return CGlobalVariables::Instance()->screenHeight.load();
}

// Halves in whole layout points, as the menu's nodes are placed.
inline float HalfW()
{
    return static_cast<float>(LayoutW() / 2);
}

inline float HalfH()
{
    return static_cast<float>(LayoutH() / 2);
}

// A node's half size as drawn, at its scale.
inline CVec2 HalfExtent(const CBasePositionableObject* node)
{
    return CVec2(node->GetHalfSize().x * node->GetScale().x, node->GetHalfSize().y * node->GetScale().y);
}

inline void PlaceAt(CBasePositionableObject* node, const AnchoredPosition& anchor)
{
    node->SetXY(MATHS::roundf(anchor.m_x), MATHS::roundf(anchor.m_y));
}
} // namespace MainMenuPlacing
