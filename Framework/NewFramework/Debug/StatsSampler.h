#pragma once

#include <cstdint>
#include <vector>

// The most recent values of a measurement with their average and peak. No lock: a reader on
// another thread than the one adding samples needs the owner's synchronisation.
class CStatsSampler
{
public:
    // Keeps at most window samples.
    explicit CStatsSampler(uint32_t window);

    // Appends the value, drops the oldest when there are more than the window, and recomputes.
    void AddSample(const double& value);
    // Drops every sample; the average and peak keep their values until the next sample.
    void ClearSamples();
    // The n-th most recent sample (0 is the newest); 0 when there are none. An n at or beyond
    // the number of samples throws std::out_of_range.
    double GetRecentSample(uint32_t n) const;
    double GetAverage() const { return m_dAverage; }
    // The largest sample, and never below 0.
    double GetPeak() const { return m_dPeak; }

private:
    // Average and peak from every sample.
    void Recompute();

    uint32_t m_uWindow;
    std::vector<double> m_samples; // oldest first
    double m_dAverage = 0.0;
    double m_dPeak = 0.0;
    // The sum and largest value of the samples held. While none is dropped a new sample only adds
    // to them, which gives the same result as summing them all again in order.
    double m_dSum = 0.0;
    double m_dLargest = 0.0;
};
