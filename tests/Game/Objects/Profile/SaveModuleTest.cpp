// The save module's enciphered blob.
#include "Game/Objects/Profile/SaveModule.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Networking/BRAPI/BRUtilities.h"
#include "Game/Objects/Powers/PowerTreesModule.h"

namespace
{
std::string FromHex(const std::string& hex)
{
    std::string bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

// A module that records what it was given.
class CTestModule : public CSaveModule
{
public:
    CTestModule() : CSaveModule("test_module") {}

    std::string m_sState = "state";
    std::string m_sLoaded;
    int m_iLoadedVersion = -1;
    int m_iVersion = 1;

protected:
    std::string InternalSave() const override { return m_sState; }
    bool InternalLoad(const std::string& text, int version) override
    {
        m_sLoaded = text;
        m_iLoadedVersion = version;
        return true;
    }
    Key GetKey(int version) const override
    {
        Key key{};
        key.fill(static_cast<uint8_t>(version));
        return key;
    }
    int GetModuleVersion() const override { return m_iVersion; }
};

nlohmann::json Saved(const CSaveModule& module)
{
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    EXPECT_TRUE(module.Save(object, true));
    return nlohmann::json::parse(object.dump());
}

class SaveModuleTest : public ::testing::Test
{
protected:
    void TearDown() override { CLogging::DestroySingleton(); }
};
} // namespace

TEST_F(SaveModuleTest, CtrMatchesTheStandardVectors)
{
    // SP 800-38A F.5.1, CTR-AES128: all four blocks, through the module's cipher.
    CSaveModule::Key key;
    CSaveModule::IV iv;
    const std::string keyBytes = FromHex("2b7e151628aed2a6abf7158809cf4f3c");
    const std::string ivBytes = FromHex("f0f1f2f3f4f5f6f7f8f9fafbfcfdfeff");
    std::copy(keyBytes.begin(), keyBytes.end(), key.begin());
    std::copy(ivBytes.begin(), ivBytes.end(), iv.begin());
    std::string data = FromHex("6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51"
                               "30c81c46a35ce411e5fbc1191a0a52eff69f2445df4f9b17ad2b417be66c3710");
    const std::string plain = data;
    CSaveModule::xcrypt(key, iv, data);
    EXPECT_EQ(data, FromHex("874d6191b620e3261bef6864990db6ce9806f66b7970fdff8617187bb9fffdff"
                            "5ae4df3edbd5d35e5b4f09020db03eab1e031dda2fbe03d1792170a0f3009cee"));
    CSaveModule::xcrypt(key, iv, data);
    EXPECT_EQ(data, plain);
}

TEST_F(SaveModuleTest, Base64MatchesTheStandardVectors)
{
    // RFC 4648 section 10.
    const std::pair<const char*, const char*> vectors[] = {{"", ""},
                                                           {"f", "Zg=="},
                                                           {"fo", "Zm8="},
                                                           {"foo", "Zm9v"},
                                                           {"foob", "Zm9vYg=="},
                                                           {"fooba", "Zm9vYmE="},
                                                           {"foobar", "Zm9vYmFy"}};
    for (const auto& [plain, encoded] : vectors)
    {
        std::string out;
        ASSERT_TRUE(string_to_base64(plain, out));
        EXPECT_EQ(out, encoded);
        std::string back;
        ASSERT_TRUE(base64_to_string(encoded, back));
        EXPECT_EQ(back, plain);
    }
}

TEST_F(SaveModuleTest, PowerTreesBlobHasItsVersionAndFreshVectorAndRoundTrips)
{
    CPowerTreesModule module;
    module.AddUniversalPowerXP(12);
    module.AddPowerXPForCategory(2, 7);
    const nlohmann::json first = Saved(module);
    const nlohmann::json second = Saved(module);

    const nlohmann::json& blob = first.at("power_trees");
    EXPECT_EQ(blob.at("version"), 1);
    ASSERT_EQ(blob.at("data").size(), 17u);
    EXPECT_EQ(blob.at("data")[0], 5);
    for (size_t i = 1; i < 17; ++i)
        EXPECT_TRUE(blob.at("data")[i].is_number_integer() && blob.at("data")[i] >= 0 && blob.at("data")[i] <= 255);
    EXPECT_NE(blob.at("data"), second.at("power_trees").at("data"));
    EXPECT_NE(blob.at("internal"), second.at("power_trees").at("internal"));
    nlohmann::ordered_json ordered = nlohmann::ordered_json::object();
    ASSERT_TRUE(module.Save(ordered, true));
    std::vector<std::string> keys;
    for (const auto& item : ordered["power_trees"].items())
        keys.push_back(item.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"version", "data", "internal"}));

    for (const nlohmann::json& saved : {first, second})
    {
        CPowerTreesModule loaded;
        EXPECT_TRUE(loaded.Load(saved));
        EXPECT_EQ(loaded.UniversalXP, 12);
        EXPECT_EQ(loaded.GetPowerXPForCategory(2), 7);
    }
}

