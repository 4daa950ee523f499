#include "Game/Factories/RuleSetDataList.h"

#include <exception>

#include "Framework/NewFramework/Utilities/Checksums.h"
#include "Framework/NewFramework/Utilities/Crypt/Digest.h"
#include "Framework/NewFramework/Utilities/JSON/JSONCanonicalWriter.h"
#include "Framework/NewFramework/Utilities/JSON/JSON_PropertyReader.h"
#include "Game/Factories/BaseDataListImpl.h"

template class CBaseDataList<SRuleSetInfo>;

namespace
{
const std::string kRuleSetGameModeNames[] = {"Assault", "Defense", "Arena", "CardBattle", "Training", "Sandbox"};

uint32_t RuleSetChecksumOf(const JSONValue& value)
{
    const std::string text = CJSONCanonicalWriter::Write(value);
    return GetCRCFromDataUint32(text.data(), text.size());
}
} // namespace

CRuleSetDataList::~CRuleSetDataList() = default;

std::string SRuleSetInfo::GetNameAndVersionStr() const
{
    return StringHelper::Format("%s_%s", name.c_str(), version.c_str());
}

std::string SRuleSetInfo::GetIconName() const
{
    if (!DisplayIcon.empty() || RuleNames.empty())
        return DisplayIcon;
    return "rulesIcon_" + RuleNames.front();
}

CRuleSetDataList::CRuleSetDataList()
{
    m_ListName = "ruleSets";
    m_KeyLabel = "name";
    m_GameModeNames.LoadCategory(0, kRuleSetGameModeNames, std::size(kRuleSetGameModeNames),
                                 CFlagStringConvertor::eIndexingMode_Flag);
}

CRuleSetDataList::SUpdateResult CRuleSetDataList::ApplyServerSettings(const JSONObject& settings,
                                                                      CGameSystemPointers* pointers)
{
    SUpdateResult result;
    m_pServerSettings = &settings;

    // A changed "gameRules" array drops every cached object and forces the rebuild.
    bool force = false;
    if (CheckForRulesUpdate())
    {
        result.gameRulesChanged = true;
        ClearCache();
        force = true;
    }

    // The server's rule sets first, then the asset files not yet listed.
    const auto found = settings.find(m_ListName);
    if (found != settings.end() && found->second.is_array())
        result.ruleSetsChanged =
            RebuildCacheIncludingFolderData(found->second.get<JSONArray>(), kFolder, pointers, force);
    // Without them, only the folder, once.
    else if (GetCount() == 0)
        result.ruleSetsChanged = BuildFromFolderData(kFolder, pointers);
    return result;
}

SRuleSetInfo* CRuleSetDataList::GetInfo(const std::string& name)
{
    if (SRuleSetInfo* info = GetInfo(name, true))
        return info;
    LOG_ERROR("Couldnt find the room info for %s... so having to use default!!!", name.c_str());
    return GetInfo(std::string("Default"), false);
}

SRuleSetInfo* CRuleSetDataList::GetDefaultRules()
{
    SRuleSetInfo* info = GetInfo(std::string("Default"));
    if (info == nullptr)
        LOG_ERROR("Gonna really have a problem here, as the default ruleSet does not exist!");
    return info;
}

SRuleSetInfo* CRuleSetDataList::GetRulesetFromCombo(const std::set<std::string>& ruleNames)
{
    SRuleSetInfo* best = nullptr;
    for (const std::unique_ptr<SRuleSetInfo>& info : m_InfoList)
    {
        bool holdsAll = true;
        for (const std::string& rule : ruleNames)
        {
            if (std::find(info->RuleNames.begin(), info->RuleNames.end(), rule) == info->RuleNames.end())
            {
                holdsAll = false;
                break;
            }
        }
        if (holdsAll && (best == nullptr || info->RuleNames.size() < best->RuleNames.size()))
            best = info.get();
    }
    return best;
}

const JSONArray* CRuleSetDataList::FindServerGameRules() const
{
    if (m_pServerSettings == nullptr)
        return nullptr;
    const auto found = m_pServerSettings->find("gameRules");
    if (found == m_pServerSettings->end() || !found->second.is_array())
        return nullptr;
    return &found->second.get_ref<const JSONArray&>();
}

bool CRuleSetDataList::CheckForRulesUpdate()
{
    try
    {
        const JSONArray* gameRules = FindServerGameRules();
        if (gameRules == nullptr)
            return false;
        const std::string digest = BaseDataListDetail::DigestOfArray(*gameRules);
        if (digest == m_ServerRulesDigest)
            return false;
        m_ServerRulesDigest = digest;
        return true;
    }
    catch (const std::exception& error)
    {
        LOG_ERROR("%s", error.what());
        return false;
    }
}

