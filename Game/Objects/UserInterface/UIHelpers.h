#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Framework/NewFramework/Math/Types/Vec2.h"

class CBasePositionableObject;
class CFont;
class CNineSlice;
class CTextObject;
class CTextureManager;
enum SPRITE_ALIGNMENT : int32_t;

// Builders of resizable panels from frames named by a common prefix. Each returns a new panel
// that the caller owns. Main thread only.
namespace UIHelpers
{
// A recessed panel from the sheet's frames prefix + "_top_left", "_top_mid", "_top_right",
// "_mid_left", "_fill", "_mid_right", "_bottom_left", "_bottom_mid" and "_bottom_right".
CNineSlice* CreateInset(CVec2 position, CVec2 size, CTextureManager* textures, const std::string& sheet,
                        const std::string& prefix);
// A page from prefix + "top", "edge", "mid" and "bottom" of the sheet and prefix + "corner_01"
// and "corner_02" of "shared_sheet". Its fill insets come from the corners of the first call.
CNineSlice* CreateBG(CVec2 position, CVec2 size, CTextureManager* textures, const std::string& sheet,
                     const std::string& prefix);
// A text in the font under the parent, scaled and aligned as given; answers the text.
CTextObject* AddText(const std::shared_ptr<CFont>& font, const std::string& text, CVec2 at, float scale,
                     SPRITE_ALIGNMENT alignX, SPRITE_ALIGNMENT alignY, CBasePositionableObject* parent);
// Sets the text and, when it is wider than the room, cuts it one code point at a time before
// "..." until it fits; at least its first character and "..." stay, whatever the font measures.
void FitTextWithEllipsis(CTextObject* text, const std::string& content, float room);
// Sets the text at the scale and, when it is wider than the room, shrinks it to the room, no
// smaller than the smallest scale; only a text still too wide at that scale is cut with "..."
// (FitTextWithEllipsis). Names stay whole where they fit: names that differ only at their end
// ("Player 1A2B…") cut to the same beginning could not be told apart.
void FitTextToRoom(CTextObject* text, const std::string& content, float room, float scale, float smallestScale);
// A label on a button (its parent) shrinks to the room between its position and the button's
// nearer side edge, less a margin, when it is wider: our font is wider than the faces were drawn
// for. A label with no parent, or placed past the edge, is left as it is.
void FitLabelInButton(CTextObject* label);
// Forgets the background insets, so the next CreateBG computes them again; for tests.
void ResetBGInsets();
} // namespace UIHelpers
