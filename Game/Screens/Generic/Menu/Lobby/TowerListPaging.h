#pragma once

#include <algorithm>
#include <cstddef>

// The paging of the tower-select step's tower list: two towers a column, four columns in view,
// positions counted in columns from the first page at -1.5, three columns a page.
class CTowerListPaging
{
public:
    static constexpr float kFirstPage = -1.5f;
    static constexpr float kPageColumns = 3.0f;
    static constexpr int kColumnsInView = 4;

    // A list of the given number of towers; fewer than four columns are padded with empty ones,
    // so even an empty list has one page and nothing divides by zero.
    explicit CTowerListPaging(size_t towers) : m_iColumns(std::max(kColumnsInView, static_cast<int>((towers + 1) / 2)))
    {
    }

    int GetColumns() const { return m_iColumns; }
    float GetPosition() const { return m_fPosition; }
    // The last page's position.
    float GetLowerBound() const
    {
        return m_iColumns > kColumnsInView ? kFirstPage - static_cast<float>(m_iColumns - kColumnsInView) : kFirstPage;
    }
    bool CanPagePrevious() const { return m_fPosition < kFirstPage; }
    bool CanPageNext() const { return GetLowerBound() < m_fPosition; }

    // Follows the list where a drag left it, inside the first and the last page.
    void SetPosition(float position) { m_fPosition = std::clamp(position, GetLowerBound(), kFirstPage); }
    void PagePrevious() { m_fPosition = std::min(m_fPosition + kPageColumns, kFirstPage); }
    void PageNext() { m_fPosition = std::max(m_fPosition - kPageColumns, GetLowerBound()); }

private:
    int m_iColumns;
    float m_fPosition = kFirstPage;
};