uint32_t CRuleSetDataList::LoadRules(const std::string& modeName)
{
    try
    {
        // Already taken.
        const auto cached = m_ServerRules.find(modeName);
        if (cached != m_ServerRules.end())
            return RuleSetChecksumOf(JSONValue(cached->second));

        // The server's array, whose digest is taken if none is held.
        const JSONArray* gameRules = FindServerGameRules();
        if (gameRules == nullptr)
            return 0;
        if (m_ServerRulesDigest.empty())
            m_ServerRulesDigest = BaseDataListDetail::DigestOfArray(*gameRules);

        // The first element of that name that has its object.
        for (const JSONValue& element : *gameRules)
        {
            if (!element.is_object())
                continue;
            const JSONObject& entry = element.get_ref<const JSONObject&>();
            if (BaseDataListDetail::KeyOf(entry, "name") != modeName)
                continue;
            const auto rules = entry.find("rules");
            if (rules == entry.end() || !rules->second.is_object())
                continue;
            m_ServerRules[modeName] = rules->second.get<JSONObject>();
            return RuleSetChecksumOf(rules->second);
        }
    }
    catch (const std::exception& error)
    {
        LOG_ERROR("%s", error.what());
    }
    // None.
    return 0;
}

const JSONObject* CRuleSetDataList::GetServerRules(const std::string& modeName) const
{
    const auto found = m_ServerRules.find(modeName);
    return found == m_ServerRules.end() ? nullptr : &found->second;
}

void CRuleSetDataList::ClearCache()
{
    CBaseDataList::ClearCache();
    m_ServerRules.clear();
    m_ServerRulesDigest.clear();
}

void CRuleSetDataList::ReadUIList(const JSONObject& ui, const std::string& key, bool cardEntry,
                                  std::vector<SRoomUIInfo>& out)
{
    const auto found = ui.find(key);
    if (found == ui.end() || !found->second.is_array())
        return;
    for (const JSONValue& element : found->second.get_ref<const JSONArray&>())
    {
        if (!element.is_object())
            throw JSON_PropertyException(key, "Array element is not an object");
        JSON_PropertyReader reader;
        reader.m_pObject = &element.get_ref<const JSONObject&>();
        SRoomUIInfo line;
        reader.ReadIfExists(line.Icon, "Icon");
        reader.ReadIfExists(line.Text, "Text");
        reader.ReadIfExists(line.offsetX, "offsetX");
        reader.ReadIfExists(line.offsetY, "offsetY");
        reader.ReadIfExists(line.ignore_modes, "ignore_modes", m_GameModeNames, 0);
        if (key != "RestrictedTowersInfo")
            reader.ReadIfExists(line.Scale, "Scale");
        if (cardEntry)
        {
            reader.ReadIfExists(line.ignore_rule, "ignore_rule");
            reader.ReadIfExists(line.explicit_rule, "explicit_rule");
        }
        out.push_back(std::move(line));
    }
}

SRuleSetInfo* CRuleSetDataList::Create(const JSONObject& object, unsigned int /*index*/)
{
    auto* info = new SRuleSetInfo();
    try
    {
        // The checksum of the entry's own canonical text.
        info->Checksum = RuleSetChecksumOf(JSONValue(object));

        // Name and version.
        JSON_PropertyReader reader;
        reader.m_pObject = &object;
        reader.Read(info->name, "name");
        reader.ReadIfExists(info->version, "version");

        // The game modes, each adding its server object's checksum.
        std::vector<std::string> rules;
        if (reader.ReadIfExists(rules, "rules"))
        {
            for (const std::string& rule : rules)
            {
                info->RuleNames.push_back(rule);
                info->Checksum += LoadRules(rule);
            }
        }

        // The texts.
        const auto ui = object.find("UI");
        if (ui == object.end() || !ui->second.is_object())
            return info;
        const JSONObject& uiObject = ui->second.get_ref<const JSONObject&>();
        reader.m_pObject = &uiObject;
        reader.ReadIfExists(info->DisplayName, "DisplayName");
        info->DisplayNameFront = info->DisplayName;
        reader.ReadIfExists(info->DisplayNameFront, "DisplayNameFront");
        reader.ReadIfExists(info->DisplayInfo, "DisplayInfo");
        reader.ReadIfExists(info->DisplayIcon, "DisplayIcon");
        info->LobbyName = info->DisplayName;
        reader.ReadIfExists(info->LobbyName, "LobbyName");

        // The three lists; the latter two default to copies of the card list.
        ReadUIList(uiObject, "CardTextInfo", true, info->CardTextInfo);
        info->InGameRuleInfo = info->CardTextInfo;
        info->RestrictedTowersInfo = info->CardTextInfo;
        if (uiObject.count("InGameRuleInfo") != 0)
        {
            info->InGameRuleInfo.clear();
            ReadUIList(uiObject, "InGameRuleInfo", false, info->InGameRuleInfo);
        }
        if (uiObject.count("RestrictedTowersInfo") != 0)
        {
            info->RestrictedTowersInfo.clear();
            ReadUIList(uiObject, "RestrictedTowersInfo", false, info->RestrictedTowersInfo);
        }
    }
    catch (const JSON_PropertyException& error)
    {
        LOG_ERROR("EXCEPTION IN CRuleSetDataList::Create : %s", error.what());
    }
    return info;
}
