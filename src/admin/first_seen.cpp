/*
 * A hash table with open addressing and linear probing, mapping each key to the position where it
 * was first met. firstOrAdd doubles the slots before an insertion that would make them more than
 * half full, so every probe reaches an empty slot.
 */
#include "admin/first_seen.h"

namespace kelvora::admin {
namespace {

// FNV-1a, then the high bits folded down: index keys are short and alike ("P1", "P2"...).
std::uint32_t hashOf(std::string_view key) {
    // The 64-bit FNV-1a offset basis and prime.
    std::uint64_t h = 14695981039346656037ull;
    for (const char c : key) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    return static_cast<std::uint32_t>(h ^ (h >> 32));
}

std::size_t roomFor(std::size_t keys) {
    // The smallest power of two, at least 16, that is twice the expected key count or more: 100
    // keys give 256. A power of two lets the probe use a mask.
    std::size_t room = 16;
    while (room < keys * 2) room *= 2; // at most half full
    return room;
}

} // namespace

FirstSeen::FirstSeen(std::size_t expected) : slots_(roomFor(expected)) {
    keys_.reserve(expected);
}

std::int64_t FirstSeen::firstOrAdd(std::string_view key, std::int64_t at) {
    // Growth comes before the probe. With 16 slots holding 8 keys, the ninth key gives (8+1)*2 =
    // 18 > 16 and the table doubles to 32.
    if ((keys_.size() + 1) * 2 > slots_.size()) grow();
    const std::uint32_t hash = hashOf(key);
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        Slot& s = slots_[i];
        if (s.key == 0) {
            keys_.push_back({key, at});
            s = {hash, static_cast<std::uint32_t>(keys_.size())};
            return -1;
        }
        // Hashes are compared first, so the key texts are compared only on a hash match.
        if (s.hash == hash && keys_[s.key - 1].text == key) return keys_[s.key - 1].at;
    }
}

void FirstSeen::place(std::uint32_t hash, std::uint32_t key) {
    const std::size_t mask = slots_.size() - 1;
    std::size_t i = hash & mask;
    while (slots_[i].key != 0) i = (i + 1) & mask;
    slots_[i] = {hash, key};
}

// Only the slots are rebuilt. keys_ is left untouched, so the key numbers stored in the slots stay
// valid.
void FirstSeen::grow() {
    std::vector<Slot> old(slots_.size() * 2);
    old.swap(slots_);
    for (const Slot& s : old)
        if (s.key != 0) place(s.hash, s.key);
}

} // namespace kelvora::admin
