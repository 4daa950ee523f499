#include "Game/Screens/Generic/Menu/Store/ShopMedallions.h"

#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Screens/Generic/Menu/ConfirmationScreen.h"
#include "Game/Screens/QuibsBaseScreen.h"
#include "Game/Screens/Screens.h"

namespace ShopMedallions
{
void OpenNotEnough(CQuibsBaseScreen& shop, CGameSystemPointers* pointers,
                   std::unique_ptr<SConfirmationScreenData>& data, const std::string& message)
{
    data = std::make_unique<SConfirmationScreenData>(&shop, nullptr, "NOT ENOUGH MEDALLIONS!", message);
    CBaseScreen* root = &shop;
    while (root->GetParent() != nullptr)
        root = root->GetParent();
    if (root == &shop)
        return;
    if (CQuibsBaseScreen* popup =
            GetScreenForParadigm("ConfirmationScreen", CGlobalVariables::Instance()->uiParadigm, pointers))
        root->LoadWithData(popup, *data, -10.0f, 0);
}

void Spend(CPlayerProfileV1& profile, CGameSystemPointers* /*pointers*/, uint64_t cost, const std::string& reason)
{
    profile.SpendMedallions(cost, reason);
}
} // namespace ShopMedallions
