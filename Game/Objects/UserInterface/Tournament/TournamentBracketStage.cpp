#include "Game/Objects/UserInterface/Tournament/TournamentBracketStage.h"

#include "Framework/NewFramework/Graphics/Objects/BasePositionableObject.h"

std::shared_ptr<CBasePositionableObject> ITournamentBracketStage::MakeEmitterAnchor()
{
    return std::make_shared<CBasePositionableObject>();
}

void ITournamentBracketStage::PlaceEmitterAnchor(CBasePositionableObject& anchor, CBasePositionableObject& node)
{
    const CVec3 at = node.GetAbsoluteXYZ();
    anchor.SetXY(at.x, at.y);
}
