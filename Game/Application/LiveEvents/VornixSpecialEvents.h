#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Framework/NewFramework/ZelkHelpers/SpecialEvents.h"
#include "Game/Factories/BattleCardDataList.h"

// The game's live events: the list, with a factory that builds the game's event kinds from their
// type names. Each kind reads its own keys from the event's metadata when it is built; a key of
// the wrong JSON type throws the reader's exception and the list skips the event. Constructing it
// makes it the live-events list.
class CVornixSpecialEvents : public CSpecialEvents
{
public:
    // --- Type names ---
    static constexpr char MULT_MEDALLIONS[] = "keshb_multiplierMedallions";
    static constexpr char MULT_ENERGY[] = "keshb_multiplierEnergy";
    static constexpr char MULT_AD_REWARDS[] = "keshb_multiplierAdRewards";
    static constexpr char MULT_OPEN_TOKENS[] = "keshb_multiplierOpenTokens";
    static constexpr char LIMITED_TIME_ROOM[] = "keshb_limitedTimeArena";
    static constexpr char INFO[] = "keshb_info";
    static constexpr char EVENT_PANEL[] = "keshb_genericEventPanel";
    static constexpr char LIMITED_TIME_STOREITEM[] = "keshb_limitedStoreItem";
    static constexpr char STOREITEM_IAP_SALE[] = "keshb_storeItemIAPSale";
    static constexpr char LEADERBOARD_OUTAGE[] = "keshb_leaderboardOutage";
    static constexpr char IAP_SALE[] = "keshb_IAPSale";
    static constexpr char BATTLE_CARD_SPOTLIGHT[] = "keshb_battleCardSpotlight";
    static constexpr char WELCOME[] = "keshb_welcome";
    static constexpr char LADDER_SEASON[] = "keshb_ladderSeason";
    static constexpr char KESHB_BR_SEASON[] = "keshb_brseason";
    static constexpr char KESHB_BR_RAZEVICHALLENGE[] = "keshb_razevichallenge";
    // A plain event; the main menu reads "noOfMedallions", "titleStr" and "messageStr" from its
    // metadata.
    static constexpr char GIFT_MEDALLIONS[] = "keshb_giftMedallions";
    // The mode word of a spotlight requirement that keeps the card's own unlock.
    static constexpr char BATTLE_CARD_SPOTLIGHT_UNLOCK_OVERRIDE_DISABLE[] = "DefaultUnlock";

    // --- Kinds ---
    // What every kind reads.
    class VornixSpecialEvent : public SpecialEvent
    {
    public:
        std::string EventAction;     // the action the event popups offer
        std::string EventActionInfo; // the action's argument
        bool ShowEventDuration = true;
        std::string RequiredProductID;   // shown only to owners of this product, when set
        std::string RestrictedProductID; // hidden from owners of this product, when set
    };

    class WelcomeEvent : public VornixSpecialEvent
    {
    public:
        std::string messageStr;
        std::string imageURL;
        int32_t yPos = 0;
    };

    class InfoEvent : public VornixSpecialEvent
    {
    public:
        std::string messageStr;
        std::string titleStr;
        std::string imageFileName;
        std::string imagePath;
        std::string backgroundName;
        std::string backgroundPath;
        std::vector<std::string> texturesToLoad;
        int32_t rankRequired = 0;
        float imageOffsetX = 0.0f;
        float imageOffsetY = 0.0f;
        float imageScaleX = 1.0f; // "imageScale" sets both
        float imageScaleY = 1.0f;
        float textOffsetX = 0.0f;
        float textOffsetY = 0.0f;
    };

    // Energy, medallion and advert-reward multipliers.
    class MultiplierEvent : public VornixSpecialEvent
    {
    public:
        std::vector<std::string> specificProductIDs; // empty (or "none") for every product
        std::string titleStr;
        uint32_t multiplier = 1;
        bool showPopup = false;
    };

    class TokenMultiplierEvent : public VornixSpecialEvent
    {
    public:
        std::vector<std::string> rooms; // the room names set true in "rooms", in key order
        std::string titleStr;
        uint32_t multiplier = 1;
        bool showPopup = false;
    };

    class LimitedTimeRoomEvent : public VornixSpecialEvent
    {
    public:
        std::string roomID;
        std::string ruleSetID;
        std::string subtitleOverride;
        std::set<std::string> restrictedTowers;
        std::set<std::string> razeviTeam; // at most three
        std::set<std::string> specificMaps;
        std::vector<std::string> forcedPowers; // empty or exactly three, padded with "BLANK"
        std::set<std::string> roomTypes;
        std::vector<std::string> additionalRules;
        bool showPopup = false;
        bool overrideCosts = false;
        uint32_t payInOverride = 0; // read only when overrideCosts
        uint32_t payOutOverride = 0;
        bool showTimeBanner = true;
        bool hideRoom = false;
    };

    class EventPanelEvent : public VornixSpecialEvent
    {
    };

    // A premium item sold for a limited time.
    class LimitedTimeStoreItemEvent : public VornixSpecialEvent
    {
    public:
        std::string storeID; // the premium item
    };

    // A premium item on sale.
    class StoreItemIAPSaleEvent : public VornixSpecialEvent
    {
    public:
        std::string storeID; // the premium item
    };

    class LeaderboardOutageEvent : public VornixSpecialEvent
    {
    public:
        // Display formats with one %s for the time left.
        std::string buttonDisplayString = "Resumes in %s";
        std::string screenDisplayString = "Leaderboard resumes in %s";
    };

    class IAPSaleEvent : public VornixSpecialEvent
    {
    public:
        std::set<std::string> productIDs;
        std::string focusID; // the product to put first
    };

    class BattleCardSpotlightEvent : public VornixSpecialEvent
    {
    public:
        // Writes the override into a card's requirement: the counts only where the override's
        // are above 0, the mode and its word always. Nothing without an override.
        void CopyDataIntoUnlockReq(SBattleCardInfo::WinUnlockRequirements& requirements) const;

        std::string cardID;
        bool hasUnlockOverride = false;
        SBattleCardInfo::WinUnlockRequirements unlockOverride;
    };

    class LadderSeasonEvent : public VornixSpecialEvent
    {
    public:
        std::string SeasonName;
        std::string SeasonId;
        std::string Banding; // the "Banding" array as compact JSON text, or empty
    };

    class BRSeasonEvent : public VornixSpecialEvent
    {
    };

    class BRRazeviChallenge : public VornixSpecialEvent
    {
    public:
        std::string gameId;
        int32_t reward = 1000;
        int32_t profInitialLives = 1000; // the challenge opponent's starting lives
        int32_t playerInitialLives = 150;
        int32_t difficulty = 2; // 0 "Easy", 1 "Expert", 2 anything else
        bool powerGlobalCooldown = true;
        bool playerCanStartRoundEarly = false;
    };

    CVornixSpecialEvents() = default;
    ~CVornixSpecialEvents() override;

    // Builds the kind that the type names, else a plain event.
    std::unique_ptr<SpecialEvent> CreateEventForType(const std::string& type, const JSONObject& object) override;

    // Refills the spotlight cache from the list's spotlight events that started before the
    // current server time. The cache points into the list: call it after every load.
    static void UpdateCachedSpotlightEvents();

    // The spotlight events that started before the last refresh, by start.
    static std::vector<BattleCardSpotlightEvent*> gCardSpotLightEvents;

private:
    template <typename Kind> static std::unique_ptr<SpecialEvent> BuildKind(const JSONObject& object);
};
