#include "Framework/NewFramework/Loc/Loc.h"

#include <algorithm>
#include <climits>
#include <ctime>
#include <exception>
#include <sstream>
#include <utility>

#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/IO/BaseFileIO.h"
#include "Framework/NewFramework/Loc/LocFormat.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"
#include "Framework/NewFramework/Utilities/XML/XmlHelper.h"

namespace
{
const char* const kLocFolder = "Assets/Loc/";
const char* const kFallbackCode = "en";
// Keys are a four-character prefix and a name; shorter keys are never found by key.
constexpr size_t kMinimumKeyLength = 5;

// Reads a whole file through the asset policy; false when it cannot be opened or read.
bool ReadAsset(CBaseFileIO* fileIO, const std::string& path, std::string& text, bool& opened)
{
    opened = false;
    if (!fileIO)
        return false;
    std::unique_ptr<IFile> file(fileIO->OpenFile(path, fileIO->m_assetPolicy, eFileOpenMode_Read));
    if (!file)
        return false;
    opened = true;
    return file->ReadStringWithResult(text).Succeeded();
}

std::string ElementText(const tinyxml2::XMLElement& element)
{
    const char* text = element.GetText();
    return text ? text : "";
}

// Four decimal integers separated by white space: red, green, blue and alpha, low 8 bits each.
CRGBA ParseColour(const std::string& text)
{
    std::istringstream stream(text);
    long long channels[4] = {};
    for (long long& channel : channels)
    {
        if (!(stream >> channel))
            throw XmlHelper::CXmlException("Invalid colour value \"" + text + "\" for attribute 'out_colour'");
    }
    return CRGBA(static_cast<unsigned char>(channels[0] & 0xFF), static_cast<unsigned char>(channels[1] & 0xFF),
                 static_cast<unsigned char>(channels[2] & 0xFF), static_cast<unsigned char>(channels[3] & 0xFF));
}

// The child of FontDefinitions for the device scale, else the next lower one, else FontDefinitions.
const tinyxml2::XMLElement& ChooseFontElement(const tinyxml2::XMLElement& definitions)
{
    int scale =
        std::clamp<int>(CGlobalVariables::Instance()->deviceScale, 0, static_cast<int>(sDeviceScale.size()) - 1);
    for (int index = scale; index >= 0; --index)
    {
        if (const tinyxml2::XMLElement* child = definitions.FirstChildElement(sDeviceScale[index]))
            return *child;
    }
    return definitions;
}

SLocalisedFontInfo ReadFont(const tinyxml2::XMLElement& font, bool reverseLineSplit)
{
    const char* file = font.GetText();
    if (!file)
        throw XmlHelper::CXmlException("Element 'font' has no definition file");
    std::string name = XmlHelper::GetString(font, "id", "");
    float scale = XmlHelper::GetFloat(font, "scale", 1.0f);
    bool gray = XmlHelper::GetBool(font, "gray", false);
    bool outline = XmlHelper::GetBool(font, "outline", false);
    CRGBA colour(0, 0, 0, 255);
    float thickness = 0.04f;
    if (outline)
    {
        if (XmlHelper::HasAttribute(font, "out_colour"))
            colour = ParseColour(XmlHelper::GetString(font, "out_colour"));
        thickness = XmlHelper::GetFloat(font, "out_thickness", 0.04f);
    }
    return SLocalisedFontInfo(name, file, scale, gray, reverseLineSplit, outline, colour, thickness);
}

// Runs of characters other than the blank.
uint32_t CountWords(const std::string& text)
{
    uint32_t words = 0;
    bool inWord = false;
    for (char c : text)
    {
        if (c == ' ')
        {
            inWord = false;
        }
        else if (!inWord)
        {
            inWord = true;
            ++words;
        }
    }
    return words;
}
} // namespace

