#pragma once

#include <cstdint>

#include <boost/container/small_vector.hpp>

// The terms that decide whether an object qualifies (a quib to target, a wave to modify, a tower
// to modify, a child task to build), over numbered attributes of the object. The definition
// readers fill the terms through this class; each kind of object has its own typed filter below,
// which reads those attributes and applies the terms.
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

    // Appends to list 0 or 1; any other list is ignored.
    void AddFilterTerm(uint32_t list, const STerm& term);
    // Removes the first term equal in attribute, mask and mode; nothing else happens otherwise.
    void RemoveFilterTerm(uint32_t list, const STerm& term);
    // Empties both lists.
    void Reset();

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

// The filter of one kind of object, which it is handed typed (a pointer, or a value such as a
// child index).
template <class TObject> class CTypedTargetingFilter : public CTargetingFilter
{
public:
    // The value of an attribute of the object; 0 for an attribute the class does not know.
    virtual uint64_t GetFlags(TObject object, uint32_t attribute) const = 0;

    // Whether the object passes: no exact pre-check match, and every term holds.
    bool Filter(TObject object) const
    {
        return FilterBy(object, [this](TObject of, uint32_t attribute) { return GetFlags(of, attribute); });
    }

protected:
    // Filter, with the attributes read through flags(object, attribute), which must answer as
    // GetFlags does: a filter that knows its object reads them without a call per term.
    template <class TFlags> bool FilterBy(TObject object, const TFlags& flags) const
    {
        // Exact-value exclusions; pre-check terms of another mode are not looked at.
        for (const STerm& term : GetPreCheckTerms())
        {
            if (term.mode == 1 && flags(object, term.attribute) == term.mask)
                return false;
        }
        // No terms: everything passes. The first term that does not hold fails the object.
        for (const STerm& term : GetTerms())
        {
            const uint64_t shared = flags(object, term.attribute) & term.mask;
            const bool holds = term.mode == 0 ? shared != 0 : shared == 0;
            if (!holds)
                return false;
        }
        return true;
    }

    CTypedTargetingFilter() = default;
    CTypedTargetingFilter(const CTypedTargetingFilter&) = default;
    CTypedTargetingFilter& operator=(const CTypedTargetingFilter&) = default;
};
