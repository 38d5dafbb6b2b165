#pragma once
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "patients/history_record.h"

namespace kelvora {

// What a look at a history (PatientSession::openHistoryForLooking) found.
struct HistoryLook {
    enum Status { Opened, Missing, Held, Unreadable, UnknownFormat } status = Unreadable;
    std::int64_t fileSize = -1; // as found on disk
    int recordSize = -1;        // the header's record size; -1 when the file has no whole header
};

// A byte vector that leaves new elements uninitialised: the image is read over at once, and
// zero-filling a long history first would cost as much as reading it.
template <typename T> struct NoInitAllocator : std::allocator<T> {
    template <typename U> struct rebind { using other = NoInitAllocator<U>; };
    NoInitAllocator() = default;
    template <typename U> NoInitAllocator(const NoInitAllocator<U>&) noexcept {}
    template <typename U> void construct(U* p) noexcept { ::new (static_cast<void*>(p)) U; }
    template <typename U, typename... A> void construct(U* p, A&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<A>(args)...);
    }
};
// A history's header and whole records, as on disk.
using HistoryImage = std::vector<unsigned char, NoInitAllocator<unsigned char>>;

} // namespace kelvora