SLocalisedFontInfo::SLocalisedFontInfo(std::string name, std::string file, float scale, bool gray,
                                       bool reverseLineSplit, bool outline, CRGBA outlineColour, float outlineThickness)
    : fontName(std::move(name)), file(std::move(file)), scale(scale), gray(gray), reverseLineSplit(reverseLineSplit),
      outline(outline), outlineColour(outlineColour), outlineThickness(outlineThickness)
{
}

CLoc::CLoc(CBaseFileIO* fileIO) : m_pFileIO(fileIO)
{
    AddLanguages(kLocFolder);
    LoadLanguage(kFallbackCode, true);
    SetLanguage(kFallbackCode, true);
    m_pFallbackLanguage = GetLanguage(kFallbackCode, true);
    UpdateStats(m_pCurrentLanguage);
}

CLoc::~CLoc() = default;

// Languages.

bool CLoc::AddLanguages(const std::string& folder)
{
    const std::string listPath = folder + "Languages.xml";
    std::string text;
    bool opened = false;
    if (!ReadAsset(m_pFileIO, listPath, text, opened))
    {
        if (!opened)
            LOG_ERROR("Could not find languages file at path '%s'.", folder.c_str());
        else
            LOG_ERROR("Failed to read string from file '%s'.", folder.c_str());
        return false;
    }

    try
    {
        tinyxml2::XMLDocument document(true, tinyxml2::COLLAPSE_WHITESPACE);
        XmlHelper::Parse(document, text, listPath);
        const tinyxml2::XMLElement* root = XmlHelper::FirstChild(document, "Languages");
        for (const tinyxml2::XMLElement* entry = root->FirstChildElement("L"); entry;
             entry = entry->NextSiblingElement("L"))
        {
            auto language = std::make_unique<SLanguage>();
            language->code = XmlHelper::GetString(*entry, "lang");
            language->file = XmlHelper::GetString(*entry, "file");
            language->name = ElementText(*entry);
            language->path = folder + language->file + ".xml";
            AddLanguage(std::move(language));
        }
    }
    catch (const std::exception& error)
    {
        LOG_ERROR("Exception while parsing xml in file '%s': %s\n", listPath.c_str(), error.what());
        return false;
    }
    return true;
}

bool CLoc::AddLanguage(std::unique_ptr<SLanguage> language)
{
    if (!language)
        return false;
    if (!m_pFileIO || !m_pFileIO->FileExists(language->path, m_pFileIO->m_assetPolicy))
    {
        LOG_ERROR("Could not find language '%s' at path '%s'.", language->file.c_str(), language->path.c_str());
        return false;
    }
    for (const std::unique_ptr<SLanguage>& registered : m_languages)
    {
        if (registered->file == language->file)
        {
            LOG_ERROR("Adding language with duplicate filename '%s'.", language->file.c_str());
            return false;
        }
        if (registered->code == language->code)
        {
            LOG_ERROR("Adding language with duplicate language code '%s'.", language->code.c_str());
            return false;
        }
    }
    m_languages.push_back(std::move(language));
    return true;
}

// The request is lower-cased with "-" between its parts. A registered code equal to it matches,
// and so does a registered code with a "-" that the request begins with ("pt-br" for "pt-br-x").
// Failing that, and when approximate, the request's primary part ("en" of "en-us") matches a
// whole registered code, or else a registered code up to its own first "_". Registered codes are
// compared as written, and the first match in registration order wins.
SLanguage* CLoc::GetLanguage(std::string code, bool approximate) const
{
    code = StringHelper::ToLower(code);
    std::replace(code.begin(), code.end(), '_', '-');

    for (const std::unique_ptr<SLanguage>& language : m_languages)
    {
        const std::string& registered = language->code;
        if (registered == code)
            return language.get();
        if (registered.find('-') != std::string::npos && code.compare(0, registered.size(), registered) == 0)
            return language.get();
    }
    if (!approximate)
        return nullptr;

    const std::string primary = code.substr(0, code.find('-'));
    for (const std::unique_ptr<SLanguage>& language : m_languages)
    {
        if (language->code == primary)
            return language.get();
    }
    for (const std::unique_ptr<SLanguage>& language : m_languages)
    {
        if (language->code.substr(0, language->code.find('_')) == primary)
            return language.get();
    }
    return nullptr;
}

