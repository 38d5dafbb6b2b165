#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

// Where each key was first met, for the duplicates of a large index. The keys are views: the
// bytes they look at must outlive the table. One block of slots, open addressing: a practice of
// 100,000 patients pays no allocation per entry.
namespace kelvora::admin {

class FirstSeen {
public:
    explicit FirstSeen(std::size_t expected);
    // Records `key` at `at` when it is new and returns -1; otherwise returns where it was first met.
    std::int64_t firstOrAdd(std::string_view key, std::int64_t at);

private:
    struct Slot {
        std::string_view key;
        std::int64_t at = -1; // -1: empty
    };
    std::vector<Slot> slots_;
    std::size_t used_ = 0;
    void grow();
};

} // namespace kelvora::admin
