#include "Game/Screens/Generic/Menu/Tournaments/TournamentGamePendingScreen.h"

#include <memory>

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/Debug/BRAssert.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/ColouredQuad.h"
#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Game/Audio/GameSFXManager.h"
#include "Game/Events/MoveToMainMenuEvent.h"
#include "Game/Objects/Profile/PlayerStatsAvatar.h"
#include "Game/Objects/UserInterface/FlashingButton.h"
#include "Game/Screens/Generic/Menu/Tournaments/TournamentScreenRequests.h"
#include "Game/Screens/Screens.h"

namespace
{
constexpr const char* kPendingBarFont = "vudadure_30_black_stroke";
} // namespace

CTournamentGamePendingScreen::CTournamentGamePendingScreen(CGameSystemPointers* pointers)
    : CPopupScreenBase("TournamentGamePendingScreen", pointers)
{
}

CTournamentGamePendingScreen::~CTournamentGamePendingScreen()
{
    CObserver<CPlayerStatsReceivedEvent>::Subscribe(nullptr);
}

void CTournamentGamePendingScreen::Init(IScreenData* data)
{
    // 1. The popup base, with no backdrop: the game goes on under the bar.
    m_bDrawBackdrop = false;
    CPopupScreenBase::Init(data);

    // 2. The data.
    if (const auto* given = ReceivedData(data))
    {
        m_sOpponentId = given->opponentId;
        m_Position = given->position;
    }
    else
        BR_ASSERT(false, "Invalid data provided to TournamentGamePendingScreen");

    // 3. Assets.
    for (const char* font : {"vudadure_30_yellow_grey_stroke", kPendingBarFont})
        StartUsingAsset(CAssetBag::ASSET_FONT, font);
    for (const char* sheet : {"shared_sheet", "lobby_screen", "main_menu", "rule_icons"})
        StartUsingAsset(CAssetBag::ASSET_TEXTURE, sheet);

    // 4. Above the top edge until it slides in.
    const CGlobalVariables* globals = CGlobalVariables::Instance();
    const float W = static_cast<float>(globals->screenWidth.load());
    const float H = static_cast<float>(globals->screenHeight.load());
    m_pRoot->SetXY(W / 2.0f, -H);

    // 5. The bar.
    SCompoundSprite* layout =
        m_pTextureManager != nullptr
            ? m_pTextureManager->LoadCompound("Assets/JSON/UILayout/Main Menu/", "invite_notification_bar.json", true)
            : nullptr;
    m_pBar =
        m_pRoot->AddChild(std::make_unique<CFlashingButton>(m_pInput, "Home", CVec2(0.0f, 40.0f), layout, true, "TAP"));
    m_pBar->RegisterListener(SButtonListener{TOUCH_FLAG_ALL, BUTTON_MODE_CLICK, this});

    // 6.-8. A placeholder avatar and name, and the bar's second line.
    SPlayerStats placeholder{std::string()};
    placeholder.Name = "Player";
    CBasePositionableObject* avatars = CreateAvatars(placeholder);
    avatars->SetXY(-105.0f, 18.0f);
    avatars->SetScale(0.6f, 0.6f);
    m_pBar->AddChild(avatars);
    std::shared_ptr<CFont> font = FindFont(kPendingBarFont);
    m_pNameText =
        m_pBar->AddChild(std::make_unique<CTextObject>(avatars->GetXY() + CVec2(25.0f, -8.0f), font, placeholder.Name));
    m_pNameText->SetAlignmentXY(SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_CENTRE);
    m_pNameText->SetScale(0.75f, 0.75f);
    auto* second = m_pBar->AddChild(std::make_unique<CTextObject>(CVec2(0.0f, 16.0f), font, "Testing123"));
    second->SetAlignmentXY(SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_CENTRE);
    second->SetScale(0.75f, 0.75f);

    // 9. The sound.
    const int sound = C_GameSFXManager::GetSFXID("TOWER_LEVEL_UP");
    if (sound >= 0 && C_GameSFXManager::Instance() != nullptr)
        C_GameSFXManager::Instance()->Play(sound);

    // 10.-11. The other player's name and picture.
    CObserver<CPlayerStatsReceivedEvent>::Subscribe(m_pEventManager);
    if (!m_sOpponentId.empty())
        Tournament::ScreenRequests().requestStats(m_pGamePointers, m_sOpponentId);
}