bool CLoc::LoadLanguage(const std::string& code, bool approximate)
{
    SLanguage* language = GetLanguage(code, approximate);
    if (!language)
    {
        LOG_ERROR("Language with code '%s' not found.", code.c_str());
        return false;
    }
    if (language->loaded)
        return true;

    std::string text;
    bool opened = false;
    if (!ReadAsset(m_pFileIO, language->path, text, opened))
    {
        LOG_ERROR("Failed to read string from file '%s'.", language->path.c_str());
        return false;
    }

    // The translation starts as a copy of the fallback, numbers included.
    ClearLocalisedText(language);
    if (m_pFallbackLanguage && m_pFallbackLanguage != language)
    {
        for (const auto& [number, fallbackText] : m_pFallbackLanguage->textsByNumber)
            AddText(language, std::make_unique<SLocalisedText>(*fallbackText));
    }

    if (!ParseLanguageFile(*language, text))
        return false;
    language->loaded = true;
    return true;
}

bool CLoc::ParseLanguageFile(SLanguage& language, const std::string& text)
{
    try
    {
        tinyxml2::XMLDocument document;
        XmlHelper::Parse(document, text, language.path, false);
        const tinyxml2::XMLElement* locData = XmlHelper::FirstChild(document, "LocData");
        const tinyxml2::XMLElement* texts = XmlHelper::FirstChild(*locData, "Language");

        auto readTexts = [&](const tinyxml2::XMLElement& parent)
        {
            for (const tinyxml2::XMLElement* entry = parent.FirstChildElement("T"); entry;
                 entry = entry->NextSiblingElement("T"))
            {
                auto record = std::make_unique<SLocalisedText>();
                record->key = XmlHelper::GetString(*entry, "id", "");
                record->l = static_cast<uint16_t>(XmlHelper::GetInt(*entry, "l", 0));
                record->text = ElementText(*entry);
                ConvertNewLines(record->text);
                if (FitsFallback(language, *record))
                    AddText(&language, std::move(record));
            }
        };
        // With groups, only the texts inside them count.
        if (const tinyxml2::XMLElement* group = texts->FirstChildElement("IDS"))
        {
            for (; group; group = group->NextSiblingElement("IDS"))
                readTexts(*group);
        }
        else
        {
            readTexts(*texts);
        }

        const tinyxml2::XMLElement* definitions = XmlHelper::FirstChild(*locData, "FontDefinitions");
        const tinyxml2::XMLElement& chosen = ChooseFontElement(*definitions);
        bool reverseLineSplit = XmlHelper::GetBool(chosen, "reverseLineSplit", false);
        for (const tinyxml2::XMLElement* font = chosen.FirstChildElement("font"); font;
             font = font->NextSiblingElement("font"))
        {
            language.fonts.push_back(ReadFont(*font, reverseLineSplit));
        }
    }
    catch (const std::exception& error)
    {
        LOG_ERROR("Exception while parsing xml in file '%s': %s\n", language.path.c_str(), error.what());
        return false;
    }
    return true;
}

bool CLoc::FitsFallback(const SLanguage& language, const SLocalisedText& text) const
{
    if (!m_pFallbackLanguage || m_pFallbackLanguage == &language || text.text.empty())
        return true;
    const SLocalisedText* fallback = FindByKey(*m_pFallbackLanguage, text.key);
    if (!fallback)
        return true;
    // A fallback text that is no valid format is not used as one, so there is nothing to match.
    std::vector<LocFormat::eArgumentKind> expected;
    if (!LocFormat::GetArgumentKinds(fallback->text, expected))
        return true;
    if (LocFormat::FitsArguments(text.text, expected))
        return true;
    LOG_ERROR("Text '%s' of language '%s' takes other values than the fallback text; the fallback text is kept.",
              text.key.c_str(), language.code.c_str());
    return false;
}

