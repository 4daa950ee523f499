#include "Game/Utilities/FlagStringConvertor.h"

#include <bit>

#include "Framework/NewFramework/Debug/BRAssert.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"

void CFlagStringConvertor::LoadCategory(unsigned int category, const std::string* names, unsigned int count,
                                        eIndexingMode mode)
{
    SCategory& entry = m_Categories[category];
    entry.mode = mode;
    entry.names.assign(names, names + count);
}

std::string CFlagStringConvertor::FlagToString(unsigned int category, unsigned long long value) const
{
    const auto found = m_Categories.find(category);
    if (found == m_Categories.end())
        return "";
    const SCategory& entry = found->second;

    unsigned long long index = value;
    if (entry.mode == eIndexingMode_Flag)
    {
        if (value == 0)
            return "INVALID";
        index = static_cast<unsigned long long>(63 - std::countl_zero(value));
    }
    if (index >= entry.names.size())
        return "INVALID";
    return entry.names[static_cast<size_t>(index)];
}

unsigned long long CFlagStringConvertor::StringToFlag(unsigned int category, const std::string& name)
{
    const auto found = m_Categories.find(category);
    if (found == m_Categories.end())
        return IFlagStringConvertor::StringToFlag(category, name);
    const SCategory& entry = found->second;
    for (size_t i = 0; i < entry.names.size(); ++i)
    {
        if (entry.names[i] != name)
            continue;
        // Flag tables hold at most 64 names; a longer one cannot be a flag beyond bit 63.
        if (entry.mode == eIndexingMode_Flag)
            return i < 64 ? (1ull << i) : 0;
        return i;
    }
    return 0;
}

bool CFlagStringConvertor::ValidateState(const tCategories& /*categories*/) const
{
    return ValidateState();
}

bool CFlagStringConvertor::ValidateState() const
{
    bool valid = true;
    for (const auto& [category, entry] : m_Categories)
    {
        if (!entry.names.empty())
            continue;
        valid = false;
        const std::string message = StringHelper::Format("Empty category %u", category);
        BR_ASSERT(false, message.c_str());
    }
    return valid;
}
