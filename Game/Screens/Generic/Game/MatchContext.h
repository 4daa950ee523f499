#pragma once

#include <cstdint>

#include "Game/Objects/Game/GameScreenPacket.h"
#include "Game/Objects/Game/MatchSides.h"

class CApp;
class CBaseScreen;
class CDisconnectHelper;
class CEventManager;
class CGame;
class CGameController;
class CGameProfile;
class CGameRules;
class CGameScreen;
class CGameSystemPointers;
class CLegacyNetworkQueue;
class CMatchBoosts;
class CMatchCards;
class CMatchClock;
class CMatchEnding;
class CMatchExit;
class CMatchHud;
class CMatchNetwork;
class CMatchOutcome;
class CMatchPopups;
class CMatchPurse;
class CMatchRewards;
class CMatchRounds;
class CMatchSideSet;
class CMatchSpectating;
class CMatchStartReport;
class CMatchStatistics;
class CMatchSuddenDeath;
enum eREACH_Availability : int;

// The parts of one match, each owned by the match's screen; every part reaches its siblings here.
struct SMatchParts
{
    CMatchSideSet* sides = nullptr;
    CMatchSuddenDeath* suddenDeath = nullptr;
    CMatchSpectating* spectating = nullptr;
    CMatchStatistics* statistics = nullptr;
    CMatchOutcome* outcome = nullptr;
    CMatchPurse* purse = nullptr;
    CMatchRewards* rewards = nullptr;
    CMatchBoosts* boosts = nullptr;
    CMatchExit* exit = nullptr;
    CMatchNetwork* network = nullptr;
    CMatchRounds* rounds = nullptr;
    CMatchCards* cards = nullptr;
    CMatchPopups* popups = nullptr;
    CMatchClock* clock = nullptr;
    CMatchEnding* ending = nullptr;
    CMatchStartReport* startReport = nullptr;
    CMatchHud* hud = nullptr;
};

// What the parts of a match share: its packet, the screen's pointer bag, the local side, the
// match's identity and the sibling parts. The screen owns it (and the parts); each part holds it
// by reference and reads and changes the match only through it. The screen itself is reached here
// only as a screen: its children, its observers and its overridable hooks.
class CMatchContext
{
public:
    // Keeps both (neither owned); the parts are linked once the screen has built them.
    CMatchContext(CGameScreen& owner, CGameSystemPointers* bag);
    ~CMatchContext();
    CMatchContext(const CMatchContext&) = delete;
    CMatchContext& operator=(const CMatchContext&) = delete;

    // --- The sides ---
    bool IsSpectating() const { return localSide == IMatchSides::kNoLocalSide; }
    // Null for an index that is not a side of this match.
    CGame* GetSideGame(int side) const;
    CGameSystemPointers* GetSidePointers(int side) const;
    CGameController* GetController(int side) const;
    // The match's rules: the screen's own bag's, side 0's when spectating.
    CGameRules* GetGameRules() const;
    // The local side's profile (side 0's when spectating); null before the sides are built.
    CGameProfile* GetLocalProfile() const;
    double GetLocalGameTime() const;

    // --- The screen's bag ---
    CEventManager* GetScreenEvents() const;
    CLegacyNetworkQueue* GetNetworkQueue() const;
    CDisconnectHelper* GetDisconnectHelper() const;
    CApp* GetApp() const;
    // The network's availability, which the tournament's reports carry.
    eREACH_Availability GetReachability() const;
    // The topmost screen above the match's.
    CBaseScreen* GetScreenRoot() const;

    CGameScreen& screen;
    // The screen's own bag; null for a screen built without one.
    CGameSystemPointers* const pointers;
    SGameScreenPacket packet;
    int localSide = IMatchSides::kNoLocalSide;
    bool ghostMatch = false;
    uint32_t challengeTargetRound = 0;
    uint64_t gameId = 0;
    // Whether the screen listens on the sides' events.
    bool observing = false;
    SMatchParts parts;
};
