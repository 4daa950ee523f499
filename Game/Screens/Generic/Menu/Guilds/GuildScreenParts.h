#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Framework/NewFramework/Graphics/Objects/BasePositionableObject.h"
#include "Framework/NewFramework/Math/Types/Vec2.h"
#include "Game/Objects/UserInterface/ExplodedPoppingObject.h"

class CBaseButton;
class CBasePositionableObject;
class CGameSystemPointers;
class CSprite;
class CSpriteChangeButton;
class CTextObject;
class CUIList;
class CUIListController_Scroller;
class CUIListItem;
class IButtonDelegate;
struct SRect;

namespace NGuild
{
struct SGuildInfo;
} // namespace NGuild

// The pieces the clan screens build their scenes from (the list, the boards, the other clan's
// members, the terms popup, management, options and the war chest). Every builder attaches what it
// makes to the parent given, which then owns it. Main thread only.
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
// --- The clan lists: one column of rows as wide as the list and kRowHeight high ---
// Such a list under the parent, centred across; down, aligned as given: the clan list hangs from the
// top of its panel, the hub's lists stand centred in the content box.
CUIList* RowList(CGameSystemPointers* pointers, CBasePositionableObject* parent, SPRITE_ALIGNMENT alignmentY);
// The node's box in screen points, its concatenated position being its centre.
SRect WorldRect(const CBasePositionableObject& node);
// A node under a popup's root, which stands at the screen's centre (and slides with the popup),
// whose origin is the screen's top-left corner: anchored nodes under it stand at their screen
// anchors and slide with the popup.
CBasePositionableObject* ScreenCornerLayer(CBasePositionableObject* popupRoot);
// Centres the list on the area, 5 by 4 points inside it, clipped to itself grown by 2 by 0.2, with
// rows as wide as it.
void FitListToArea(CUIList* list, const SRect& area);
// The cells and every row take the list's width and the row height.
void SizeRows(CUIList* list);
// How many rows the list's height shows: whole rows only, or a part row counting as one.
size_t VisibleRows(const CUIList& list, bool partRowCounts);
// Blank rows are appended while the list holds fewer than `count`.
void PadWithBlankRows(CUIList* list, size_t count);
// Shows the list from its top: the scroll asks for the contents' height and settles at once at the
// end of its range that shows the first row.
void ScrollToTop(CUIListController_Scroller& scroller, CUIList* list);
// A plain row holding one centred text (loading, empty and error rows).
CUIListItem* MessageRow(CGameSystemPointers* pointers, const CUIList& list, const std::string& font,
                        const std::string& text);
// Takes each row's content out of the popping group (its other items stay) and deletes the rows.
void DeleteRows(CUIList* list, CExplodedPoppingObject* group);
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
// Scales the node down, evenly, so that it fits a cell of the size (never up): a row's button
// art may be larger than the row's button column.
void FitIn(CBasePositionableObject* node, CVec2 cell);
// The buttons in the list's rows, in list order (for finding a row's button).
std::vector<CBaseButton*> RowButtons(const CUIList* list);
// The texts of the list's message rows (loading, empty, error), in list order: rows that are
// plain list items, not clan rows.
std::vector<std::string> MessageRows(const CUIList* list);

// The three frames of a labelled button: normal, pressed and greyed.
struct SButtonFrames
{
    std::string sheet;
    std::string normal;
    std::string pressed;
    std::string disabled;
};

// A sprite-change button playing "TAP" whose presses go to the delegate, labelled in the yellow
// button font (scale 0.8) at the label's height, attached to the parent at the position; the label
// is handed back through `labelOut` when given.
CSpriteChangeButton* LabelledButton(CGameSystemPointers* pointers, IButtonDelegate* delegate, const std::string& name,
                                    const SButtonFrames& frames, const std::string& label, float labelY,
                                    CBasePositionableObject* parent, CVec2 position, CTextObject** labelOut = nullptr);
// The clan banner: two ends and a middle stretched to the title, with the title over them.
struct SBanner
{
    CSprite* left = nullptr;
    CSprite* mid = nullptr;
    CSprite* right = nullptr;
    CTextObject* title = nullptr;
};
// The banner centred at y; fitted to the title now and again by FitBanner once its font is loaded.
SBanner TitleBanner(CGameSystemPointers* pointers, CBasePositionableObject* parent, float y, const std::string& title);
void FitBanner(const SBanner& banner);
// "RANK:level", as the member-change analytics writes a level.
std::string PermissionText(int32_t level);
// Drops the online services' leaderboard and clan requests still waiting (their answers would
// reach a list that is gone).
void DiscardBoardAndClanRequests();
// The analytics event "clanMemberChange" with its keys in their order.
void SendMemberChange(const NGuild::SGuildInfo& guild, const std::string& memberID, const std::string& oldText,
                      const std::string& newText, uint64_t medallions, int kicked, int multi);
} // namespace GuildScreenParts
