#include "Game/Screens/Generic/Menu/Account/LinkPromptPopup.h"

#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Graphics/Management/AssetBag.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/BaseButton.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Framework/NewFramework/Graphics/Objects/SpriteChangeButton.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Math/Maths.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/UserInterface/PopupLayouts.h"
#include "Game/Screens/Screens.h"

namespace
{
constexpr const char* kBodyFont = "vudadure_36";
} // namespace

LinkPromptPopup::LinkPromptPopup(CGameSystemPointers* pointers) : CLinkPopupBase("LinkPromptPopup", pointers, 230.0f) {}

void LinkPromptPopup::Init(IScreenData* data)
{
    CPopupScreenBase::Init(data);
    if (const auto* prompt = ReceivedData(data))
        m_pHandler = prompt->handler;

    // 1. Assets.
    StartUsingAsset(CAssetBag::ASSET_TEXTURE, "lobby_screen");
    StartUsingAsset(CAssetBag::ASSET_TEXTURE, "main_menu");
    const std::shared_ptr<CFont> labelFont = FindFont(PopupLayouts::kTitleFont);

    // 2. Panel and buttons on its lower edge.
    BuildPanel();
    m_pPositive = MakeButton({.name = "CloudConnect",
                              .normal = "leaderboard_button",
                              .pressed = "leaderboard_button_pressed",
                              .label = "SIGN UP",
                              .labelFont = labelFont,
                              .x = 58.0f,
                              .aboveBottom = 30.0f});
    m_pNegative = MakeButton({.name = "SignIn_Back",
                              .normal = "leaderboard_button",
                              .pressed = "leaderboard_button_pressed",
                              .label = "LATER",
                              .labelFont = labelFont,
                              .x = -58.0f,
                              .aboveBottom = 30.0f,
                              .widthScale = 1.1f});

    // 3. The medallions and the offer.
    auto* picture = new CSprite(
        CVec2(0.0f, -70.0f),
        m_pTextureManager ? m_pTextureManager->GetSpriteInfoPtr("main_menu", "medallions") : nullptr, false);
    picture->SetParent(m_pRoot.get());
    CTextObject* body = PopupLayouts::MakeText(FindFont(kBodyFont), kMessage, CVec2(0.0f, 18.0f),
                                               SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE, m_pRoot.get());
    body->SetColour(CRGBA(255, 255, 255, 255), 0);
    body->SetScale(0.8f, 0.8f);
    body->SetWrap(m_pPanel->GetW(), true);

    // 4. Seen: this is what later earns the reward.
    if (CPlayerProfileV1* profile = m_pGamePointers ? m_pGamePointers->m_pPlayerProfile : nullptr)
    {
        profile->HasSeenLinkNag = true;
        profile->Save(m_pFileIO, {});
    }
}

void LinkPromptPopup::ButtonPressed(CBaseButton* button, SButtonCB& cb)
{
    if (!button || cb.eMode != BUTTON_MODE_CLICK)
        return;
    const std::string& name = button->GetName();
    if (name == "CloudConnect")
    {
        if (!CloseAndPassOn(button, cb))
            LOG_ERROR("No action on the cloud button as no handler specified");
    }
    else if (name == "SignIn_Back")
    {
        CloseAndPassOn(button, cb);
    }
}

namespace
{
const CScreenRegistration kLinkPromptPopupRegistration("LinkPromptPopup", MakeScreen<LinkPromptPopup>);
} // namespace
