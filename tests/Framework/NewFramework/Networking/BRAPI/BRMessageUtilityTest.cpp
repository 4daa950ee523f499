#include <gtest/gtest.h>

#include <json/json.h>
#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Networking/BRAPI/Messages/BRMessageUtility.h"
#include "Framework/NewFramework/Networking/BRAPI/BRJSONText.h"
#include "tests/Support/CaptureLog.h"

namespace
{
bool Logged(const CCaptureLog& log, const std::string& text)
{
    for (const std::string& line : log.lines)
    {
        if (line.find(text) != std::string::npos)
            return true;
    }
    return false;
}

Json::Value JsoncppValue(const std::string& text)
{
    Json::Value value;
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    std::string errors;
    reader->parse(text.data(), text.data() + text.size(), &value, &errors);
    return value;
}

class BRMessageUtilityTest : public ::testing::Test
{
protected:
    void SetUp() override { CLogging::DestroySingleton(); }
    void TearDown() override { CLogging::DestroySingleton(); }
};
} // namespace

TEST_F(BRMessageUtilityTest, TimeReplyReadsTheDateTimeAndFailsWithoutDate)
{
    BRResponseUtilityTime time;
    EXPECT_TRUE(BRJSON::TryParse(time, std::string("{\"date\":{\"time\":1765670400123}}")));
    EXPECT_EQ(time.date.time, 1765670400123u);

    CCaptureLog log;
    BRResponseUtilityTime missing;
    EXPECT_FALSE(BRJSON::TryParse(missing, std::string("{\"now\":1}")));
    EXPECT_EQ(missing.date.time, 0u);
    EXPECT_TRUE(Logged(log, "object has no member called 'date'"));
}

TEST_F(BRMessageUtilityTest, RequestsWithoutFieldsAreEmptyObjectsInBothFamilies)
{
    EXPECT_EQ(BRJSON::Serialise(BRMessageUtilityTime()), "{}");
    EXPECT_EQ(BRJSON::Serialise(BRMessageUtilitySession()), "{}");
    EXPECT_EQ(BRJSONCPP::Serialise(BRMessageUtilityCountry()), "{}\n");
}

TEST_F(BRMessageUtilityTest, GeoIpRequestWritesAnEmptyListAsAnArray)
{
    BRMessageUtilityGeoIP request;
    request.ownIP = true;
    EXPECT_EQ(BRJSON::Serialise(request), "{\"distances\":false,\"ips\":[],\"ownIP\":true}");
}

TEST_F(BRMessageUtilityTest, GeoIpAddressMissingAKeyStaysInTheListAndTheLicenceIsRead)
{
    CCaptureLog log;
    BRResponseUtilityGeoIP reply;
    const std::string text =
        "{\"geoIP\":[{\"country_code\":\"GB\",\"country_code3\":\"GBR\",\"country_name\":\"United Kingdom\","
        "\"continent_code\":\"EU\",\"found\":true,\"ip\":\"1.2.3.4\",\"distances\":{\"a\":1}},"
        "{\"country_code\":\"FR\",\"country_code3\":\"FRA\",\"country_name\":\"France\",\"continent_code\":\"EU\","
        "\"found\":true,\"distances\":{}}],\"licence\":\"CC\"}";
    EXPECT_TRUE(BRJSON::TryParse(reply, text));
    ASSERT_EQ(reply.geoIP.size(), 2u);
    EXPECT_EQ(reply.geoIP[0].ip, "1.2.3.4");
    EXPECT_EQ(reply.geoIP[0].distances.size(), 1u);
    EXPECT_EQ(reply.geoIP[1].country_code, "FR");
    EXPECT_TRUE(reply.geoIP[1].found);
    EXPECT_EQ(reply.geoIP[1].ip, "");
    EXPECT_EQ(reply.licence, "CC");
    EXPECT_TRUE(Logged(log, "object is missing key: ip"));
}

