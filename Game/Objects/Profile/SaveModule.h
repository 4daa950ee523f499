#pragma once

#include <array>
#include <cstdint>
#include <string>

#include <nlohmann/json_fwd.hpp>

// A piece of player state stored enciphered inside the profile file, under its own name, as
// {"version":1,"data":[module version, 16 IV bytes],"internal":base64 of the AES-128-CTR text}.
// Owned by value by its holder; never destroyed through a base pointer.
class CSaveModule
{
public:
    using Key = std::array<uint8_t, 16>;
    using IV = std::array<uint8_t, 16>;

    explicit CSaveModule(std::string name);

    // Appends the blob to the object under the module's name. False (nothing appended) when the
    // text could not be encoded. A blob that could not be read at the last load is written back
    // as it was read, so state that this build cannot decode is never replaced by defaults.
    bool Save(nlohmann::ordered_json& object, bool encipher) const;
    // Reads the module's blob from the object and restores the module through InternalLoad.
    // False when the blob is absent or unreadable (logged).
    bool Load(const nlohmann::json& object);

    const std::string& GetName() const { return m_sName; }
    // Whether an unreadable blob from the last load is held to be written back unchanged.
    bool HasKeptBlob() const { return !m_sKeptBlob.empty(); }
    // Forgets a kept blob; the next save writes the module's own state.
    void DiscardKeptBlob() { m_sKeptBlob.clear(); }

    // 16 bytes from the system's random source.
    static IV generate_iv();
    // AES-128-CTR in place; enciphers and deciphers alike.
    static void xcrypt(const Key& key, const IV& iv, std::string& bytes);
    // A key from its 32 hex digits, as the build's settings give it; anything else stops the build.
    static consteval Key KeyFromHex(const char* hex)
    {
        Key key{};
        for (size_t i = 0; i < 32; ++i)
        {
            const char c = hex[i];
            int nibble = -1;
            if (c >= '0' && c <= '9')
                nibble = c - '0';
            else if (c >= 'a' && c <= 'f')
                nibble = c - 'a' + 10;
            else if (c >= 'A' && c <= 'F')
                nibble = c - 'A' + 10;
            if (nibble < 0)
                throw "a save-module key must be 32 hexadecimal digits";
            key[i / 2] = static_cast<uint8_t>(key[i / 2] << 4 | nibble);
        }
        if (hex[32] != '\0')
            throw "a save-module key must be 32 hexadecimal digits";
        return key;
    }

protected:
    CSaveModule(const CSaveModule&) = default;
    CSaveModule& operator=(const CSaveModule&) = default;
    ~CSaveModule() = default;

    virtual std::string InternalSave() const;
    virtual bool InternalLoad(const std::string& text, int version);
    virtual Key GetKey(int version) const;
    virtual int GetModuleVersion() const;

private:
    std::string m_sName;
    int32_t m_iFormatVersion = 1;
    // The compact text of a blob that was present but could not be read; empty when none.
    std::string m_sKeptBlob;
};
