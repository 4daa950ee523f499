#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class CBaseFileIO;

// The salted digest of the asset archive, the digest the build stored beside it, and the short
// number derived from the two that tells whether two clients run on the same data.
class CDataHash
{
public:
    // The build's three salts; their values belong to the build that wrote the stored digest.
    struct SSalts
    {
        uint32_t a = 0;
        uint64_t b = 0;
        uint32_t c = 0;
    };

    static constexpr char kArchiveFile[] = "Assets/data.jet";
    static constexpr char kDigestFile[] = "Assets/data.brz";
    // The archive is read in pieces of this size: every game start digests all of it, and each
    // read is a seek and a read of the file, so small pieces cost as much as the digest itself.
    static constexpr size_t kPieceSize = 64 * 1024;
    // The computed text when the archive does not open.
    static constexpr char kOpenFailure[] = "Couldn't open data file";
    // The partial when the computed text is too short to give one (the archive did not open): a
    // fixed value, never 0, so a client without its data is never taken for an intact one.
    static constexpr uint64_t kUnreadablePartial = 0xffffffffull;

    // The salts this build was configured with.
    static SSalts BuildSalts();

    // MD5(hex8(A) · hex16(B) · MD5(archive) · hex8(C)) as 32 lower-case hex digits, reading the
    // archive through the "Asset" policy in pieces of kPieceSize; kOpenFailure when it does not open.
    static std::string Calculate(CBaseFileIO* fileIO, const SSalts& salts);
    // The 32 characters from the fourteenth character of the digest file's fourth line; empty when
    // the file does not open or is too short.
    static std::string GetExpected(CBaseFileIO* fileIO);
    // 0 when the texts are equal; else the computed text's 8 characters from position 24 read as
    // hex, or kUnreadablePartial (logged) when it has none.
    static uint64_t Partial(const std::string& computed, const std::string& expected);
};