bool CLoc::UnloadLanguage(const std::string& code, bool approximate)
{
    SLanguage* language = GetLanguage(code, approximate);
    if (!language)
        return false;
    ClearLocalisedText(language);
    language->fonts.clear();
    language->loaded = false;
    return true;
}

bool CLoc::SetLanguage(const std::string& code, bool approximate)
{
    SLanguage* language = GetLanguage(code, approximate);
    if (!language)
    {
        LOG_ERROR("Language for code '%s' not found.", code.c_str());
        return false;
    }
    if (!language->loaded)
    {
        LOG_ERROR("Language '%s' (%s) is not loaded.", language->name.c_str(), language->code.c_str());
        return false;
    }
    m_pCurrentLanguage = language;
    m_sMarkPrefix = language->code;
    RefreshCachedStrings();
    return true;
}

std::map<std::string, std::string> CLoc::GetCodeNameMap() const
{
    std::map<std::string, std::string> names;
    for (const std::unique_ptr<SLanguage>& language : m_languages)
        names[language->code] = language->name;
    return names;
}

// Texts.

const SLanguage* CLoc::Resolve(const SLanguage* language) const
{
    if (language)
        return language;
    if (m_bForceFallback)
        return GetLanguage(kFallbackCode, true);
    return m_pCurrentLanguage;
}

SLocalisedText* CLoc::FindByKey(const SLanguage& language, const std::string& key)
{
    if (key.size() < kMinimumKeyLength)
        return nullptr;
    auto found = language.textsByKey.find(key);
    return found == language.textsByKey.end() ? nullptr : found->second;
}

SLocalisedText* CLoc::GetTextStruct(const std::string& key, const SLanguage* language) const
{
    ++m_uLookupCount;
    const SLanguage* resolved = Resolve(language);
    return resolved ? FindByKey(*resolved, key) : nullptr;
}

SLocalisedText* CLoc::GetTextStruct(uint32_t number, const SLanguage* language) const
{
    ++m_uLookupCount;
    const SLanguage* resolved = Resolve(language);
    if (!resolved)
        return nullptr;
    auto found = resolved->textsByNumber.find(static_cast<uint16_t>(number));
    return found == resolved->textsByNumber.end() ? nullptr : found->second.get();
}

std::string CLoc::GetText(const std::string& key, const SLanguage* language) const
{
    if (!Resolve(language))
    {
        LOG_ERROR("Current or specified language not available, ID: '%s'.", key.c_str());
        return "";
    }
    const SLocalisedText* text = GetTextStruct(key, language);
    if (!text)
        return "";
    if (m_bShowKeys)
        return "LocID:" + text->key.substr(std::min<size_t>(4, text->key.size()));
    if (m_bMarkTexts)
        return m_sMarkPrefix + text->text + m_sMarkSuffix;
    return text->text;
}

std::string CLoc::GetText(uint32_t number, const SLanguage* language) const
{
    if (!Resolve(language))
    {
        LOG_ERROR("Current or specified language not available, ID: %d.", static_cast<int>(number));
        return "";
    }
    const SLocalisedText* text = GetTextStruct(number, language);
    if (!text)
        return "";
    if (m_bShowKeys)
        return "LocID:" + text->key.substr(std::min<size_t>(4, text->key.size()));
    if (m_bMarkTexts)
        return m_sMarkPrefix + text->text + m_sMarkSuffix;
    return text->text;
}

bool CLoc::TextIdExists(const std::string& key) const
{
    return m_pCurrentLanguage && GetTextStruct(key, m_pCurrentLanguage) != nullptr;
}

const std::vector<SLocalisedFontInfo>* CLoc::GetFonts(const SLanguage* language) const
{
    const SLanguage* resolved = Resolve(language);
    return resolved ? &resolved->fonts : nullptr;
}

// Dates and spans.

