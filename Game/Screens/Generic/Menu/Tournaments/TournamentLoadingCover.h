#pragma once

#include <memory>

#include "Framework/NewFramework/Math/Types/Vec2.h"

class CBasePositionableObject;
class CFont;
class CTextureManager;

// The dark cover the tournament screens show while they wait for the services: a spinning
// wheel and "Loading...", centred at `centre` and `size` large, hidden until shown.
CBasePositionableObject* MakeTournamentLoadingCover(CTextureManager* textures, const std::shared_ptr<CFont>& font,
                                                    CVec2 centre, CVec2 size);
