#pragma once
#include <string_view>

// Whether keys are in a sorted list, for keys asked in ascending order: one walk over the list in
// all, where a search per key would cost a practice of 100,000 patients 17 comparisons each.
namespace kelvora::admin {

template <class SortedList> class AscendingLookup {
public:
    explicit AscendingLookup(const SortedList& sorted) : next_(sorted.begin()), end_(sorted.end()) {}
    bool has(std::string_view key) {
        while (next_ != end_ && std::string_view(*next_) < key) ++next_;
        return next_ != end_ && std::string_view(*next_) == key;
    }

private:
    typename SortedList::const_iterator next_;
    typename SortedList::const_iterator end_;
};

} // namespace kelvora::admin