std::string CLoc::CheckedFormat(const std::string& key, const std::string& format, size_t integers) const
{
    const std::vector<LocFormat::eArgumentKind> expected(integers, LocFormat::Int);
    if (LocFormat::FitsArguments(format, expected))
        return format;
    if (m_pFallbackLanguage)
    {
        const SLocalisedText* fallback = FindByKey(*m_pFallbackLanguage, key);
        if (fallback && fallback->text != format && LocFormat::FitsArguments(fallback->text, expected))
        {
            LOG_ERROR("Text '%s' does not take %d whole numbers; the fallback text is used.", key.c_str(),
                      static_cast<int>(integers));
            return fallback->text;
        }
    }
    LOG_ERROR("Text '%s' does not take %d whole numbers; the key is shown.", key.c_str(), static_cast<int>(integers));
    return StringHelper::Replace(key, "%", "%%");
}

std::string CLoc::GetDateDisplay(int64_t time) const
{
    const time_t seconds = static_cast<time_t>(time);
    struct tm calendar = {};
    if (!gmtime_r(&seconds, &calendar))
    {
        LOG_ERROR("Time %lld cannot be shown as a date.", static_cast<long long>(time));
        return "";
    }
    return StringHelper::Format(m_sDateDisplay.c_str(), calendar.tm_mday, calendar.tm_mon + 1, calendar.tm_year + 1900);
}

std::string CLoc::GetTimeDisplay(int64_t seconds) const
{
    // Counted from the span itself, so a span of a month or more keeps all its days. A span that
    // has run out shows as nothing left.
    seconds = std::max<int64_t>(seconds, 0);
    const int64_t days = std::min<int64_t>(seconds / 86400, INT_MAX);
    const int hours = static_cast<int>(seconds % 86400 / 3600);
    const int minutes = static_cast<int>(seconds % 3600 / 60);
    const int rest = static_cast<int>(seconds % 60);

    if (days >= 1)
        return StringHelper::Format(m_sTimeFormatDH.c_str(), static_cast<int>(days), hours);
    if (hours >= 1)
        return StringHelper::Format(m_sTimeFormatHM.c_str(), hours, minutes);
    if (minutes >= 1)
        return StringHelper::Format(m_sTimeFormatMS.c_str(), minutes, rest);
    return StringHelper::Format(m_sTimeFormatS.c_str(), rest);
}

std::string CLoc::DurationPart(bool shortForm, const char* suffix, int value) const
{
    std::string key = std::string("LOC_DURATIONFORMAT") + (shortForm ? "SHORT" : "") + suffix;
    std::string format = CheckedFormat(key, GetText(key, nullptr), 1);
    return StringHelper::Format(format.c_str(), value);
}

std::string CLoc::GetDurationDisplay(int seconds, bool shortForm) const
{
    const int s = seconds;
    if (s == 1)
        return DurationPart(shortForm, "_Second", 1);
    if (s >= -59 && s <= 59)
        return DurationPart(shortForm, "_Seconds", s);
    if (s >= 60 && s <= 119)
        return DurationPart(shortForm, "_Minute", s / 60);
    if (s >= -3599 && s <= 3599)
        return DurationPart(shortForm, "_Minutes", s / 60);
    if (s >= 3600 && s <= 7199)
        return DurationPart(shortForm, "_Hour", s / 3600);
    if (s >= -86399 && s <= 86399)
        return DurationPart(shortForm, "_Hours", s / 3600);
    if (s >= 86400 && s <= 172799)
        return DurationPart(shortForm, "_Day", s / 86400);
    return DurationPart(shortForm, "_Days", s / 86400);
}