TEST_F(SaveModuleTest, KeysAreReadFromTheirHexDigits)
{
    constexpr CSaveModule::Key lower = CSaveModule::KeyFromHex("000102030405060708090a0b0c0d0e0f");
    constexpr CSaveModule::Key upper = CSaveModule::KeyFromHex("F0E1D2C3B4A5968778695A4B3C2D1E0F");
    EXPECT_EQ(lower, (CSaveModule::Key{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}));
    EXPECT_EQ(upper, (CSaveModule::Key{0xf0, 0xe1, 0xd2, 0xc3, 0xb4, 0xa5, 0x96, 0x87, 0x78, 0x69, 0x5a, 0x4b, 0x3c,
                                       0x2d, 0x1e, 0x0f}));
}

// Blobs enciphered outside the game with the build's default keys: a save written by an earlier
// build must keep loading, so the keys (and their reading from the settings) must not drift. Below
// module version 4 the power trees share the base save module's key.
TEST_F(SaveModuleTest, PowerTreesBlobsOfEarlierBuildsStillLoad)
{
    struct SCase
    {
        int moduleVersion;
        const char* internal;
        int64_t xpBeingConverted;
        uint64_t firstSlot;
    };
    const SCase cases[] = {
        {3,
         "zybgQs6Elf0w+4xkfAOjeIy/q5oMeU14vC6THcLfQQGSJZ2QrzxclZBbDHGeHKwVhTYViu4QUtMKnQBV2DG9uyy7OcwTMZtivnJ7JEbCAzxP"
         "H29CM5sSCCW08miNkh8HKDfwX5QZ/DvijOQIRxB6O7ttMqAspvQlAQu+v+BSOA4a/mQ8pO+4KITX6bRw50MCBqFgyeEnh05QOIt/AoPeb3Uy"
         "fbTCRW1t3jL9lYNBF5VSYQEaJsIEtjrd6nspysIARzF6ukomcbR0sle5YHrEJhePi+2+4fh7Y2qLyY0Hlll59T1rHCpPTi+9PkAJH65ylkuD"
         "1m+F7tY45qpIG1pW78TuiqBkiBoIJgJ/XEwSsJ5Z5FBEkeEa/SNc80bVgRl7cCn4wo88fZfWNByDRztGAUB8r2KEf+gwKSz45sVhNAh2tBeZ"
         "WIk9egj4jTWmkOZ0j3AWC6tfSI0pYerG/0LglSOu7Yhri0jiZlY+BSDL0vTa+1oJBuifcTWXoi97N1vspVm9vnhWU88PYzds6E/AQnjK4qQE"
         "2VYhj0IBiS/fSxZfmlo0KZil42grOYMDZ8896FeSkV64hGf/aQW9j4hHx3KKWm3z4pr2RA==",
         0, 3},
        {5,
         "kMbb6bbfYua9NbFIebsERlehzB7iCPuUXPTGURFyZYDsjyzBZ6McNhJp5uFcwROssuw8rLfr091jGzTrMeCFju/CtXvxhoIHy8cqZgFuFZzA"
         "RvD2hbUghFOUKPGIWl2+jrXMutvizO+RyF5SqinB4+SMtg9f821uk6ccZrk6wO4tTrvJJQDWqrIcQ1VpDbb/eOtAAjcKWHnafdsxNcIK4GUn"
         "EBpqoT56Yx+omRGFxXDC19prWjlckzLBkoEdqeTd2UKgN6wkiGOkzAL5QSPbZldPM7BwvWO4eA80U3IzYgKP+ZJgnvpSXbbDH2SmJn13FMKz"
         "39uVEPjQORhoYThEeUhBgwk3kbUoxi2XOqkd3Is3/sCm24ekBhE342VJdCg1rm2wkQ3oPSJLpqthOIncz1NA4y1pChe4a1A8/C+U6IMg4vLz"
         "niI88rXEplj1ILMOenKEouUhVHAaWI/MGuQnPWGzo0OF/IkiIsBXFDGEavHew4vlAa7v1xqZhq8aQ0TG1SkKDbqmruHoyMKDNAiINZ+n2kak"
         "LCCuIXN5eWT+zWY8cG4v6XdzwhF9/p33uCBPHhOf2dVPYBGxJnuN9T32+6eScg6OyaDPrUUpmArKXUpft1XCD/syfzJus4fvqT4NaEpFi8cH"
         "YuZXaDc0NEhZXPt45A1hu2ICHdAKiXWW2w==",
         7, 5},
    };
    for (const SCase& item : cases)
    {
        SCOPED_TRACE(item.moduleVersion);
        nlohmann::json data = nlohmann::json::array({item.moduleVersion});
        for (int i = 0; i < 16; ++i)
            data.push_back(i);
        const nlohmann::json saved = {{"power_trees", {{"version", 1}, {"data", data}, {"internal", item.internal}}}};
        CPowerTreesModule module;
        module.Reset();
        EXPECT_TRUE(module.Load(saved));
        EXPECT_EQ(module.UniversalXP, 12);
        EXPECT_EQ(module.GetPowerXPForCategory(6), 5);
        EXPECT_EQ(module.GetPowerSelectedForCategory(2), 11u);
        EXPECT_EQ(module.XPBeingConverted, item.xpBeingConverted);
        EXPECT_EQ(module.GetPowerCategoryForSlot(0), item.firstSlot);
    }
}

