#include "Game/Objects/UserInterface/UIHelpers.h"
#include "Game/Screens/Generic/Menu/CrossPromoPopup.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "Framework/NewFramework/Analytics/REZodedudad.h"
#include "Framework/NewFramework/Analytics/REZodedudadData.h"
#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Graphics/Management/AssetBag.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Platform/Core.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"
#include "Game/Objects/UserInterface/FlashingButton.h"
#include "Game/Objects/UserInterface/SpriteFromTexture.h"
#include "Game/Screens/Screens.h"

namespace
{
constexpr const char* kCrossPromoFolder = "Assets/JSON/UILayout/Cross Promo/";
constexpr const char* kCrossPromoMenuFolder = "Assets/JSON/UILayout/Main Menu/";
constexpr const char* kCrossPromoButtonFont = "vudadure_30_yellow_grey_stroke";
constexpr const char* kCrossPromoTextFont = "vudadure_24";
constexpr float kCrossPromoTextScale = 0.88f;
constexpr unsigned kCrossPromoDestinations = 2;
} // namespace

CCrossPromoPopup::CCrossPromoPopup(CGameSystemPointers* pointers) : CPopupScreenBase("CrossPromoPopUp", pointers)
{
    m_fBackdropAlpha = 240.0f;
    SetScreenProperty(SCREEN_BLOCKS_INPUT, true);
}

CCrossPromoPopup::~CCrossPromoPopup() = default;

bool CCrossPromoPopup::IsOpenableURL(const std::string& url)
{
    std::string scheme = url.substr(0, url.find(':'));
    std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return (scheme == "http" || scheme == "https") && url.compare(scheme.size(), 3, "://") == 0 &&
           url.size() > scheme.size() + 3;
}

