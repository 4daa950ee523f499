#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class CGameSystemPointers;

// The hints by round and the numbered tips of "Assets/JSON/hints.json", read once at start-up.
// A tip's number is also its bit in the profile's record of tips seen. Main thread.
class CHintsManager
{
public:
    static CHintsManager* Instance();
    // Drops the singleton, for tests.
    static void DestroyInstance();

    // Must come before BuildCache, which reads through the bag's file access.
    void SetGamePointers(CGameSystemPointers* pointers) { m_pGameSystemPointers = pointers; }
    // Reads the file. A malformed file throws the reader's JSON_PropertyException, with the tables
    // holding what was read before it.
    void BuildCache();

    // The hint of exactly that round, else empty.
    std::string GetHintForRound(unsigned int round) const;
    // The tip's text, title or sprite; empty past the last tip.
    std::string GetTipForID(unsigned int id) const;
    std::string GetTipTitleForID(unsigned int id) const;
    std::string GetTipSpriteForID(unsigned int id) const;
    size_t GetTipCount() const { return m_TipTexts.size(); }

private:
    CHintsManager() = default;

    CGameSystemPointers* m_pGameSystemPointers = nullptr;
    std::map<uint32_t, std::string> m_Hints;
    std::vector<std::string> m_TipTexts;
    std::vector<std::string> m_TipTitles;
    std::vector<std::string> m_TipSprites;
};
