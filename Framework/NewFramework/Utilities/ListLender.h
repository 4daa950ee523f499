#pragma once

#include <cstddef>
#include <memory>
#include <vector>

// Working lists for a code path that runs thousands of times a step (a firing's new tasks, the
// towers a burst reaches): a list is lent for the borrower's scope and kept, with its capacity,
// for the next borrower, so the steady step allocates nothing. A borrower inside another's scope
// (a firing made by a firing) gets a list of its own. Every list is empty when lent and emptied
// when given back. Main thread only; the lender must outlive its loans.
template <class TList> class TListLender
{
public:
    class CLoan
    {
    public:
        explicit CLoan(TListLender& lender) : m_Lender(lender)
        {
            if (lender.m_Lent == lender.m_Lists.size())
                lender.m_Lists.push_back(std::make_unique<TList>());
            m_pList = lender.m_Lists[lender.m_Lent++].get();
            m_pList->clear();
        }
        ~CLoan()
        {
            m_pList->clear();
            --m_Lender.m_Lent;
        }
        CLoan(const CLoan&) = delete;
        CLoan& operator=(const CLoan&) = delete;

        TList& Get() { return *m_pList; }

    private:
        TListLender& m_Lender;
        TList* m_pList;
    };

    TListLender() = default;
    TListLender(const TListLender&) = delete;
    TListLender& operator=(const TListLender&) = delete;

    // How many lists are out now.
    std::size_t GetLentCount() const { return m_Lent; }

private:
    std::vector<std::unique_ptr<TList>> m_Lists;
    std::size_t m_Lent = 0;
};
