#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

// A key of a published settings block whose value is of the wrong kind: stops the block's reading.
class CSettingsTypeError : public std::runtime_error
{
public:
    CSettingsTypeError(const std::string& block, const std::string& key, const char* expected);
};

// Reads a published settings block one key at a time with strict kinds. An absent key leaves its
// value alone; a value of the wrong kind throws `CSettingsTypeError` naming the block and the key;
// `Changed` says whether any value moved.
class CStrictSettingsReader
{
public:
    // `block` names the block in the error ("Replay", "Power").
    CStrictSettingsReader(const nlohmann::json& object, std::string block);

    void Read(const char* key, bool& target);
    void Read(const char* key, int64_t& target);
    void Read(const char* key, int32_t& target);
    void Read(const char* key, uint64_t& target);
    void Read(const char* key, uint32_t& target);
    void Read(const char* key, float& target);
    void Read(const char* key, std::string& target);
    // A list is replaced even when the key is missing: a block without it empties the list.
    void ReadReplacing(const char* key, std::vector<std::string>& target);

    // For kinds a block reads itself: the key's value, or null when absent.
    const nlohmann::json* Find(const char* key) const;
    [[noreturn]] void Refuse(const char* key, const char* expected) const;
    void NoteChanged(bool changed) { m_bChanged = m_bChanged || changed; }
    bool Changed() const { return m_bChanged; }
    const std::string& Block() const { return m_Block; }

private:
    template <typename T> void Store(T& target, T value)
    {
        if (target != value)
            m_bChanged = true;
        target = std::move(value);
    }

    const nlohmann::json& m_Object;
    std::string m_Block;
    bool m_bChanged = false;
};
