// The support mail carries the player's recent log without the secrets a log line may hold, and
// stays small enough for a mail link.
#include "Game/Screens/Generic/Menu/SupportMail.h"

#include <gtest/gtest.h>

#include <string>

TEST(SupportMail, SecretValuesAreRemovedAndTheRestOfTheLineKept)
{
    const struct
    {
        const char* line;
        const char* secret; // must be gone
        const char* kept;   // must stay
    } cases[] = {
        {"POST /user/login?session=abc123&platform=osx", "abc123", "platform=osx"},
        {"{\"sessionToken\": \"tok en 42\", \"name\": \"Kes\"}", "tok en 42", "\"name\": \"Kes\""},
        {"Authorization: Bearer eyJhbGciOi.xyz", "eyJhbGciOi.xyz", "Authorization"},
        {"signing with key=s3cr3t for user 7", "s3cr3t", "for user 7"},
        {"password: hunter2", "hunter2", "password"},
        {"relay ticket=T-99 seat 1", "T-99", "seat 1"},
        {"X-Signature:9f86d081884c7d65", "9f86d081884c7d65", "X-Signature"},
        {"cached 0123456789abcdef0123456789abcdef01 for later", "0123456789abcdef0123456789abcdef01", "for later"},
    };
    for (const auto& c : cases)
    {
        const std::string scrubbed = SupportMail::ScrubLine(c.line);
        EXPECT_EQ(scrubbed.find(c.secret), std::string::npos) << c.line << " -> " << scrubbed;
        EXPECT_NE(scrubbed.find(c.kept), std::string::npos) << c.line << " -> " << scrubbed;
        EXPECT_NE(scrubbed.find("[removed]"), std::string::npos) << c.line << " -> " << scrubbed;
    }
}

TEST(SupportMail, OrdinaryLinesPassUnchanged)
{
    for (const char* line : {"The main menu is ready", "Session state: 1", "Loading Assets/JSON/UILayout/Main Menu/",
                             "TrackPower_RedHotSpikes_LongerThanThirtyTwoLetters placed"})
        EXPECT_EQ(SupportMail::ScrubLine(line), line);
}

TEST(SupportMail, TheBodyOpensWithItsLineAndKeepsWholeLinesUpToTheCap)
{
    std::string log;
    for (int i = 0; i < 100; ++i)
        log += "line " + std::to_string(i) + " token=t" + std::to_string(i) + "\n";
    const std::string body = SupportMail::BuildBody(log, 200);
    const std::string opening = "Log output included below, please leave this as-is to help us help you!\n\n";
    ASSERT_EQ(body.rfind(opening, 0), 0u);
    EXPECT_NE(body.find("line 0 token=[removed]\n"), std::string::npos);
    EXPECT_EQ(body.find("t0\n"), std::string::npos);
    EXPECT_EQ(body.find("line 99"), std::string::npos) << "older lines beyond the cap are left out";
    EXPECT_NE(body.find("(older lines left out)"), std::string::npos);
    EXPECT_LE(body.size(), opening.size() + 200 + std::string("(older lines left out)\n").size());

    // A short log goes whole, without the note.
    const std::string whole = SupportMail::BuildBody("one\ntwo\n");
    EXPECT_EQ(whole, opening + "one\ntwo\n");
}
