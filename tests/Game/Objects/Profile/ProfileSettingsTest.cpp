// The profile settings from the server settings.
#include "Game/Objects/Profile/ProfileSettings.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Debug/Logging.h"

namespace
{
class ProfileSettingsTest : public ::testing::Test
{
protected:
    void SetUp() override { NProfile::SSettings::ResetToDefaults(); }
    void TearDown() override
    {
        NProfile::SSettings::ResetToDefaults();
        CLogging::DestroySingleton();
    }
};
} // namespace

TEST_F(ProfileSettingsTest, OnlyPresentKeysChangeAndAChangeIsReportedOnce)
{
    EXPECT_FALSE(NProfile::SSettings::ReadFromSKU(nlohmann::json::object(), nullptr));
    const nlohmann::json settings = {{"max_upload_retries", 3}};
    EXPECT_TRUE(NProfile::SSettings::ReadFromSKU(settings, nullptr));
    EXPECT_EQ(NProfile::SSettings::iMaxUploadRetries, 3);
    EXPECT_TRUE(NProfile::SSettings::bResetAlienProfile);
    EXPECT_FALSE(NProfile::SSettings::ReadFromSKU(settings, nullptr));
}

TEST_F(ProfileSettingsTest, AMistypedKeyStopsTheReadThereAndAnswersFalse)
{
    const nlohmann::json settings = {{"reset_alien_profile", false},
                                     {"attempt_create_account", false},
                                     {"block_while_uploading", true},
                                     {"max_upload_retries", "3"},
                                     {"show_help_on_failure", true}};
    EXPECT_FALSE(NProfile::SSettings::ReadFromSKU(settings, nullptr));
    EXPECT_FALSE(NProfile::SSettings::bResetAlienProfile);
    EXPECT_FALSE(NProfile::SSettings::bAttemptCreateAccount);
    EXPECT_TRUE(NProfile::SSettings::bBlockInputWhileUploadingProfile);
    EXPECT_EQ(NProfile::SSettings::iMaxUploadRetries, 0);
    EXPECT_FALSE(NProfile::SSettings::bShowHelpOnFailure);
}
