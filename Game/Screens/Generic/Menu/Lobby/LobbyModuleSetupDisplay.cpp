// The set-up step's display: everything the later steps of the lobby find in the module data.
#include <algorithm>
#include <cmath>

#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/ColouredButton.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Framework/NewFramework/Graphics/Objects/SpriteButton.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Platform/Core.h"
#include "Game/Factories/RoomDataList.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/UserInterface/OnlineStatus/PlayerOnlineStatusText.h"
#include "Game/Objects/UserInterface/PlayerCard.h"
#include "Game/Objects/UserInterface/PoppingObject.h"
#include "Game/Objects/UserInterface/Spinner.h"
#include "Game/Objects/UserInterface/ValueDisplay.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyData.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyDrawing.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyModuleSteps.h"
#include "Game/Objects/Matchmaking/LobbyRules.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyScreen.h"
#include "Game/Screens/Generic/Menu/Lobby/SignalDisplayObject.h"

using namespace LobbyDrawing;

namespace
{
// Points between a private match's code and what stands either side of it.
constexpr float kCodeGap = 4.0f;

// The side a player index is drawn on: the host (index 0) on the left.
bool IsLeftSide(int player)
{
    return player == 0;
}
} // namespace

void CLobbyModule_Setup::BuildDisplay()
{
    const SLobbyData& lobby = *m_sData.pLobbyData;
    CBasePositionableObject* top = m_sData.pTopPanel;
    CGameSystemPointers* pointers = m_sData.pPointers;
    const CPlayerProfileV1* profile = pointers ? pointers->m_pPlayerProfile : nullptr;
    CTextureManager* textures = pointers ? pointers->m_pTextureManager : nullptr;
    const float width = ScreenWidth();
    const float height = ScreenHeight();
    const int local = lobby.LocalPlayerIndex();
    const bool localHosts = local == 0;
    const bool built = m_sData.pTitleText != nullptr; // a later lobby reuses what the first built

    // 1. The title band across the middle, its blue end always on the local player's side.
    const CVec2 band = FromTopLeft(width * 0.5f, height * 0.5f - 32.0f);
    if (!built && top)
    {
        auto* holder = new CBasePositionableObject();
        holder->SetXY(band.x, band.y);
        holder->SetParent(top);
        const float mirror = localHosts ? 1.0f : -1.0f;
        if (CSprite* bar = AddSprite(m_sData, holder, kSheet, "gradient_bar", CVec2()))
        {
            const float barWidth = std::max(1.0f, bar->GetW());
            bar->SetScale(mirror * width / barWidth, 1.0f);
            const float halfBar = width * 0.5f;
            CCompoundSprite* blue =
                AddLayout(m_sData, holder, kLayoutFolder, "blue_player_gradient.json", CVec2(-halfBar * mirror, 0.0f));
            CCompoundSprite* red =
                AddLayout(m_sData, holder, kLayoutFolder, "red_player_gradient.json", CVec2(halfBar * mirror, 0.0f));
            blue->SetScale(mirror, 1.06f);
            red->SetScale(mirror, 1.06f);
        }
    }

    // 2. The title, just above the band's centre.
    if (!m_sData.pTitleText)
        m_sData.pTitleText = AddText(m_sData, top, kTitleFont, "", CVec2(band.x, band.y - 3.0f));
    m_sData.pTitleText->SetText(GetLobbyTitle(m_sData));

    // 3. The message line, on the bottom panel below the band.
    if (!m_sData.pMessageText)
        m_sData.pMessageText =
            AddText(m_sData, m_sData.pBottomPanel, kTitleFont, "", FromTopLeft(width * 0.5f, height * 0.5f + 25.0f));

    // 4. The name bars along the top edge, the names on them; the local player's name from the profile.
    constexpr float kBarY = 11.0f;
    if (!built && top)
    {
        CSprite* left = AddSprite(m_sData, top, kSheet, "energy_bar_bg", FromTopLeft(0.0f, 0.0f));
        CSprite* right = AddSprite(m_sData, top, kSheet, "energy_bar_bg", FromTopLeft(width, 0.0f));
        for (CSprite* bar : {left, right})
        {
            if (!bar)
                continue;
            bar->SetAlignmentXY(bar == left ? SPRITE_ALIGNMENT_LEFT : SPRITE_ALIGNMENT_RIGHT, SPRITE_ALIGNMENT_TOP);
            const float stretch = width * 0.5f / std::max(1.0f, bar->GetW());
            if (stretch > 1.0f)
                bar->SetScale(stretch, 1.0f);
        }
    }
    for (int player = 0; player < 2; ++player)
    {
        const bool leftSide = IsLeftSide(player);
        if (!m_sData.pNameTexts[player])
            m_sData.pNameTexts[player] =
                AddText(m_sData, top, kNameFont, "", FromTopLeft(leftSide ? 10.0f : width - 20.0f, kBarY),
                        leftSide ? SPRITE_ALIGNMENT_LEFT : SPRITE_ALIGNMENT_RIGHT);
        const bool isLocal = player == local;
        m_sData.pNameTexts[player]->SetText(isLocal && profile ? profile->GetName() : lobby.players[player].stats.Name);
    }

    // 5. The signal on the local player's side; the local name moves over for it.
    if (!m_sData.pSignal && top)
    {
        CEventManager* events = pointers ? pointers->m_pEventManager : nullptr;
        SCompoundSprite* layout =
            textures ? textures->LoadCompound("Assets/JSON/UILayout/", "signal_lobby.json", false) : nullptr;
        m_sData.pSignal = new CSignalDisplayObject(CVec2(), layout, events);
        m_sData.pSignal->SetParent(top);
    }
    if (m_sData.pSignal)
    {
        const float signalWidth = 18.0f;
        m_sData.pSignal->SetXY(
            FromTopLeft(localHosts ? signalWidth * 0.5f + 5.0f : width - signalWidth * 0.5f - 5.0f, kBarY).x,
            FromTopLeft(0.0f, kBarY).y);
        m_sData.pNameTexts[local]->SetXY(
            FromTopLeft(localHosts ? signalWidth + 15.0f : width - signalWidth - 15.0f, kBarY).x,
            FromTopLeft(0.0f, kBarY).y);
    }

    // The names keep to their halves of the bar, where they stand now.
    for (int player = 0; player < 2; ++player)
        if (m_sData.pNameTexts[player])
            SetBarName(*m_sData.pNameTexts[player], m_sData.pNameTexts[player]->GetText());

    // 6. Whether the opponent is online, on the opponent's half by the centre, where the rules ask.
    const CLobbyRules* shownRules = m_sData.pLobbyRules;
    if (!m_sData.pOpponentOnlineStatus && shownRules && shownRules->ShowOpponentOnlineStatus &&
        shownRules->HasLiveOpponent && top)
    {
        const int opponent = lobby.opponentIndex;
        const bool opponentLeft = IsLeftSide(opponent);
        auto* status =
            new CPlayerOnlineStatusText(Font(m_sData, kNameFont), lobby.players[opponent].stats.BRID, pointers);
        status->SetAlignmentXY(opponentLeft ? SPRITE_ALIGNMENT_RIGHT : SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_CENTRE);
        const CVec2 at = FromTopLeft(width * 0.5f + (opponentLeft ? -45.0f : 45.0f), kBarY);
        status->SetXY(at.x, at.y);
        status->SetScale(0.75f, 0.75f);
        status->SetParent(top);
        m_sData.pOpponentOnlineStatus = status;
    }

    // 7. The energy the player has in this lobby, on the local half by the centre.
    const bool freeEnergy = !m_sData.pLobbyRules || m_sData.pLobbyRules->IsFreeEnergyMode();
    if (!m_sData.pEnergyDisplay && !freeEnergy && top && pointers)
    {
        const long long energy = m_sData.pLobbyScreen ? m_sData.pLobbyScreen->GetCurrentEnergy() : 0;
        m_sData.pEnergyDisplay = new CValueDisplay(
            energy, Font(m_sData, kValueFont), pointers, localHosts ? SPRITE_ALIGNMENT_RIGHT : SPRITE_ALIGNMENT_LEFT,
            SPRITE_ALIGNMENT_CENTRE, CValueDisplay::VALUE_DISPLAY_ENERGY, "", "", false);
        const CVec2 at = FromTopLeft(width * 0.5f + (localHosts ? -45.0f : 45.0f), kBarY + 14.0f);
        m_sData.pEnergyDisplay->SetXY(at.x, at.y);
        m_sData.pEnergyDisplay->SetScale(0.8f);
        m_sData.pEnergyDisplay->SetParent(top);
    }

    // 8. The holder the map preview pops into.
    if (!m_sData.pMapPopper && top && pointers)
    {
        m_sData.pMapPopper = new CPoppingObject(pointers, POPPED_OUT, TRANSITION_TYPE(6), TRANSITION_TYPE(1), 0.2f);
        const CVec2 at = FromTopLeft(width * 0.5f, 70.0f);
        m_sData.pMapPopper->SetXY(at.x, at.y);
        m_sData.pMapPopper->SetParent(top);
    }

    // 9. The centre plate with "VS", or the spinner until a later step starts the count.
    if (!m_sData.pCountdownText && top)
    {
        CSprite* plate = AddSprite(m_sData, top, kSheet, "blue_hud_bg", FromTopLeft(width * 0.5f, 0.0f));
        if (plate)
            plate->SetAlignmentXY(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_TOP);
        const float plateHeight = plate ? plate->GetH() : 30.0f;
        const CVec2 centre = FromTopLeft(width * 0.5f, plateHeight * 0.5f);
        m_sData.pCountdownText = AddText(m_sData, top, kCountdownFont, "", centre);
        m_sData.pCountdownText->SetScale(0.5f, 0.5f);
        const SSpriteInfo* wheel = textures && textures->GetSpriteInfoExists(kSheet, "loading_wheel")
                                       ? textures->GetSpriteInfoPtr(kSheet, "loading_wheel")
                                       : nullptr;
        auto* spinner = new CSpinner(wheel);
        spinner->SetXY(centre.x, centre.y);
        spinner->SetScale(0.7f, 0.7f);
        spinner->SetParent(top);
        m_sData.pSpinner = spinner;
    }
    const int countdown = m_sData.pLobbyRules ? m_sData.pLobbyRules->Countdown : 0;
    if (m_sData.pCountdownText)
    {
        m_sData.pCountdownText->SetText(countdown <= 0 ? "VS" : std::to_string(countdown));
        m_sData.pCountdownText->m_bVisible = countdown <= 0;
    }
    if (m_sData.pSpinner)
        m_sData.pSpinner->m_bVisible = countdown > 0;

    // 10. The player cards: the local player's is blue, the opponent's red; the highlighted side
    // is the last match's winner, else the local player.
    const RoomInfo* room = m_sData.pRoom;
    const int highlighted = lobby.postGame && lobby.winnerIndex >= 0 ? lobby.winnerIndex : local;
    for (int side = 0; side < 2 && top && !m_sData.pPlayerCards[side]; ++side)
    {
        const bool isLocal = side == local;
        SPlayerStats stats = isLocal && profile ? profile->GetPlayerStats(true) : lobby.players[side].stats;
        auto* holder = new CBasePositionableObject();
        const float cardX = side == 0 ? CPlayerCard::kWidth * 0.5f + 8.0f : width - CPlayerCard::kWidth * 0.5f - 8.0f;
        const CVec2 at = FromTopLeft(std::round(cardX), std::round(CPlayerCard::kHeight * 0.5f + 34.0f));
        holder->SetXY(at.x, at.y);
        holder->SetParent(top);
        const std::string skin = isLocal && profile ? profile->ProfileSkin : lobby.players[side].profileSkin;
        auto* card = new CPlayerCard({.pointers = pointers,
                                      .font = Font(m_sData, kValueFont),
                                      .folder = kProfilesFolder,
                                      .stats = stats,
                                      .blue = isLocal,
                                      .winPercentage = !isLocal && !(room && room->forceShowWinLoss),
                                      .gameMode = room ? static_cast<uint32_t>(room->gameMode) : 0u,
                                      .mirrored = side == 1,
                                      .highlighted = side == highlighted,
                                      .profileSkin = skin,
                                      .clanId = stats.GuildID});
        card->SetParent(holder);
        m_sData.pPlayerCards[side] = card;
        const bool liveOpponent = m_sData.pLobbyRules && m_sData.pLobbyRules->HasLiveOpponent;
        if (!isLocal && liveOpponent && !(room && room->IsNewPlayerGame()))
            card->ShowAwaitingPlayerJoin(!lobby.opponentPresent);

        // The touch area over the card opens the player's statistics.
        auto* area = new CColouredButton(pointers ? pointers->m_pInput : nullptr, side == 0 ? "Card_0" : "Card_1",
                                         CVec2(), CVec2(160.0f, 70.0f), false);
        area->SetAlphaf(0.0f, SPRITE_CORNER_ALL);
        if (m_sData.pLobbyScreen)
            area->RegisterListener(SButtonListener{TOUCH_FLAG_ALL, BUTTON_MODE_CLICK, m_sData.pLobbyScreen});
        area->SetParent(card);
        m_sData.pCardButtons[side] = area;

        // The medallions, hidden until a prize cup counts them.
        const long long medallions = isLocal && profile
                                         ? static_cast<long long>(profile->Medallions)
                                         : static_cast<long long>(lobby.players[side].stats.MedallionsCurrent);
        // Left-aligned on the left card, its text right of the icon; mirrored on the right card.
        const SPRITE_ALIGNMENT align = side == 0 ? SPRITE_ALIGNMENT_LEFT : SPRITE_ALIGNMENT_RIGHT;
        auto* display = new CValueDisplay(medallions, Font(m_sData, kValueFont), pointers, align, align,
                                          CValueDisplay::VALUE_DISPLAY_MEDALLIONS, "", "", false);
        const float edge = CPlayerCard::kWidth * 0.5f - 10.0f;
        display->SetXY(side == 0 ? -edge : edge, CPlayerCard::kHeight * 0.5f + 14.0f);
        display->SetScale(0.8f);
        display->m_bVisible = false;
        display->SetParent(holder);
        m_sData.pCardMedallionDisplays[side] = display;
    }

    // 11. A private host shows the invitation code where the guest's card will be.
    if (lobby.IsPrivateHost() && !m_sData.pInviteCodePanel && top && m_sData.pPlayerCards[1])
    {
        CBasePositionableObject* holder = m_sData.pPlayerCards[1]->GetParent();
        m_sData.pPlayerCards[1]->m_bVisible = false;
        auto* panel = new CBasePositionableObject();
        panel->SetXY(holder->GetX(), holder->GetY());
        panel->SetParent(top);
        panel->m_bVisible = !lobby.matchData.matchId.empty();
        AddLayout(m_sData, panel, kProfilesFolder, "red_player_profile_panel.json", CVec2());
        const CVec2 label(10.0f - CPlayerCard::kWidth * 0.5f, -CPlayerCard::kHeight * 0.5f + 14.0f);
        CTextObject* caption = AddText(m_sData, panel, kTitleFont, "Code:", label, SPRITE_ALIGNMENT_LEFT);
        caption->SetScale(0.7f, 0.7f);
        // The code starts after the caption as drawn.
        caption->RefreshVertices();
        const float codeX = std::max(label.x + 48.0f, label.x + caption->GetW() + kCodeGap);
        m_sData.pInviteCodeText = AddText(m_sData, panel, kNameFont, "", CVec2(codeX, label.y), SPRITE_ALIGNMENT_LEFT);
        const SSpriteInfo* inviteArt =
            textures && textures->GetSpriteInfoExists("shared_sheet", "tutorial_store_button")
                ? textures->GetSpriteInfoPtr("shared_sheet", "tutorial_store_button")
                : nullptr;
        auto* invite =
            new CSpriteButton(pointers ? pointers->m_pInput : nullptr, "Invite", CVec2(0.0f, 12.0f), inviteArt, true);
        if (m_sData.pLobbyScreen)
            invite->RegisterListener(SButtonListener{TOUCH_FLAG_ALL, BUTTON_MODE_CLICK, m_sData.pLobbyScreen});
        invite->SetParent(panel);
        AddText(m_sData, invite, kNameFont, "INVITE", CVec2());
        m_sData.pInviteButton = invite;
        float codeEnd = CPlayerCard::kWidth * 0.5f - kCodeGap;
        if (CCore::IsClipboardSupported())
        {
            const SSpriteInfo* copyArt = textures && textures->GetSpriteInfoExists("shared_sheet", "paste_icon")
                                             ? textures->GetSpriteInfoPtr("shared_sheet", "paste_icon")
                                             : nullptr;
            auto* copy = new CSpriteButton(pointers ? pointers->m_pInput : nullptr, "CopyCodeToClipboard",
                                           CVec2(CPlayerCard::kWidth * 0.5f - 14.0f, label.y), copyArt, true);
            if (m_sData.pLobbyScreen)
                copy->RegisterListener(SButtonListener{TOUCH_FLAG_ALL, BUTTON_MODE_CLICK, m_sData.pLobbyScreen});
            copy->SetParent(panel);
            m_sData.pCopyCodeButton = copy;
            codeEnd = copy->GetX() - copy->GetW() * 0.5f - kCodeGap;
        }
        // A wide code is shrunk to end before the copy button: at its full size the button's icon
        // covered its last letters.
        m_sData.inviteCodeRoom = std::max(0.0f, codeEnd - codeX);
        SetInviteCode(*m_sData.pInviteCodeText, GetInviteCode(), m_sData.inviteCodeRoom);
        m_sData.pInviteCodePanel = panel;
    }
}