TEST_F(BRMessageUtilityTest, SearchReplyWithANonObjectResultFailsAfterTheCounts)
{
    BRResponseUtilitySearch reply;
    EXPECT_FALSE(BRJSON::TryParse(reply, std::string("{\"total\":3,\"next\":2,\"found\":1,\"results\":[{},\"x\"]}")));
    EXPECT_EQ(reply.total, 3u);
    EXPECT_EQ(reply.next, 2u);
    EXPECT_EQ(reply.found, 1u);

    BRResponseUtilitySearch good;
    EXPECT_TRUE(
        BRJSON::TryParse(good, std::string("{\"total\":1,\"next\":0,\"found\":1,\"results\":[{\"id\":\"t\"}]}")));
    ASSERT_EQ(good.results.size(), 1u);
    EXPECT_EQ(good.results[0].at("id"), "t");
}

TEST_F(BRMessageUtilityTest, SearchRequestKeepsItsOptionsWhole)
{
    BRMessageUtilitySearch request;
    request.index = "tournaments";
    request.query = "state:open";
    request.limit = 10;
    request.options = nlohmann::json::parse("{\"sort\":[{\"created\":\"desc\"}]}").get<JSONObject>();
    EXPECT_EQ(BRJSON::Serialise(request), "{\"hint\":\"\",\"index\":\"tournaments\",\"limit\":10,\"offset\":0,"
                                          "\"options\":{\"sort\":[{\"created\":\"desc\"}]},\"query\":\"state:open\"}");
}

TEST_F(BRMessageUtilityTest, JsoncppGettersTakeWholeRealsAndRefuseOtherKinds)
{
    const Json::Value object = JsoncppValue("{\"whole\":5.0,\"minus\":-1,\"half\":5.5,\"flag\":\"true\",\"n\":3}");
    EXPECT_EQ(BRJSONCPP::GetUInt(object, "whole"), 5u);
    for (const char* key : {"minus", "half"})
    {
        try
        {
            BRJSONCPP::GetUInt(object, key);
            ADD_FAILURE() << key;
        }
        catch (const std::runtime_error& error)
        {
            EXPECT_EQ(std::string(error.what()), std::string("value is wrong type: ") + key);
        }
    }
    EXPECT_THROW(BRJSONCPP::GetBool(object, "flag"), std::runtime_error);
    EXPECT_EQ(BRJSONCPP::GetStringWithDefault(object, "absent", "fallback"), "fallback");
    EXPECT_THROW(BRJSONCPP::GetStringWithDefault(object, "n", "fallback"), std::runtime_error);
    try
    {
        BRJSONCPP::GetString(object, "absent");
        ADD_FAILURE();
    }
    catch (const std::runtime_error& error)
    {
        EXPECT_STREQ(error.what(), "object is missing key: absent");
    }
}

TEST_F(BRMessageUtilityTest, CountryReplyReadsOverJsoncppAndAnArrayFailsQuietlyAfterOneLine)
{
    BRResponseUtilityCountry country;
    EXPECT_TRUE(BRJSONCPP::TryParse(country, std::string("{\"country\":\"DE\",\"inEU\":true}")));
    EXPECT_EQ(country.country, "DE");
    EXPECT_TRUE(country.inEU);

    CCaptureLog log;
    BRResponseUtilityCountry fromArray;
    EXPECT_FALSE(BRJSONCPP::TryParse(fromArray, std::string("[\"DE\"]")));
    EXPECT_EQ(log.lines.size(), 1u);
    EXPECT_TRUE(Logged(log, "object is missing key: country"));
    EXPECT_FALSE(BRJSONCPP::TryParse(fromArray, std::string()));
}

TEST_F(BRMessageUtilityTest, SearchIndexMessagesCarryTheirValuesWhole)
{
    BRMessageUtilityEsUpdate update;
    update.index = "tournaments";
    update.id = "t1";
    update.modify = JsoncppValue("{\"state\":\"closed\",\"n\":[1,2]}");
    EXPECT_EQ(BRJSONCPP::Serialise(update),
              "{\"id\":\"t1\",\"index\":\"tournaments\",\"modify\":{\"n\":[1,2],\"state\":\"closed\"}}\n");

    BRResponseUtilityEsCreate created;
    EXPECT_TRUE(BRJSONCPP::TryParse(created, std::string("{\"document\":{\"id\":\"t1\"}}")));
    EXPECT_EQ(created.document["id"].asString(), "t1");
    BRResponseUtilityEsUpdate updated;
    EXPECT_TRUE(BRJSONCPP::TryParse(updated, std::string("{\"success\":true}")));
    EXPECT_TRUE(updated.success);
}
