#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Game/Factories/BaseDataList.h"
#include "Game/Utilities/FlagStringConvertor.h"

class CGameSystemPointers;

// One line of rule text on a room card, in the lobby or in the match, with its icon.
struct SRoomUIInfo
{
    std::string Icon;
    std::string Text;
    float Scale = 0.9f;
    float offsetX = 0.0f;
    float offsetY = 0.0f;
    uint32_t ignore_modes = 0; // one bit per game mode of the list's game-mode table
    std::string ignore_rule;
    std::string explicit_rule;
};

// A rule set: the bare game-mode names a room plays with, its checksum and its texts.
struct SRuleSetInfo
{
    std::string name;
    std::string version = "1.0";
    std::vector<std::string> RuleNames;
    uint32_t Checksum = 0;
    std::vector<SRoomUIInfo> CardTextInfo;
    std::vector<SRoomUIInfo> RestrictedTowersInfo;
    std::vector<SRoomUIInfo> InGameRuleInfo;
    std::string DisplayName;
    std::string DisplayNameFront;
    std::string DisplayInfo;
    std::string DisplayIcon;
    std::string LobbyName;

    // "name_version", the key the rules popup remembers.
    std::string GetNameAndVersionStr() const;
    // The frame of "rule_icons" that stands for the set: its display icon, else "rulesIcon_" and
    // its first rule's name; empty when it has neither.
    std::string GetIconName() const;
};

// The rule sets, from the server settings' "ruleSets" and the asset folder of rule sets, with
// the server's replacements of game-mode objects ("gameRules") cached by bare mode name for the
// rules and setup factories. Main thread.
class CRuleSetDataList : public CBaseDataList<SRuleSetInfo>
{
public:
    static constexpr const char* kFolder = "Assets/JSON/GameModeDefinitions/RuleSets/";

    // What ApplyServerSettings changed.
    struct SUpdateResult
    {
        bool gameRulesChanged = false;
        bool ruleSetsChanged = false;
    };

    CRuleSetDataList();
    ~CRuleSetDataList() override;

    // The server settings object ("settings") that "gameRules" is read from; null until the
    // settings have been downloaded. Not owned.
    void SetServerSettings(const JSONObject* settings) { m_pServerSettings = settings; }
    // Takes the server settings' "gameRules" and "ruleSets" and the asset folder, as the
    // application does every time it applies the server settings.
    SUpdateResult ApplyServerSettings(const JSONObject& settings, CGameSystemPointers* pointers);

    using CBaseDataList::GetInfo;
    // The rule set of that name, else (logged) the rule set "Default", else null.
    SRuleSetInfo* GetInfo(const std::string& name);
    SRuleSetInfo* GetDefaultRules();
    // The rule set with the fewest rules that holds every name of the set (the earlier on a tie).
    SRuleSetInfo* GetRulesetFromCombo(const std::set<std::string>& ruleNames);

    // Whether the server's "gameRules" array differs from the one last seen; records it.
    bool CheckForRulesUpdate();
    // The checksum of the server's object for the bare mode name, cached for the factories; 0
    // when the server has none.
    uint32_t LoadRules(const std::string& modeName);
    // The server's object cached for the bare mode name, or null.
    const JSONObject* GetServerRules(const std::string& modeName) const;

    void ClearCache() override;

    const CFlagStringConvertor& GetGameModeNames() const { return m_GameModeNames; }

protected:
    SRuleSetInfo* Create(const JSONObject& object, unsigned int index) override;

private:
    // The "gameRules" array of the server settings, or null.
    const JSONArray* FindServerGameRules() const;
    void ReadUIList(const JSONObject& ui, const std::string& key, bool cardEntry, std::vector<SRoomUIInfo>& out);

    std::map<std::string, JSONObject> m_ServerRules;
    std::string m_ServerRulesDigest;
    CFlagStringConvertor m_GameModeNames;
    const JSONObject* m_pServerSettings = nullptr;
};
