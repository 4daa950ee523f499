#pragma once

#include <cstdint>
#include <memory>
#include <string>

class CGameSystemPointers;
class CPlayerProfileV1;
class CQuibsBaseScreen;
struct SConfirmationScreenData;

// What the shops do alike when a purchase is paid in medallions.
namespace ShopMedallions
{
// The tower shop's and the skin cards' words, and the decal cards' (which capitalise the currency).
inline constexpr char kNotEnoughToUnlock[] =
    "You do not have enough medallions to unlock this item...\n\nGet more Medallions?";
inline constexpr char kNotEnoughToUnlockDecal[] =
    "You do not have enough Medallions to unlock this item...\n\nGet more Medallions?";

// The player lacks the price: "NOT ENOUGH MEDALLIONS!" with the message, loaded over the root of the
// shop's screen tree at depth -10 with the shop as its button delegate, so its "ConfirmYes" comes
// back to the shop. `data` holds the popup's data while it shows. Nothing opens for a shop that is
// not in a screen tree.
void OpenNotEnough(CQuibsBaseScreen& shop, CGameSystemPointers* pointers,
                   std::unique_ptr<SConfirmationScreenData>& data, const std::string& message);

// Takes the price from the profile with the reason. Medallions are the profile's currency alone:
// they reach the cloud with the profile, and the online bank keeps no copy of them.
void Spend(CPlayerProfileV1& profile, CGameSystemPointers* pointers, uint64_t cost, const std::string& reason);
} // namespace ShopMedallions
