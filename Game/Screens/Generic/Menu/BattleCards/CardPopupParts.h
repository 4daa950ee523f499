#pragma once

#include <functional>
#include <memory>
#include <string>

#include "Framework/NewFramework/Graphics/Objects/BasePositionableObject.h"
#include "Framework/NewFramework/Math/Types/RGBA.h"
#include "Game/Objects/UserInterface/BattleCards/BattleCardDisplayItem.h"

class CBaseButton;
class CBaseScreen;
class CColouredQuad;
class CCompoundSprite;
class CFlashingButton;
class CGameSystemPointers;
class CInput;
class CSprite;
class CSpriteButton;
class CStateObject;
class CTextObject;
class IButtonDelegate;
class IScreenData;
struct SBattleCardInfo;

// The pieces the deck editor and the card popups build their scenes from. Every builder returns a
// node attached to the parent given (when one is), which the node tree then owns; missing layouts,
// sheets and fonts give empty nodes as the texture and font managers do. Main thread only.
namespace CardPopupParts
{
inline constexpr const char* kCardsFolder = "Assets/JSON/UILayout/Battle Cards/";
inline constexpr const char* kMainMenuFolder = "Assets/JSON/UILayout/Main Menu/";
inline constexpr const char* kTowersFolder = "Assets/JSON/UILayout/Towers and Quibs/";
// The club offer's headline where a card popup opens it.
inline constexpr const char* kClubHeadline = "HEAD START ON CARD UNLOCKS";

std::string Upper(std::string text);
CCompoundSprite* Layout(CGameSystemPointers* pointers, const std::string& folder, const std::string& file,
                        CBasePositionableObject* parent, CVec2 position = CVec2());
CSprite* Sprite(CGameSystemPointers* pointers, const std::string& sheet, const std::string& name,
                CBasePositionableObject* parent, CVec2 position = CVec2());
CTextObject* Text(CGameSystemPointers* pointers, const std::string& font, const std::string& text,
                  CBasePositionableObject* parent, CVec2 position, SPRITE_ALIGNMENT alignX = SPRITE_ALIGNMENT_CENTRE,
                  SPRITE_ALIGNMENT alignY = SPRITE_ALIGNMENT_CENTRE);
// A node that draws its children additively, holding the layout of the cards' folder.
CStateObject* GlowGroup(CGameSystemPointers* pointers, const std::string& file, CBasePositionableObject* parent,
                        CVec2 position = CVec2());
// A card widget outside a match showing every section the card has.
CBattleCardDisplayItem* Card(CGameSystemPointers* pointers, const SBattleCardInfo* card, eBattleCardDisplaySize size,
                             CBasePositionableObject* parent, CVec2 position = CVec2(), bool lockedFace = false);
CSpriteButton* SpriteButton(CGameSystemPointers* pointers, IButtonDelegate* listener, const std::string& name,
                            const std::string& sheet, const std::string& sprite, CBasePositionableObject* parent,
                            CVec2 position);
// A flashing button of the layout playing "TAP" when clicked.
CFlashingButton* FlashingButton(CGameSystemPointers* pointers, IButtonDelegate* listener, const std::string& name,
                                const std::string& folder, const std::string& file, CBasePositionableObject* parent,
                                CVec2 position);
CColouredQuad* Quad(CBasePositionableObject* parent, CVec2 position, CVec2 size, CRGBA colour);
// The purchase wait overlay: a black quad of alpha 150 over the screen with the loading wheel.
CBasePositionableObject* WaitOverlay(CGameSystemPointers* pointers, CBasePositionableObject* parent, CVec2 centre);
// A press on a card popup: a flashing button becomes the pending one, acted on once its flash has
// ended; any other is acted on at once. The touches are reset either way.
void RoutePress(CBaseButton* button, CBaseButton*& pending, CInput* input,
                const std::function<void(CBaseButton&)>& act);
// The card list's card of the name, or null. Screens that outlive a rebuild of the list keep names,
// not records, and look their cards up when they need them.
const SBattleCardInfo* FindCardByName(CGameSystemPointers* pointers, const std::string& name);
// Opens the screen of the name from the registry under the parent, with the data and the depth.
bool OpenScreen(CGameSystemPointers* pointers, CBaseScreen* parent, const std::string& name, IScreenData* data,
                float depth);
} // namespace CardPopupParts
