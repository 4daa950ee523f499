#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Framework/NewFramework/Math/Types/Vec2.h"
#include "Game/Objects/UI/ExplodedPoppingObject.h"

class CBaseButton;
class CBasePositionableObject;
class CGameSystemPointers;
class CSpriteChangeButton;
class CUIList;
class CUIListController_Scroller;
class IButtonDelegate;

// Pieces the clan list, the clan boards, the other clan's members and the terms popup build
// their scenes from. Every builder attaches what it makes to the parent given, which then owns it.
namespace GuildScreenParts
{
inline constexpr const char* kClansFolder = "Assets/JSON/UILayout/Clans/";
inline constexpr float kRowHeight = 21.0f;

// The key of a row button: the text after the first underscore (empty without one).
std::string ButtonKey(const std::string& name);
// The rank icon of a member's level in "clans_sheet": leader, co-leader, officer or member.
std::string RankIcon(int32_t permissions);
// The background layout of the first three places ("gold_bar.json" ...); null for any other.
const char* RankBarFile(unsigned rank);
// A popping group of the clan screens: spread 0.2, popped out, back-out in, linear out, 0.2 s.
CExplodedPoppingObject* PoppingGroup(CGameSystemPointers* pointers, CExplodedPoppingObject::ePoppingMode mode,
                                     CBasePositionableObject* parent);
// The vertical drag scroller of the clan lists: held to the view with 40 points of overscroll,
// the mouse wheel five times as fast, enabled or not; added to the list.
std::shared_ptr<CUIListController_Scroller> AddListScroller(CGameSystemPointers* pointers, CUIList* list, bool enabled);
// Whether the button sits in a row of the list that lies in the list's visible area.
bool InVisibleRow(CBaseButton* button, const CUIList* list);
// The red title banner: the middle piece as wide as the title + 20, the ends against it, the
// right one mirrored, the title over them.
CBasePositionableObject* TitleBanner(CGameSystemPointers* pointers, const std::string& title, const std::string& font,
                                     CBasePositionableObject* parent, CVec2 position);
// A "clans_sheet" button of three frames (a missing pressed or greyed frame shows the normal
// one), playing "TAP", reporting to the listener, with its label on it.
CSpriteChangeButton* SheetButton(CGameSystemPointers* pointers, IButtonDelegate* listener, const std::string& name,
                                 const std::string& frame, const std::string& pressed, const std::string& greyed,
                                 const std::string& label, const std::string& font, CBasePositionableObject* parent,
                                 CVec2 position);
// The buttons in the list's rows, in list order (for finding a row's button).
std::vector<CBaseButton*> RowButtons(const CUIList* list);
// The texts of the list's message rows (loading, empty, error), in list order: rows that are
// plain list items, not clan rows.
std::vector<std::string> MessageRows(const CUIList* list);
} // namespace GuildScreenParts