void CCrossPromoPopup::Init(IScreenData* data)
{
    // 1. The base and the link.
    CPopupScreenBase::Init(data);
    const auto* promo = ReceivedData(data);
    if (promo == nullptr)
    {
        // The scheduler always passes its record; anything else shows nothing and closes.
        LOG_ERROR("Bad screen data");
        ChangeState(SUBSTATE_HIDING);
        return;
    }
    m_sTargetURL = promo->targetURL;
    // 2. What it draws with.
    StartUsingAsset(CAssetBag::ASSET_FONT, "vudadure_24_black_stroke");
    StartUsingAsset(CAssetBag::ASSET_FONT, "vudadure_22_black_stroke");
    StartUsingAsset(CAssetBag::ASSET_TEXTURE, "shared_sheet");
    CTextureManager* textures = m_pTextureManager;
    auto layout = [textures](const char* folder, const char* file)
    { return textures != nullptr ? textures->LoadCompound(folder, file, true) : nullptr; };
    const auto* globals = CGlobalVariables::Instance();
    const int halfScreenWidth = static_cast<int>(globals->screenWidth.load()) / 2;
    const int halfScreenHeight = static_cast<int>(globals->screenHeight.load()) / 2;
    CBasePositionableObject* root = m_pRoot.get();

    // 3. The backing.
    m_pBacking = root->AddChild(
        std::make_unique<CCompoundSprite>(CVec2(), layout(kCrossPromoFolder, "cross_promo_backing.json"), nullptr));
    m_pBacking->CalculateBounds(false);
    m_pBacking->SetScale(1.05f, 1.05f);

    // 4. "BACK" in the bottom-left corner.
    auto* back = root->AddChild(std::make_unique<CFlashingButton>(
        m_pInput, "Back", CVec2(), layout(kCrossPromoMenuFolder, "back_button.json"), true, "TAP"));
    back->SetXY(std::round(-static_cast<float>(halfScreenWidth) + back->GetW() * 0.5f * back->GetScale().x + 5.0f),
                std::round(static_cast<float>(halfScreenHeight) - 35.0f));
    auto* backLabel =
        back->AddChild(std::make_unique<CTextObject>(CVec2(20.0f, 5.0f), FindFont(kCrossPromoButtonFont), "BACK"));
    backLabel->SetAlignmentXY(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_BOTTOM);
    UIHelpers::FitLabelInButton(backLabel);
    m_pBackButton = back;

    // 5. "GET IT" in the bottom-right corner.
    auto* open = root->AddChild(std::make_unique<CFlashingButton>(
        m_pInput, "Open", CVec2(), layout(kCrossPromoFolder, "download_button.json"), true, "TAP"));
    open->SetXY(std::round(static_cast<float>(halfScreenWidth) - open->GetW() * 0.5f * open->GetScale().x - 5.0f),
                std::round(static_cast<float>(halfScreenHeight) - 35.0f));
    auto* openLabel =
        open->AddChild(std::make_unique<CTextObject>(CVec2(-30.0f, 0.0f), FindFont(kCrossPromoButtonFont), "GET IT"));
    openLabel->SetAlignmentXY(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
    m_pOpenButton = open;

    // 6. Both tell the popup.
    for (CBaseButton* button : {m_pBackButton, m_pOpenButton})
        button->RegisterListener({.uTouchMask = TOUCH_FLAG_ALL, .uModes = BUTTON_MODE_CLICK, .pDelegate = this});

    // 7. The picture.
    StartUsingAsset(CAssetBag::ASSET_TEXTURE, promo->textureName);
    m_pBacking->AddChild(std::make_unique<CSpriteFromTexture>(CVec2(0.0f, -20.0f), promo->textureName, textures));

    // 8. The text near the backing's bottom edge, wrapped to its width after the scaling.
    m_pText = m_pBacking->AddChild(
        std::make_unique<CTextObject>(FindFont(kCrossPromoTextFont), StringHelper::Format("%s", promo->text.c_str())));
    m_pText->SetAlignmentXY(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
    m_pText->SetScale(kCrossPromoTextScale, kCrossPromoTextScale);
    m_pText->SetWrap(m_pBacking->GetW() / kCrossPromoTextScale, true);
    m_pText->SetXY(0.0f,
                   static_cast<float>(static_cast<int>(m_pBacking->GetH() * 0.5f * m_pBacking->GetScale().y - 50.0f)));
}

void CCrossPromoPopup::Process(const SGameTime& time)
{
    CPopupScreenBase::Process(time);
    if (m_pRoot)
        m_pRoot->Process_r(time);
    if (CBaseButton* button = TakeButtonAfterFlash(m_pPendingButton))
        HandleButton(button);
}

void CCrossPromoPopup::Input(const SGameTime& time)
{
    if (m_eSubState != SUBSTATE_SHOWN)
        return;
    InputAll(time);
}

bool CCrossPromoPopup::HandleBackButton()
{
    Close();
    return true;
}

void CCrossPromoPopup::ButtonPressed(CBaseButton* button, SButtonCB& /*cb*/)
{
    if (button == nullptr)
        return;
    if (dynamic_cast<CFlashingButton*>(button) != nullptr)
        m_pPendingButton = button;
    else
        HandleButton(button);
}

void CCrossPromoPopup::HandleButton(CBaseButton* button)
{
    if (button == nullptr)
        return;
    const std::string& name = button->GetName();
    if (name == "Back")
    {
        SendClick(0);
        Close();
    }
    else if (name == "Open")
    {
        SendClick(1);
        // The link comes from a downloaded file: only web pages go to the system's handler.
        if (IsOpenableURL(m_sTargetURL))
            CCore::OpenURL(m_sTargetURL);
        else
            LOG_ERROR("Not opening the promotion's link '%s': not an http or https address", m_sTargetURL.c_str());
        Close();
    }
}

void CCrossPromoPopup::Close()
{
    ChangeState(SUBSTATE_HIDING);
}

void CCrossPromoPopup::SendClick(int clicked) const
{
    REZodedudadData data("CrossPromoClick");
    data << "clicked" << clicked << "type"
         << "landscape"
         << "URL" << m_sTargetURL;
    REZodedudad::Instance()->SendDataEvent(data, true, AnalyticsEventGroups::Global, kCrossPromoDestinations);
}

namespace
{
const CScreenRegistration kCrossPromoPopupRegistration("CrossPromoPopup", MakeScreen<CCrossPromoPopup>);
} // namespace
