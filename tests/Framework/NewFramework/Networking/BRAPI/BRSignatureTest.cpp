// test-labels: threads
#include <gtest/gtest.h>

#include <thread>
#include <set>
#include <vector>

#include "Framework/NewFramework/Networking/BRAPI/BRSignature.h"
#include "Framework/NewFramework/Networking/BRAPI/BRUtilities.h"

TEST(BRSignature, NoncesCountUpAndKeepTheirOtherParts)
{
    BRSignature::ResetNonceCounterForTests();
    EXPECT_EQ(BRSignature::GenerateNonce(1700000000, 1699990000123), "0:1700000000:1699990000123");
    EXPECT_EQ(BRSignature::GenerateNonce(1700000000, 1699990000123), "1:1700000000:1699990000123");
    BRSignature::ResetNonceCounterForTests();
}

TEST(BRSignature, NoncesFromManyThreadsAreAllDifferent)
{
    BRSignature::ResetNonceCounterForTests();
    std::vector<std::vector<std::string>> made(4);
    std::vector<std::thread> threads;
    for (auto& list : made)
        threads.emplace_back(
            [&list]
            {
                for (int i = 0; i < 500; ++i)
                    list.push_back(BRSignature::GenerateNonce(1, 2));
            });
    for (std::thread& thread : threads)
        thread.join();
    std::set<std::string> all;
    for (const auto& list : made)
        all.insert(list.begin(), list.end());
    EXPECT_EQ(all.size(), 2000u);
    BRSignature::ResetNonceCounterForTests();
}

TEST(BRSignature, SignatureIsTheMd5OfTokenKeyDataAndNonceJoined)
{
    EXPECT_EQ(BRSignature::Generate("tok", "KEY", "{}", "0:1:2"), string_to_md5("tokKEY{}0:1:2"));
    EXPECT_EQ(BRSignature::Generate("", "KEY", "{}", "0:1:2"), string_to_md5("KEY{}0:1:2"));
    EXPECT_NE(BRSignature::Generate("", "KEY", "{}", "0:1:2"), BRSignature::Generate("", "KEY", "{ }", "0:1:2"));
}

TEST(BRSignature, ReplyIsVerifiedByExactLowerCaseHmac)
{
    const std::string sig = hmac_sha1("KEY", "{\"a\":1}", 64);
    EXPECT_TRUE(BRSignature::Verify("ignored", "KEY", "{\"a\":1}", sig));
    std::string upper = sig;
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_FALSE(BRSignature::Verify("", "KEY", "{\"a\":1}", upper));
    EXPECT_FALSE(BRSignature::Verify("", "KEY", "{\"a\":2}", sig));
    EXPECT_FALSE(BRSignature::Verify("", "KEY", "{\"a\":1}", sig.substr(1)));
    EXPECT_FALSE(BRSignature::Verify("", "KEY", "{\"a\":1}", ""));
}
