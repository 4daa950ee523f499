#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>

#include "services/Relay/FrameDecoder.h"
#include "services/Relay/RelayCodec.h"

using namespace kesh5::relay;

namespace
{
std::string Frames(CFrameDecoder& decoder, const std::string& bytes, CFrameDecoder::EResult& last)
{
    decoder.Feed(bytes.data(), bytes.size());
    std::string bodies;
    std::string body;
    while ((last = decoder.Next(body)) == CFrameDecoder::EResult::Body)
        bodies += "[" + body + "]";
    return bodies;
}
} // namespace

TEST(RelayCodec, EncodesBothFramings)
{
    EXPECT_EQ(EncodeFrame(EFraming::Tarn, "abc").value(), "TARNabcFN");
    EXPECT_EQ(EncodeFrame(EFraming::RavoduzV1, "abc").value(), std::string("BRMlt\x01\x03\x00"
                                                                           "abcFn",
                                                                           13));
    EXPECT_FALSE(EncodeFrame(EFraming::Tarn, "aFNb").has_value());
    EXPECT_FALSE(EncodeFrame(EFraming::RavoduzV1, std::string(32769, 'x')).has_value());
    EXPECT_FALSE(EncodeFrame(EFraming::RavoduzV1, "").has_value());
}

TEST(RelayCodec, TakesTheFramingFromTheFirstFrameAndCutsSplitFrames)
{
    CFrameDecoder decoder;
    CFrameDecoder::EResult last;
    std::string stream =
        EncodeFrame(EFraming::RavoduzV1, "one").value() + EncodeFrame(EFraming::RavoduzV1, "xFny").value();
    std::string seen;
    for (char byte : stream)
        seen += Frames(decoder, std::string(1, byte), last);
    EXPECT_EQ(seen, "[one][xFny]");
    EXPECT_EQ(decoder.GetFraming(), EFraming::RavoduzV1);
    EXPECT_EQ(last, CFrameDecoder::EResult::NeedMore);
}

// Damaged streams are errors, and the decoder stays failed; none yields a body it should not.
TEST(RelayCodec, MalformedStreamsFail)
{
    struct SCase
    {
        std::string bytes;
        const char* what;
    };
    const SCase cases[] = {
        {"hello", "no start code"},
        {"TARNaFNxTARNbFN", "bytes between frames"},
        {"TARNFN", "empty frame"},
        {"TARN" + std::string(40000, 'x'), "frame too long"},
        {std::string("BRMlt\x02\x01\x00xFn", 11), "wrong version"},
        {std::string("BRMlt\x01\x00\x00"
                     "Fn",
                     10),
         "zero length"},
        {std::string("BRMlt\x01\x01\x80", 8), "length above the largest"},
        {std::string("BRMlt\x01\x01\x00xZZ", 11), "missing finish code"},
    };
    for (const SCase& entry : cases)
    {
        CFrameDecoder decoder;
        CFrameDecoder::EResult last;
        Frames(decoder, entry.bytes, last);
        EXPECT_EQ(last, CFrameDecoder::EResult::Error) << entry.what;
        std::string body;
        EXPECT_EQ(decoder.Next(body), CFrameDecoder::EResult::Error) << entry.what;
    }
}

TEST(RelayCodec, ReadsTheMatchTicket)
{
    std::string body;
    auto put32 = [&](uint32_t value) { body.append(reinterpret_cast<const char*>(&value), 4); };
    put32(3);
    body += "TKT";
    put32(0xCAFEu);
    put32(1);
    double times[2] = {30.0, 6.0};
    body.append(reinterpret_cast<const char*>(times), 16);
    put32(0);
    put32(3);
    body += "abc";
    ASSERT_EQ(body.size(), 42u);
    auto ticket = ReadMatchTicket(body);
    ASSERT_TRUE(ticket.has_value());
    EXPECT_EQ(ticket->slot, 1u);
    EXPECT_EQ(ticket->matchId, "abc");
    EXPECT_EQ(ticket->resumeTime, 6.0);
    EXPECT_FALSE(ReadMatchTicket(body.substr(0, 41)).has_value());
    EXPECT_EQ(ReadTag(MakeTagOnlyBody("DC")), "DC");
}

TEST(RelayCodec, MatchChecksumIsTheStandardCrc32OfTheMatchId)
{
    // The check value of the standard CRC-32, and the empty id.
    EXPECT_EQ(kesh5::relay::MatchChecksum("123456789"), 0xCBF43926u);
    EXPECT_EQ(kesh5::relay::MatchChecksum(""), 0u);
    EXPECT_EQ(kesh5::relay::MatchChecksum("abc"), 0x352441C2u);
}

TEST(RelayCodec, ReadsADefeatsFlagAndTheLivesAGameReportsOfItself)
{
    const auto bytes = [](std::initializer_list<int> values)
    {
        std::string out;
        for (int value : values)
            out.push_back(static_cast<char>(value));
        return out;
    };
    struct SDefeatCase
    {
        const char* what;
        std::string body;
        bool read;
        uint8_t reason;
        bool own;
    };
    const SDefeatCase defeats[] = {
        {"a concession", bytes({2, 0, 0, 0, 'P', 'D', 3, 1}), true, 3, true},
        {"a claim of the win", bytes({2, 0, 0, 0, 'P', 'D', 3, 0}), true, 3, false},
        {"a flag of 2 reads as set", bytes({2, 0, 0, 0, 'P', 'D', 2, 2}), true, 2, true},
        {"no flag byte", bytes({2, 0, 0, 0, 'P', 'D', 3}), false, 0, false},
        {"another tag", bytes({2, 0, 0, 0, 'P', 'E', 3, 1}), false, 0, false},
    };
    for (const SDefeatCase& row : defeats)
    {
        const std::optional<SPlayerDefeated> defeat = ReadPlayerDefeated(row.body);
        ASSERT_EQ(defeat.has_value(), row.read) << row.what;
        if (!defeat)
            continue;
        EXPECT_EQ(defeat->reason, row.reason) << row.what;
        EXPECT_EQ(defeat->own, row.own) << row.what;
    }

    struct SLivesCase
    {
        const char* what;
        std::string body;
        std::optional<int32_t> lives;
    };
    const SLivesCase lives[] = {
        {"lives gone", bytes({2, 0, 0, 0, 'G', 'E', 8, 0, 0, 0, 9, 0, 0, 0, 0, 0, 0, 0}), 0},
        {"lives standing", bytes({2, 0, 0, 0, 'G', 'E', 8, 0, 0, 0, 9, 0, 0, 0, 12, 0, 0, 0}), 12},
        {"another event", bytes({2, 0, 0, 0, 'G', 'E', 8, 0, 0, 0, 15, 0, 0, 0, 0, 0, 0, 0}), std::nullopt},
        {"a payload cut short", bytes({2, 0, 0, 0, 'G', 'E', 6, 0, 0, 0, 9, 0, 0, 0, 0, 0}), std::nullopt},
        {"a tick", bytes({2, 0, 0, 0, 'G', 'T', 8, 0, 0, 0, 9, 0, 0, 0, 0, 0, 0, 0}), std::nullopt},
    };
    for (const SLivesCase& row : lives)
        EXPECT_EQ(ReadReportedLives(row.body), row.lives) << row.what;
}
