#pragma once

// The duration texts, long and short, as a language file lists them; tests of anything that
// writes durations put them in their English file.
inline constexpr const char* kDurationTexts = R"(
            <T id="LOC_DURATIONFORMAT_Second">%d second</T>
            <T id="LOC_DURATIONFORMAT_Seconds">%d seconds</T>
            <T id="LOC_DURATIONFORMAT_Minute">%d minute</T>
            <T id="LOC_DURATIONFORMAT_Minutes">%d minutes</T>
            <T id="LOC_DURATIONFORMAT_Hour">%d hour</T>
            <T id="LOC_DURATIONFORMAT_Hours">%d hours</T>
            <T id="LOC_DURATIONFORMAT_Day">%d day</T>
            <T id="LOC_DURATIONFORMAT_Days">%d days</T>
            <T id="LOC_DURATIONFORMATSHORT_Second">%ds</T>
            <T id="LOC_DURATIONFORMATSHORT_Seconds">%ds</T>
            <T id="LOC_DURATIONFORMATSHORT_Minute">%dm</T>
            <T id="LOC_DURATIONFORMATSHORT_Minutes">%dm</T>
            <T id="LOC_DURATIONFORMATSHORT_Hour">%dh</T>
            <T id="LOC_DURATIONFORMATSHORT_Hours">%dh</T>
            <T id="LOC_DURATIONFORMATSHORT_Day">%dd</T>
            <T id="LOC_DURATIONFORMATSHORT_Days">%dd</T>
)";
