#pragma once

// Builds zip archives inside tests through minizip's writer, so no binary fixture is committed.
#include <zip.h>
#include <zlib.h>

#include <cstdint>

#include <stdexcept>
#include <string>
#include <vector>

#include "Framework/NewFramework/Utilities/Compression/ZipCrypto.h"

struct SZipFixtureEntry
{
    std::string name; // a name ending in "/" is a folder entry
    std::string data;
    const char* password = nullptr; // traditional zip encryption when set
    int method = Z_DEFLATED;        // or 0: stored
};

inline uLong ZipFixtureCrc(const std::string& data)
{
    return crc32(0L, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size()));
}

// Raw deflate data, as zip members hold it.
inline std::string RawDeflate(const std::string& data)
{
    z_stream stream{};
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("deflateInit2 failed");
    std::string out(deflateBound(&stream, static_cast<uLong>(data.size())), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    int status = deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    if (status != Z_STREAM_END)
        throw std::runtime_error("deflate failed");
    return out;
}

inline void AddZipFixtureEntry(zipFile zip, const SZipFixtureEntry& entry)
{
    zip_fileinfo info{};
    int level = entry.method == Z_DEFLATED ? Z_DEFAULT_COMPRESSION : 0;
    uLong crc = ZipFixtureCrc(entry.data);
    if (!entry.password)
    {
        if (zipOpenNewFileInZip3(zip, entry.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, entry.method, level,
                                 0, -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr, 0) != ZIP_OK ||
            zipWriteInFileInZip(zip, entry.data.data(), static_cast<unsigned>(entry.data.size())) != ZIP_OK ||
            zipCloseFileInZip(zip) != ZIP_OK)
            throw std::runtime_error("could not add " + entry.name);
        return;
    }

    // The system's minizip writes encryption that no reader understands, so encrypted members
    // are made here and handed to it raw, with the encryption flag (bit 0) set.
    std::string stored = entry.method == Z_DEFLATED ? RawDeflate(entry.data) : entry.data;
    std::string bytes = std::string("\x5a\x17\xc3\x08\x99\x41\xee\x02\x7d\x30\xb6", 11) +
                        static_cast<char>((crc >> 24) & 0xFF) + stored;
    CZipCrypto(entry.password).Encrypt(reinterpret_cast<uint8_t*>(bytes.data()), bytes.size());
    if (zipOpenNewFileInZip4(zip, entry.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, entry.method, level, 1,
                             -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr, 0, 0, 1) != ZIP_OK ||
        zipWriteInFileInZip(zip, bytes.data(), static_cast<unsigned>(bytes.size())) != ZIP_OK ||
        zipCloseFileInZipRaw(zip, static_cast<uLong>(entry.data.size()), crc) != ZIP_OK)
        throw std::runtime_error("could not add " + entry.name);
}

inline void BuildZipFixture(const std::string& path, const std::vector<SZipFixtureEntry>& entries)
{
    zipFile zip = zipOpen(path.c_str(), APPEND_STATUS_CREATE);
    if (!zip)
        throw std::runtime_error("zipOpen failed for " + path);
    try
    {
        for (const SZipFixtureEntry& entry : entries)
            AddZipFixtureEntry(zip, entry);
    }
    catch (...)
    {
        zipClose(zip, nullptr);
        throw;
    }
    zipClose(zip, nullptr);
}

// A stored member whose directory claims the given size and checksum, whatever the data: for
// archives that lie about their members.
// A member written raw (stored, or deflated when method says so) whose directory claims the given
// size and checksum.
inline void BuildZipWithClaimedSize(const std::string& path, const std::string& name, const std::string& data,
                                    uint64_t claimedSize, uLong claimedCrc, int method = 0)
{
    const std::string stored = method == Z_DEFLATED ? RawDeflate(data) : data;
    zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    if (!zip)
        throw std::runtime_error("zipOpen failed for " + path);
    zip_fileinfo info{};
    if (zipOpenNewFileInZip2_64(zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, method, 0, 1, 1) != ZIP_OK ||
        zipWriteInFileInZip(zip, stored.data(), static_cast<unsigned>(stored.size())) != ZIP_OK ||
        zipCloseFileInZipRaw64(zip, claimedSize, claimedCrc) != ZIP_OK)
    {
        zipClose(zip, nullptr);
        throw std::runtime_error("could not add " + name + " to " + path);
    }
    zipClose(zip, nullptr);
}
