#pragma once

#include <cstdint>

#include <boost/container/small_vector.hpp>

// Decides whether an object qualifies (a quib to target, a wave to modify, a tower to modify, a
// child task to build) by terms over numbered attributes of the object. Each kind of object has
// its own filter class, which reads those attributes.
class CTargetingFilter
{
public:
    // The two term lists.
    enum eList : uint32_t
    {
        eList_PreCheck = 0, // exact-value terms, tested first
        eList_Terms = 1,    // include and exclude terms
    };

    // One term: with mode 0 (include) the attribute must share a bit with the mask; with any
    // other mode (exclude) it must share none.
    struct STerm
    {
        uint32_t attribute = 0; // a single bit naming the attribute
        uint64_t mask = 0;
        uint32_t mode = 0;

        bool operator==(const STerm&) const = default;
    };

    // Room for five terms in each list before anything is allocated.
    using tTerms = boost::container::small_vector<STerm, 5>;

    virtual ~CTargetingFilter() = default;

    // The value of an attribute of the object; 0 for an attribute the class does not know.
    virtual uint64_t GetFlags(const void* object, uint32_t attribute) const = 0;

    // Appends to list 0 or 1; any other list is ignored.
    void AddFilterTerm(uint32_t list, const STerm& term);
    // Removes the first term equal in attribute, mask and mode; nothing else happens otherwise.
    void RemoveFilterTerm(uint32_t list, const STerm& term);
    // Empties both lists.
    void Reset();
    // Whether the object passes: no exact pre-check match, and every term holds.
    bool Filter(const void* object) const;

    const tTerms& GetPreCheckTerms() const { return m_PreCheckTerms; }
    const tTerms& GetTerms() const { return m_Terms; }

protected:
    CTargetingFilter() = default;
    CTargetingFilter(const CTargetingFilter&) = default;
    CTargetingFilter& operator=(const CTargetingFilter&) = default;

private:
    tTerms* List(uint32_t list);

    tTerms m_PreCheckTerms;
    tTerms m_Terms;
};
