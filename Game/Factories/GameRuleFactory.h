#pragma once

#include <memory>
#include <string>

#include "Game/Factories/BaseFactory.h"
#include "Game/Factories/GameRulesInfo.h"

class CGameRules;
class CGameSystemPointers;

// The rules of game modes: the "Rules" object of the ".mode" files below the game-mode folder
// (or the server's replacement of a mode), each record layered on the one m_pBaseInfo points
// to. One factory serves one chain of modes: records are cached by name, not by base.
class CGameRuleFactory : public CBaseFactory<SGameRulesInfo, CGameRules>
{
public:
    static constexpr const char* kFolder = "Assets/JSON/GameModeDefinitions/";

    explicit CGameRuleFactory(std::shared_ptr<tFactoryData> data = nullptr);

    // "Default" for "Default/Default.mode": the text after the last slash without its ".mode".
    static std::string GetBareModeName(const std::string& path);
    // The server's replacement of a mode path from the rule-set list of the bag, or null; bare
    // receives the mode's bare name. Every factory of mode files reads a mode this way.
    static const JSONObject* FindServerMode(const CGameSystemPointers* pointers, const std::string& path,
                                            std::string& bare);

    // The record of a mode path: from the server's object for its bare name when the rule-set
    // list holds one (cached under the bare name), else from the file.
    SGameRulesInfo* GetInfo(std::string path) override;
    using CBaseFactory::GetInfo;
    // A record from a mode object, layered on m_pBaseInfo; errors are logged and the record
    // read so far is returned.
    SGameRulesInfo* Create(const JSONObject& object) override;
    // A new rules object of the record; null (logged) for none.
    CGameRules* Instantiate(SGameRulesInfo* info) override;

    SGameRulesInfo* m_pBaseInfo = nullptr; // points into the cache
    bool m_bCopyBaseInfo = true;

private:
    void ReadCollections(SGameRulesInfo& info);
};
