#include "admin/first_seen.h"

namespace kelvora::admin {
namespace {

// FNV-1a, then the high bits folded down: index keys are short and alike ("P1", "P2"...).
std::size_t hashOf(std::string_view key) {
    std::uint64_t h = 14695981039346656037ull;
    for (const char c : key) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    return static_cast<std::size_t>(h ^ (h >> 29));
}

std::size_t roomFor(std::size_t keys) {
    std::size_t room = 16;
    while (room < keys * 2) room *= 2; // at most half full
    return room;
}

} // namespace

FirstSeen::FirstSeen(std::size_t expected) : slots_(roomFor(expected)) {}

std::int64_t FirstSeen::firstOrAdd(std::string_view key, std::int64_t at) {
    if ((used_ + 1) * 2 > slots_.size()) grow();
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = hashOf(key) & mask;; i = (i + 1) & mask) {
        Slot& s = slots_[i];
        if (s.at < 0) {
            s = {key, at};
            ++used_;
            return -1;
        }
        if (s.key == key) return s.at;
    }
}

void FirstSeen::grow() {
    std::vector<Slot> old(slots_.size() * 2);
    old.swap(slots_);
    used_ = 0;
    for (const Slot& s : old)
        if (s.at >= 0) firstOrAdd(s.key, s.at);
}

} // namespace kelvora::admin
