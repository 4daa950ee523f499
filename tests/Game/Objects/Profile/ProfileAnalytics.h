#pragma once

#include "tests/Support/AnalyticsRecorder.h"

// Every analytics event the profile sends, with the groups the profile uses open.
class CProfileAnalytics : public CAnalyticsRecorder
{
public:
    CProfileAnalytics() : CAnalyticsRecorder("profile-test", {AnalyticsEventGroups::Account}) {}
};