CBasePositionableObject* CTournamentGamePendingScreen::CreateAvatars(const SPlayerStats& stats)
{
    auto* top = new CBasePositionableObject();
    auto* group = top->AddChild(std::make_unique<CBasePositionableObject>());
    std::unique_ptr<CSprite> avatar = NPlayerStats::GetAvatarSprite(stats, m_pAssetBag, m_pGamePointers, true);
    const CVec2 size = (avatar ? avatar->GetWH() : CVec2(64.0f, 64.0f)) + CVec2(4.0f, 4.0f);
    auto* shadow = group->AddChild(std::make_unique<CColouredQuad>(CVec2(3.0f, 3.0f), size));
    shadow->SetColour(0, 5, 31, 125, COLOURED_CORNER_ALL);
    auto* frame = group->AddChild(std::make_unique<CColouredQuad>(CVec2(), size));
    frame->SetColour(0, 5, 31, 255, COLOURED_CORNER_ALL);
    if (avatar)
    {
        m_pAvatarSprite = avatar.release();
        frame->AddChild(m_pAvatarSprite);
    }
    return top;
}

void CTournamentGamePendingScreen::Process(const SGameTime& time)
{
    // 1.-2. The slide: down from above the top edge, and back up.
    CPopupScreenBase::Process(time);
    const float H = static_cast<float>(CGlobalVariables::Instance()->screenHeight.load());
    m_pRoot->SetY(-H * GetTransitionValue());
    m_pRoot->Process_r(time);
    // 3. Shown for a while, then away.
    if (GetSubState() == SUBSTATE_SHOWN)
    {
        if (m_fShownTime > kShownSeconds)
            ChangeState(SUBSTATE_HIDING);
        else
            m_fShownTime += time.fDeltaTime;
    }
    // 4. A press acts once its click has played.
    if (m_pPendingButton != nullptr && !m_pPendingButton->IsFlashing())
    {
        const std::string name = m_pPendingButton->GetName();
        m_pPendingButton = nullptr;
        HandleButton(name);
    }
}

void CTournamentGamePendingScreen::Input(const SGameTime& time)
{
    if (GetSubState() != SUBSTATE_SHOWN || m_pPendingButton != nullptr || m_pBar == nullptr)
        return;
    m_pBar->Input(time);
}

bool CTournamentGamePendingScreen::HandleBackButton()
{
    return GetChildren().empty();
}

void CTournamentGamePendingScreen::ButtonPressed(CBaseButton* button, SButtonCB& cb)
{
    if (button == nullptr || cb.eMode != BUTTON_MODE_CLICK)
        return;
    if (auto* flashing = dynamic_cast<CFlashingButton*>(button))
    {
        m_pPendingButton = flashing;
        return;
    }
    HandleButton(button->GetName());
}

void CTournamentGamePendingScreen::HandleButton(const std::string& name)
{
    if (name != "Home")
        return;
    ChangeState(SUBSTATE_HIDING);
    CEventManager::SendEvent(m_pEventManager, std::make_unique<CMoveToMainMenuEvent>("TournamentScreen"));
}

void CTournamentGamePendingScreen::HandleEvent(CPlayerStatsReceivedEvent* event)
{
    if (event->m_Stats.BRID != m_sOpponentId)
        return;
    // 1. Another 7 seconds from now.
    m_fShownTime = 0.0f;
    // 2. The picture.
    if (m_pAvatarSprite != nullptr)
    {
        CBasePositionableObject* frame = m_pAvatarSprite->GetParent();
        if (frame != nullptr)
        {
            frame->RemoveChild(m_pAvatarSprite);
            m_pAvatarSprite->DeleteChildren();
            delete m_pAvatarSprite;
            m_pAvatarSprite = nullptr;
            std::unique_ptr<CSprite> avatar =
                NPlayerStats::GetAvatarSprite(event->m_Stats, m_pAssetBag, m_pGamePointers, true);
            if (avatar)
            {
                m_pAvatarSprite = avatar.release();
                frame->AddChild(m_pAvatarSprite);
            }
        }
    }
    // 3. The name.
    if (m_pNameText != nullptr)
        m_pNameText->SetText(event->m_Stats.Name);
}

namespace
{
const CScreenRegistration kTournamentGamePendingScreenRegistration("TournamentGamePendingScreen",
                                                                   MakeScreen<CTournamentGamePendingScreen>);
} // namespace
