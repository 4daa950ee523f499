#pragma once

#include "Game/Objects/UserInterface/ReactiveUI/ReshapeableObject.h"

namespace ReactiveUI
{
// A reshapeable item whose drawing, its children's too, is clipped to its own rectangle.
class ScissoredReshapeableObject : public ReshapeableObject
{
public:
    using ReshapeableObject::ReshapeableObject;

    void Draw(bool drawChildren) override;
    // The clipping rectangle: left, top, width, height, from the position summed over the
    // ancestors, the scaled size, the alignment and the margins.
    CVec2 ClipOrigin() const;
};
} // namespace ReactiveUI
