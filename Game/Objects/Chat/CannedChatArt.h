#pragma once
#include <string>

class CCompoundSprite;
class CGameSystemPointers;
struct SCompoundSprite;

// The canned chat's pictures as the panel and the bubbles share them: its layouts (bubbles,
// faces, the pack switcher) and the room a bubble leaves its phrase.
class CCannedChatArt
{
public:
    // The layout `file` + ".json" of the chat's folder; null (logged) when it cannot be read.
    static SCompoundSprite* Layout(CGameSystemPointers* pointers, const std::string& file);
    // The layout as a node, parts all drawn; null when there is no such layout.
    static CCompoundSprite* MakeLayout(CGameSystemPointers* pointers, const std::string& file, float x, float y);
    // The room a bubble leaves its phrase, in the bubble's own frame.
    static constexpr float kPhraseRoom = 140.0f;
};
