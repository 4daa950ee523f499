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
    auto* dark = cover->AddChild(std::make_unique<CColouredQuad>(CVec2(0.0f, 0.0f), size));
    dark->SetColour(CRGBA(0, 0, 0, 220), 4);
    SSpriteInfo* wheel = textures != nullptr ? textures->GetSpriteInfoPtr("lobby_screen", "loading_wheel") : nullptr;
    cover->AddChild(std::make_unique<CSpinner>(wheel));
    auto* loading = cover->AddChild(std::make_unique<CTextObject>(CVec2(0.0f, 30.0f), font, "Loading..."));
    loading->SetAlignmentXY(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
    return cover;
}
