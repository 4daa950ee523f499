#pragma once

// Process-wide engine switches that the game sets during start-up.
class LegacyFeatures
{
public:
    LegacyFeatures() = delete;

    // The older thread-per-connection real-time transport instead of the connection manager.
    static inline bool bUseLegacyNetworking = false;
    // The match network queue over the connection manager.
    static inline bool bUseTransitionalNetQueue = false;
    // The game's relay connect asks for RAVoduz V2 instead of TARN.
    static inline bool bUseRAVoduzProtocol = false;
    // Picks the matchmaking version; nothing changes it from 0.
    static inline int eLegacyNetGame = 0;
    // Analytics keys also lose their underscores; nothing sets it.
    static inline bool ReplaceAnalyticKeyUnderscore = false;
    // The window asks for a high-resolution surface on high-density displays.
    static inline bool bSupportsDesktopRetinaDisplay = true;
    // A sprite missing from its sheet is looked for in the sheets that share the sheet name's
    // first word (up to "_").
    static inline bool bUseSpriteInfoFallback = false;
    // Layout timelines that share an id, or a missing one, are logged.
    static inline bool bAssertOnAnimationDupTimeline = false;
    // Text blocks are centred on a whole-point offset, as older layouts expect.
    static inline bool bUseLegacyTextObject = false;
    // The back key walks the screen tree like the input pass instead of each screen passing it
    // to its children; the game leaves it off.
    static inline bool bUseNewerBackButtonbehaviour = false;
    // A screen counts as blocking when any screen among its active children, at any depth, blocks.
    static inline bool bScreenRecursiveBlockingCheck = true;

    // Set once the game has decided the switches; guarded writes then change nothing.
    static inline bool bLocked = false;

    // Writes the switch unless the switches are locked, which raises the non-fatal assertion
    // "Tried to change locked legacy features" instead. Whether the switch was written.
    static bool SetGuarded(bool& feature, bool value);

    // Puts every switch back to its start value; tests call it.
    static void ResetForTests()
    {
        bUseLegacyNetworking = false;
        bUseTransitionalNetQueue = false;
        bUseRAVoduzProtocol = false;
        eLegacyNetGame = 0;
        ReplaceAnalyticKeyUnderscore = false;
        bSupportsDesktopRetinaDisplay = true;
        bUseSpriteInfoFallback = false;
        bAssertOnAnimationDupTimeline = false;
        bUseLegacyTextObject = false;
        bUseNewerBackButtonbehaviour = false;
        bScreenRecursiveBlockingCheck = true;
        bLocked = false;
    }
};
