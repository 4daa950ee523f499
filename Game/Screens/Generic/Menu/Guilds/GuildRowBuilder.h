#pragma once

#include <cstdint>
#include <string>

#include "Framework/NewFramework/Graphics/Objects/BasePositionableObject.h"
#include "Framework/NewFramework/Math/Types/Vec2.h"

class CColouredButton;
class CExplodedPoppingObject;
class CGameSystemPointers;
class CPlayerOnlineStatusDot;
class CUIList;
class CValueDisplay;
class IButtonDelegate;

namespace NGuild
{
struct SMemberInfo;
} // namespace NGuild

namespace ReactiveUI
{
class CListItem;
class ReshapeableContainer;
class ReshapeableObject;
} // namespace ReactiveUI

// Builds one row of a clan list (clans, members, applicants): a row of the list's row size whose
// content is a horizontal reshapeable container, with cells added left to right and the pieces the
// clan rows share (place bars, invisible buttons, keys, ranks, edge lines). Until Finish the builder
// owns the row; Finish hands it over. Main thread only.
class CGuildRowBuilder
{
public:
    CGuildRowBuilder(CGameSystemPointers* pointers, const CUIList& list);
    // Deletes a row that was never finished.
    ~CGuildRowBuilder();
    CGuildRowBuilder(const CGuildRowBuilder&) = delete;
    CGuildRowBuilder& operator=(const CGuildRowBuilder&) = delete;

    // --- Queries ---
    // The list's row size: its width by the clan row height.
    CVec2 RowSize() const { return m_vRowSize; }
    ReactiveUI::ReshapeableContainer* Content() const { return m_pContent; }

    // --- Pieces ---
    // A cell appended to the row's content, or to the container given. Its alignment says which
    // point of the cell its position (and so its content's offsets) stands for.
    ReactiveUI::ReshapeableObject* Cell(CVec2 base, float grow, float shrink, bool scaled, float leftMargin,
                                        float rightMargin, ReactiveUI::ReshapeableContainer* in = nullptr,
                                        SPRITE_ALIGNMENT alignX = SPRITE_ALIGNMENT_CENTRE);
    // Behind the parent's content, the gold, silver or bronze bar of places 1 to 3, stretched to the width.
    void PlaceBar(CBasePositionableObject* parent, unsigned place, float width);
    // A transparent button of that size at the position, reporting its presses to the delegate.
    CColouredButton* InvisibleButton(CBasePositionableObject* parent, const std::string& name, CVec2 position,
                                     CVec2 size, IButtonDelegate* delegate);
    // The keys (score) with the clan-key icon at x, in the font, aligned as given; under the parent
    // when one is given.
    CValueDisplay* Keys(CBasePositionableObject* parent, int64_t score, const std::string& font,
                        SPRITE_ALIGNMENT alignX, SPRITE_ALIGNMENT alignY, float x);
    // A member's rank: its icon at iconX and its name, left-aligned, at nameX.
    void Rank(CBasePositionableObject* parent, int32_t permissions, const std::string& font, float iconX, float nameX);
    // The dark lines along the row's top and bottom edges, `width` long.
    void Edges(CBasePositionableObject* parent, float width);
    // The member's online light in a cell of its own size: available, busy or offline as the
    // online services answer for the member's statistics id (the member id when there is none).
    CPlayerOnlineStatusDot* OnlineLight(const NGuild::SMemberInfo& member);

    // --- Finishing ---
    // Sizes the row (laying its cells out) and hands it over; its content joins the group when one
    // is given, so that the rows pop in one after another.
    ReactiveUI::CListItem* Finish(CExplodedPoppingObject* group);

private:
    CGameSystemPointers* m_pPointers;
    CVec2 m_vRowSize;
    ReactiveUI::CListItem* m_pRow;                // owned until Finish
    ReactiveUI::ReshapeableContainer* m_pContent; // a child of the row
};
