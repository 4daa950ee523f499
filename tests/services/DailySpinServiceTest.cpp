// test-labels: threads
#include "Framework/NewFramework/Networking/BRAPI/Modules/BRModuleBank.h"

#include <cstdint>
#include <ctime>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "ModuleServices.h"

// The daily prize wheel through the client's bank module, against the double's spin route: the
// service draws the prize from the published list, one spin a period per account, kept across a
// restart, and nothing for a player not signed in or a wheel that is off.
namespace
{
constexpr int64_t kPeriodMs = 60000;
// The double's clock is fixed near the real one: the client's nonces carry the real time.
const int64_t kStartMs = static_cast<int64_t>(std::time(nullptr)) * 1000;

class DailySpinServiceTest : public ModuleServicesTest
{
protected:
    std::vector<std::string> DoubleArguments() override
    {
        std::ofstream(SettingsPath()) << nlohmann::json{{"settings", {{"DailySpinner", Spinner()}}}}.dump();
        return {"--server-settings", SettingsPath()};
    }
    virtual nlohmann::json Spinner() const
    {
        return {{"Enabled", true},
                {"SpinResetDurationMS", kPeriodMs},
                {"Prizes",
                 {{{"Name", "medallions_50"}, {"Type", "Medallions"}, {"Quantity", 50}},
                  {{"Name", "energy_5"}, {"Type", "Energy"}, {"Quantity", 5}},
                  // Kinds the service cannot give, and quantities out of range, are dropped.
                  {{"Name", "spins_1"}, {"Type", "Spins"}, {"Quantity", 1}},
                  {{"Name", "medallions_none"}, {"Type", "Medallions"}, {"Quantity", 0}}}}};
    }
    std::string SettingsPath() const { return (settingsFolder.Path() / "settings.json").string(); }

    SServiceOutcome<BRResponseBankDailySpin> SpinAt(int64_t nowMs)
    {
        EXPECT_TRUE(services.SetFaults({{"fixedTimeMs", nowMs}}));
        SServiceOutcome<BRResponseBankDailySpin> outcome;
        BRMessageBankDailySpin message;
        Modules()->Bank()->SpinDaily(message, Into(outcome));
        EXPECT_TRUE(Await(outcome));
        return outcome;
    }
    static std::string ErrorOf(const SServiceOutcome<BRResponseBankDailySpin>& outcome)
    {
        return outcome.error ? outcome.error->m_sTypeText : std::string();
    }

    CTempDir settingsFolder;
};

class DailySpinOffServiceTest : public DailySpinServiceTest
{
protected:
    nlohmann::json Spinner() const override
    {
        return {{"Enabled", false},
                {"SpinResetDurationMS", kPeriodMs},
                {"Prizes", {{{"Name", "medallions_50"}, {"Type", "Medallions"}, {"Quantity", 50}}}}};
    }
};
} // namespace

TEST_F(DailySpinServiceTest, TheServiceDrawsAPublishedPrizeOnceAPeriodForEachAccount)
{
    const SDoublePlayer ann = MakePlayer("Ann");
    const SDoublePlayer bob = MakePlayer("Bob");
    PlayAs(ann);
    const auto first = SpinAt(kStartMs);
    ASSERT_FALSE(first.error.has_value()) << ErrorOf(first);
    const std::set<std::pair<std::string, int64_t>> givable = {{"Medallions", 50}, {"Energy", 5}};
    EXPECT_EQ(givable.count({first.response.spin.type, first.response.spin.quantity}), 1u)
        << first.response.spin.type << " " << first.response.spin.quantity;
    EXPECT_TRUE(first.response.spin.prize == "medallions_50" || first.response.spin.prize == "energy_5")
        << first.response.spin.prize;
    EXPECT_EQ(first.response.spin.spunMs, kStartMs);
    EXPECT_EQ(first.response.spin.nextSpinMs, kStartMs + kPeriodMs);

    // Within the period the wheel does not turn again for her, but does for another account.
    EXPECT_EQ(ErrorOf(SpinAt(kStartMs + kPeriodMs - 1)), "ERR_DAILY_SPIN_NOT_READY");
    PlayAs(bob);
    EXPECT_FALSE(SpinAt(kStartMs + 1).error.has_value());

    // Once the period has passed, it turns again.
    PlayAs(ann);
    const auto next = SpinAt(kStartMs + kPeriodMs);
    ASSERT_FALSE(next.error.has_value()) << ErrorOf(next);
    EXPECT_EQ(next.response.spin.spunMs, kStartMs + kPeriodMs);
}

TEST_F(DailySpinServiceTest, ASpinIsKeptAcrossARestartAndNeedsASession)
{
    // Not signed in: no spin.
    auto [status, refusal] = Call("/bank/daily/spin", nlohmann::json::object());
    EXPECT_EQ(status, 500);
    EXPECT_EQ(refusal.value("type", ""), "ERR_NOT_LOGGED_IN");

    CTempDir folder;
    services.Stop();
    ASSERT_TRUE(services.Start(folder.Path().string(), DoubleArguments()));
    SBREndpointSettings settings;
    settings.apiBase[BRCLUSTER_LIVE] = services.BaseUrl();
    BREndpoints::SetSettings(settings);
    const SDoublePlayer ann = MakePlayer("Ann");
    PlayAs(ann);
    ASSERT_FALSE(SpinAt(kStartMs).error.has_value());

    services.Stop();
    ASSERT_TRUE(services.Start(folder.Path().string(), DoubleArguments()));
    settings.apiBase[BRCLUSTER_LIVE] = services.BaseUrl();
    BREndpoints::SetSettings(settings);
    EXPECT_EQ(ErrorOf(SpinAt(kStartMs + 1000)), "ERR_DAILY_SPIN_NOT_READY") << "the restart forgot the spin";
}

TEST_F(DailySpinOffServiceTest, AWheelTheSettingsTurnOffGivesNothing)
{
    PlayAs(MakePlayer("Ann"));
    EXPECT_EQ(ErrorOf(SpinAt(kStartMs)), "ERR_DAILY_SPIN_DISABLED");
}
