#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Framework/NewFramework/BaseApplication/ScreenData.h"
#include "Game/Objects/Powers/PowerSession.h"
#include "Game/Objects/Game/GameScreenPacket.h"
#include "Game/Screens/Generic/Menu/PlayerStats/PlayerStatsScreenData.h"

class IButtonDelegate;

// The records the lobby opens its popups with, in the least form the lobby needs of the screens
// that own them (reports, clubs, invitations, sharing, bonus experience and the
// one-use tower shop); those screens grow them.

// "ReportPlayerScreen": report the opponent of the match. The opener keeps the record.
struct SReportPlayerScreenData : public IScreenData
{
    IButtonDelegate* delegate = nullptr; // told the answer after the popup acted; may be null
    SPlayerPacket opponent;              // the reported player
    std::string matchID;
    bool inGame = false; // opened over the match's end screen: the in-game look
    bool localPlayerWon = false;
};

// "ClubJoinPopup": the club-room offer.
struct SClubJoinPopupData : public IScreenData
{
    IButtonDelegate* delegate = nullptr;
    int32_t first = 0;
    int32_t second = 0;
    std::string headline; // empty: the popup's own
};

// "PrivateGameInviteScreen": invite friends to the private match.
struct SPrivateGameInviteScreenData : public IScreenData
{
    SMatchData matchData;
};

// "NewCardPopup": a battle card the player has just unlocked, by its name in the card list.
struct SNewCardPopupData : public IScreenData
{
    std::string cardName;
};

// "BuyOneUseTowerPopup": one tower bought for one match.
struct SBuyOneUseTowerPopupData : public IScreenData
{
    uint64_t towerType = 0;
};
