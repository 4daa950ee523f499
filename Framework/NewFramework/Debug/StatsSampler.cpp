#include "Framework/NewFramework/Debug/StatsSampler.h"

#include <algorithm>
#include <stdexcept>

CStatsSampler::CStatsSampler(uint32_t window) : m_uWindow(window) {}

void CStatsSampler::AddSample(const double& value)
{
    m_samples.push_back(value);
    if (m_samples.size() > m_uWindow)
    {
        m_samples.erase(m_samples.begin());
        Recompute();
        return;
    }
    m_dSum += value;
    m_dLargest = std::max(m_dLargest, value);
    m_dAverage = m_dSum / static_cast<double>(m_samples.size());
    m_dPeak = m_dLargest;
}

void CStatsSampler::ClearSamples()
{
    m_samples.clear();
    m_dSum = 0.0;
    m_dLargest = 0.0;
}

double CStatsSampler::GetRecentSample(uint32_t n) const
{
    if (m_samples.empty())
        return 0.0;
    if (n >= m_samples.size())
        throw std::out_of_range("CStatsSampler::GetRecentSample: no such sample");
    return m_samples[m_samples.size() - 1 - n];
}

void CStatsSampler::Recompute()
{
    // The count is as wide as the window, so a window of more than 65,535 samples averages right.
    const size_t count = m_samples.size();
    m_dSum = 0.0;
    m_dLargest = 0.0;
    for (double sample : m_samples)
    {
        m_dSum += sample;
        m_dLargest = std::max(m_dLargest, sample);
    }
    m_dAverage = count == 0 ? 0.0 : m_dSum / static_cast<double>(count);
    m_dPeak = count == 0 ? 0.0 : m_dLargest;
}
