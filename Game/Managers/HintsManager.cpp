#include "Game/Managers/HintsManager.h"

#include <memory>

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Utilities/JSON/JSONWrapper.h"
#include "Framework/NewFramework/Utilities/JSON/JSON_PropertyReader.h"
#include "Game/Application/GameSystemPointers.h"

namespace
{
std::unique_ptr<CHintsManager>& HintsManagerInstance()
{
    static std::unique_ptr<CHintsManager> instance;
    return instance;
}

std::string HintsTextAt(const std::vector<std::string>& list, unsigned int id)
{
    return id < list.size() ? list[id] : std::string();
}
} // namespace

CHintsManager* CHintsManager::Instance()
{
    std::unique_ptr<CHintsManager>& instance = HintsManagerInstance();
    if (!instance)
        instance.reset(new CHintsManager());
    return instance.get();
}

void CHintsManager::DestroyInstance()
{
    HintsManagerInstance().reset();
}

void CHintsManager::BuildCache()
{
    // The file, through the bag's file access.
    CJSONWrapper json(m_pGameSystemPointers != nullptr ? m_pGameSystemPointers->m_pFileIO : nullptr);
    const JSONObject file = json.ReadObject("Assets/JSON/hints.json", false);
    JSON_PropertyReader reader;
    reader.m_pObject = &file;

    // A rebuild replaces what an earlier build read; it never lists a tip twice.
    m_Hints.clear();
    m_TipTexts.clear();
    m_TipTitles.clear();
    m_TipSprites.clear();

    // Hints: [round, text]; a round given twice keeps the later text.
    JSONArray hints;
    reader.Read(hints, "Hints");
    JSON_PropertyReader element;
    for (const JSONValue& hint : hints)
    {
        if (!hint.is_array())
            throw JSON_PropertyException("Hints", "Array element is not an array");
        element.m_pArray = &hint.get_ref<const JSONArray&>();
        int round = 0;
        std::string text;
        element.Read(round, 0);
        element.Read(text, 1);
        m_Hints[static_cast<uint32_t>(round)] = text;
    }

    // Tips: [sprite, text, title], numbered from 0.
    JSONArray tips;
    reader.Read(tips, "Tips");
    for (const JSONValue& tip : tips)
    {
        if (!tip.is_array())
            throw JSON_PropertyException("Tips", "Array element is not an array");
        element.m_pArray = &tip.get_ref<const JSONArray&>();
        std::string sprite;
        std::string text;
        std::string title;
        element.Read(sprite, 0);
        element.Read(text, 1);
        element.Read(title, 2);
        m_TipSprites.push_back(sprite);
        m_TipTexts.push_back(text);
        m_TipTitles.push_back(title);
    }
}

std::string CHintsManager::GetHintForRound(unsigned int round) const
{
    const auto found = m_Hints.find(round);
    return found == m_Hints.end() ? std::string() : found->second;
}

std::string CHintsManager::GetTipForID(unsigned int id) const
{
    return HintsTextAt(m_TipTexts, id);
}

std::string CHintsManager::GetTipTitleForID(unsigned int id) const
{
    return HintsTextAt(m_TipTitles, id);
}

std::string CHintsManager::GetTipSpriteForID(unsigned int id) const
{
    return HintsTextAt(m_TipSprites, id);
}
