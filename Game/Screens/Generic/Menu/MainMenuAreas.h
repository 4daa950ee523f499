#pragma once

#include <memory>
#include <string>
#include <unordered_map>

class CMainMenuContext;
class CPlayerProfileV1;
class IScreenData;

// The areas the main menu leaves for, each found by the hit button's name in one table: which
// screen opens and with what data. Main thread only.
class CMainMenuAreas
{
public:
    explicit CMainMenuAreas(CMainMenuContext& context) : m_Context(context) {}

    // What opening an area came to.
    struct SOutcome
    {
        bool bKeepHitButton = false;  // the area waits for an advert and is asked for again
        bool bTutorialStarted = true; // false: a tutorial whose room is missing started nothing
    };
    // Opens the area of the name; a name of no area is logged and opens nothing.
    SOutcome Open(const std::string& hit);
    // Opens the sub-menu of the hit button in the main buttons' place.
    void OpenSubMenu();

    using Opener = SOutcome (CMainMenuAreas::*)(const std::string& hit, const std::string& screen);

private:
    struct SArea
    {
        Opener opener;
        std::string screen; // for the openers that open a named screen
    };
    static const std::unordered_map<std::string, SArea>& Table();
    CPlayerProfileV1* Profile() const;

    // The main buttons play the tutorial first, until it was played.
    SOutcome PlayTutorialFirst(const std::string& hit, const std::string& screen);
    SOutcome OpenTournamentsMenu(const std::string& hit, const std::string& screen);
    // The prompt to play the tutorial first, once; else the current tournament's page.
    SOutcome OpenTournament(const std::string& hit, const std::string& screen);
    // A player who never saw the card battle's help plays its tutorial first.
    SOutcome OpenCardBattle(const std::string& hit, const std::string& screen);
    // An advert offered before the battle, or one still playing, holds the mode until it ends.
    SOutcome OpenGameMode(const std::string& hit, const std::string& screen);
    SOutcome StartTutorial(const std::string& hit, const std::string& screen);
    SOutcome StartCardBattleTutorial(const std::string& hit, const std::string& screen);
    SOutcome OpenWithPendingData(const std::string& hit, const std::string& screen);
    SOutcome OpenWithoutData(const std::string& hit, const std::string& screen);
    SOutcome OpenReplays(const std::string& hit, const std::string& screen);
    SOutcome OpenStore(const std::string& hit, const std::string& screen);
    SOutcome OpenTowersShop(const std::string& hit, const std::string& screen);
    SOutcome OpenDecalShop(const std::string& hit, const std::string& screen);
    SOutcome OpenDeck(const std::string& hit, const std::string& screen);
    SOutcome OpenSelectPlay(const std::string& hit, const std::string& screen);

    // The matchmaking of the hit mode: its room list, or the room at once when it is the only free
    // one, or the custom club.
    void OpenMatchmaking();
    // Whether the profile saw the card battle's help (no profile: taken as seen).
    bool CardBattleHelpSeen() const;
    // The tournament page of the tournament service's current tournament, returning to the menu.
    std::unique_ptr<IScreenData> MakeTournamentScreenData() const;

    CMainMenuContext& m_Context;
};
