#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

// Where each key was first met, for the duplicates of a large index. The keys are views: the
// bytes they look at must outlive the table. Open addressing over slots of 8 bytes (a hash and
// the key's number), the keys beside them in the order met: a practice of 100,000 patients pays
// no allocation per entry, and a probe stays within a table that fits the cache.
namespace kelvora::admin {

class FirstSeen {
public:
    explicit FirstSeen(std::size_t expected);
    // Records `key` at `at` (0 or more) when it is new and returns -1; otherwise returns where it
    // was first met.
    std::int64_t firstOrAdd(std::string_view key, std::int64_t at);

private:
    struct Slot {
        std::uint32_t hash = 0;
        std::uint32_t key = 0; // 1 + the key's number; 0: empty
    };
    struct Key {
        std::string_view text;
        std::int64_t at;
    };
    std::vector<Slot> slots_;
    std::vector<Key> keys_;
    void place(std::uint32_t hash, std::uint32_t key);
    void grow();
};

} // namespace kelvora::admin