// Each written part counts against mostParts; the first part is always written.
std::string CLoc::GetDurationDisplayFull(int seconds, bool shortForm, int mostParts) const
{
    std::vector<std::string> parts;
    int s = seconds;
    int most = mostParts;

    if (s >= 86400)
    {
        parts.push_back(DurationPart(shortForm, s <= 172799 ? "_Day" : "_Days", s / 86400));
        if (most < 2)
            return StringHelper::Join(parts, " ");
        --most;
    }
    s %= 86400;
    if (s >= 3600)
    {
        parts.push_back(DurationPart(shortForm, s <= 7199 ? "_Hour" : "_Hours", s / 3600));
        if (most < 2)
            return StringHelper::Join(parts, " ");
        --most;
    }
    s %= 3600;
    if (s >= 60)
    {
        parts.push_back(DurationPart(shortForm, s <= 119 ? "_Minute" : "_Minutes", s / 60));
        if (most < 2)
            return StringHelper::Join(parts, " ");
    }
    // A negative span comes down to its (negative) remainder of seconds.
    const int rest = s % 60;
    if (rest != 0 || parts.empty())
        parts.push_back(DurationPart(shortForm, rest == 1 ? "_Second" : "_Seconds", rest));
    return StringHelper::Join(parts, " ");
}

// Building blocks.

void CLoc::AddText(SLanguage* language, std::unique_ptr<SLocalisedText> text)
{
    if (!language || !text)
        return;
    if (SLocalisedText* existing = FindByKey(*language, text->key))
    {
        // An empty translation keeps the text it would replace.
        if (text->text.empty())
            return;
        text->number = existing->number;
        SLocalisedText* record = text.get();
        language->textsByNumber[record->number] = std::move(text);
        language->textsByKey[record->key] = record;
        return;
    }

    const uint16_t number = static_cast<uint16_t>(language->textsByNumber.size());
    if (language->textsByNumber.count(number) != 0)
    {
        LOG_ERROR("Language '%s' has more texts than numbers; '%s' is dropped.", language->code.c_str(),
                  text->key.c_str());
        return;
    }
    text->number = number;
    SLocalisedText* record = text.get();
    language->textsByNumber.emplace(number, std::move(text));
    language->textsByKey[record->key] = record;
}

void CLoc::ClearLocalisedText(SLanguage* language)
{
    if (!language)
        return;
    language->textsByKey.clear();
    language->textsByNumber.clear();
}

void CLoc::ConvertNewLines(std::string& text)
{
    size_t position = text.find("\\n");
    while (position != std::string::npos)
    {
        text.replace(position, 2, "\n");
        position = text.find("\\n", position + 1);
    }
}

void CLoc::RefreshCachedStrings()
{
    auto cached = [this](const char* key, size_t integers)
    { return CheckedFormat(key, GetText(key, m_pCurrentLanguage), integers); };
    m_sTimeFormatDH = cached("LOC_TIMEFORMAT_D_H", 2);
    m_sTimeFormatHM = cached("LOC_TIMEFORMAT_H_M", 2);
    m_sTimeFormatMS = cached("LOC_TIMEFORMAT_M_S", 2);
    m_sTimeFormatS = cached("LOC_TIMEFORMAT_S", 1);
    m_sDateDisplay = cached("LOC_DATEDISPLAY", 3);
}

// Statistics.

void CLoc::UpdateStats(const SLanguage* language)
{
    m_uCharacterCount = 0;
    m_uWordCount = 0;
    m_uTextCount = 0;
    if (!language)
        return;
    for (const auto& [number, text] : language->textsByNumber)
    {
        m_uCharacterCount += static_cast<uint32_t>(text->text.size());
        m_uWordCount += CountWords(text->text);
    }
    m_uTextCount = static_cast<uint32_t>(language->textsByNumber.size());
}

uint32_t CLoc::GetLanguageMemoryUsage(const SLanguage* language) const
{
    const SLanguage* resolved = Resolve(language);
    if (!resolved)
        return 0;
    size_t bytes = 0;
    for (const auto& [key, text] : resolved->textsByKey)
        bytes += key.size() + text->text.size() + 4;
    bytes += 26 * resolved->textsByNumber.size();
    return static_cast<uint32_t>(bytes);
}

void CLoc::PerformSpeedTest(const SLanguage* language) const
{
    const SLanguage* resolved = Resolve(language);
    if (!resolved)
        return;
    for (const auto& [key, text] : resolved->textsByKey)
        GetTextStruct(key, resolved);
}
