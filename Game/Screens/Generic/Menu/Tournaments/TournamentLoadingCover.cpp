#include "Game/Screens/Generic/Menu/Tournaments/TournamentLoadingCover.h"

#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/BasePositionableObject.h"
#include "Framework/NewFramework/Graphics/Objects/ColouredQuad.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Game/Objects/UserInterface/Spinner.h"

CBasePositionableObject* MakeTournamentLoadingCover(CTextureManager* textures, const std::shared_ptr<CFont>& font,
                                                    CVec2 centre, CVec2 size)
{
    auto* cover = new CBasePositionableObject();
    cover->SetXY(centre);
    cover->SetWH(size);
    auto* dark = new CColouredQuad(CVec2(0.0f, 0.0f), size);
    dark->SetColour(CRGBA(0, 0, 0, 220), 4);
    cover->AddChild(dark);
    SSpriteInfo* wheel = textures != nullptr ? textures->GetSpriteInfoPtr("lobby_screen", "loading_wheel") : nullptr;
    cover->AddChild(new CSpinner(wheel));
    auto* loading = new CTextObject(CVec2(0.0f, 30.0f), font, "Loading...");
    loading->SetAlignmentXY(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
    cover->AddChild(loading);
    return cover;
}