TEST_F(SaveModuleTest, TheStoredModuleVersionChoosesTheKeyAndIsPassedOn)
{
    CTestModule writer;
    writer.m_iVersion = 3;
    writer.m_sState = "";
    nlohmann::json saved = Saved(writer);
    EXPECT_EQ(saved["test_module"]["internal"], "");

    CTestModule reader;
    reader.m_iVersion = 5;
    saved["test_module"]["version"] = 7;
    saved["test_module"]["data"].push_back(99);
    EXPECT_TRUE(reader.Load(saved));
    EXPECT_EQ(reader.m_iLoadedVersion, 3);
    EXPECT_EQ(reader.m_sLoaded, "");

    writer.m_sState = "hello";
    saved = Saved(writer);
    saved["test_module"]["data"][1] = saved["test_module"]["data"][1].get<int>() + 256;
    EXPECT_TRUE(reader.Load(saved));
    EXPECT_EQ(reader.m_sLoaded, "hello");
}

TEST_F(SaveModuleTest, BrokenBlobsAreRefusedAndWrittenBackUnchanged)
{
    CTestModule writer;
    const nlohmann::json good = Saved(writer);
    struct Case
    {
        const char* what;
        nlohmann::json blob;
    };
    nlohmann::json shortData = good["test_module"];
    shortData["data"].erase(16);
    nlohmann::json badBase64 = good["test_module"];
    badBase64["internal"] = "%%%";
    nlohmann::json noVersion = good["test_module"];
    noVersion.erase("version");
    nlohmann::json textVector = good["test_module"];
    textVector["data"][4] = "x";
    const Case cases[] = {{"short vector", shortData},
                          {"not base64", badBase64},
                          {"no version", noVersion},
                          {"vector element not an integer", textVector},
                          {"not an object", 5}};
    for (const Case& c : cases)
    {
        CTestModule reader;
        EXPECT_FALSE(reader.Load(nlohmann::json{{"test_module", c.blob}})) << c.what;
        EXPECT_TRUE(reader.HasKeptBlob()) << c.what;
        EXPECT_EQ(reader.m_iLoadedVersion, -1) << c.what;
        nlohmann::ordered_json object = nlohmann::ordered_json::object();
        ASSERT_TRUE(reader.Save(object, true));
        EXPECT_EQ(nlohmann::json::parse(object.dump())["test_module"], c.blob) << c.what;
    }
    CTestModule absent;
    EXPECT_FALSE(absent.Load(nlohmann::json::object()));
    EXPECT_FALSE(absent.HasKeptBlob());
}

TEST_F(SaveModuleTest, APlainBlobHasNoVectorAndDoesNotLoadBack)
{
    CTestModule writer;
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    ASSERT_TRUE(writer.Save(object, false));
    EXPECT_EQ(object.dump(), R"({"test_module":{"version":1,"internal":"state"}})");
    CTestModule reader;
    EXPECT_FALSE(reader.Load(nlohmann::json::parse(object.dump())));
}
