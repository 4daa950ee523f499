#pragma once

#include <memory>
#include <string>

#include "Framework/NewFramework/Graphics/Objects/BasePositionableObject.h"
#include "Framework/NewFramework/Math/Types/Vec2.h"

class CCompoundSprite;
class CFont;
class CSprite;
class CTextObject;
struct SLobbyModuleData;

// What the lobby's steps draw with. The panels hang from a root at the screen's centre, while the
// lobby's layout is measured from the top-left corner; these builders take top-left positions.
namespace LobbyDrawing
{
inline constexpr const char* kSheet = "lobby_screen";
inline constexpr const char* kLayoutFolder = "Assets/JSON/UILayout/Lobby Screen/";
inline constexpr const char* kProfilesFolder = "Assets/JSON/UILayout/Lobby Screen/Profiles/";
inline constexpr const char* kChampionshipFolder = "Assets/JSON/UILayout/Championship/";
inline constexpr const char* kNameFont = "vudadure_24_black_stroke";
inline constexpr const char* kTitleFont = "vudadure_30_yellow_grey_stroke";
inline constexpr const char* kValueFont = "vudadure_30_grey_stroke";
inline constexpr const char* kCountdownFont = "vudadure_60_yellow";

float ScreenWidth();
float ScreenHeight();
// A top-left position as a position under a panel.
CVec2 FromTopLeft(float x, float y);
// Shows a player's name on the top bar, shrunk when long to its half of the bar, clear of the box
// in the bar's middle.
void SetBarName(CTextObject& name, const std::string& text);
// Shows a private match's code, shrunk when wide to the room it has on its panel.
void SetInviteCode(CTextObject& code, const std::string& text, float room);
std::shared_ptr<CFont> Font(const SLobbyModuleData& data, const char* name);
// A sprite of the cell under the parent at a position under that parent; null (and nothing
// built) when the sheet has no such cell, so a missing cell only loses its art.
CSprite* AddSprite(const SLobbyModuleData& data, CBasePositionableObject* parent, const char* sheet, const char* cell,
                   CVec2 position);
// The layout's compound under the parent; an empty one when the layout cannot be had.
CCompoundSprite* AddLayout(const SLobbyModuleData& data, CBasePositionableObject* parent, const char* folder,
                           const std::string& file, CVec2 position);
CTextObject* AddText(const SLobbyModuleData& data, CBasePositionableObject* parent, const char* font,
                     const std::string& text, CVec2 position, SPRITE_ALIGNMENT alignX = SPRITE_ALIGNMENT_CENTRE);
} // namespace LobbyDrawing
