// Help pages and their pictures. A page of any bytes keeps every field within its room; a link
// name that passes the check never leads out of the tutor folder; a picture judged complete holds
// every byte its headers promise (sizes computed here in 128 bits), and a run-length picture judged
// complete stays complete with more bytes after it.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <sstream>
#include <string>

#include "fuzz_check.h"
#include "scratch_file.h"
#include "support/bitmap_file.h"
#include "support/tutor_pages.h"

using namespace kelvora;

namespace {

void checkLink(const std::string& name) {
    if (!tutorNameConfined(name)) return;
    std::string path = "tutor/" + name;
    for (char& c : path)
        if (c == '\\') c = '/';
    // Windows normalises to its own separator; the check reads the generic one.
    const std::string normal = std::filesystem::path(path).lexically_normal().generic_string();
    FUZZ_CHECK(normal.rfind("tutor/", 0) == 0);
}

std::uint32_t le32(const std::string& s, std::size_t at) {
    return std::uint32_t(static_cast<unsigned char>(s[at])) |
           std::uint32_t(static_cast<unsigned char>(s[at + 1])) << 8 |
           std::uint32_t(static_cast<unsigned char>(s[at + 2])) << 16 |
           std::uint32_t(static_cast<unsigned char>(s[at + 3])) << 24;
}

void checkPicture(const std::string& bytes) {
    bool complete = false;
    {
        const ScratchFile scratch("kelvora-fuzz-bitmap-", bytes);
        complete = !scratch.path().empty() && bitmapFileComplete(scratch.path());
    }
    if (!complete) return;
    FUZZ_CHECK(bytes.size() >= 54 && bytes[0] == 'B' && bytes[1] == 'M');
    const std::uint32_t compression = le32(bytes, 30);
    const auto width = static_cast<std::int32_t>(le32(bytes, 18));
    const auto height = static_cast<std::int32_t>(le32(bytes, 22));
    const unsigned bits = static_cast<unsigned char>(bytes[28]) | static_cast<unsigned char>(bytes[29]) << 8;
    const std::uint32_t offset = le32(bytes, 10);
    FUZZ_CHECK(width > 0 && height != 0 && bits > 0 && offset <= bytes.size());
    if (compression == 0 || compression == 3) {
        const unsigned __int128 stride = (static_cast<unsigned __int128>(width) * bits + 31) / 32 * 4;
        const unsigned __int128 rows = height < 0 ? -static_cast<__int128>(height) : height;
        FUZZ_CHECK(static_cast<unsigned __int128>(offset) + stride * rows <= bytes.size());
    } else {
        FUZZ_CHECK(compression == 1 || compression == 2);
        const std::uint64_t rows = height < 0 ? -static_cast<std::int64_t>(height) : height;
        const std::string data = bytes.substr(offset);
        FUZZ_CHECK(rlePixelsComplete(data + std::string(8, '\0'), compression == 2, rows));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::istringstream in(bytes);
    const TutorPage page = readTutorPage(in);
    FUZZ_CHECK(page.title.size() < kTutorTitleRoom && page.picture.size() < kTutorPictureRoom);
    FUZZ_CHECK(page.previous.size() < kTutorLinkRoom && page.next.size() < kTutorLinkRoom);
    FUZZ_CHECK(page.body.size() <= kTutorBodyMax);
    for (const std::string* link : {&page.picture, &page.previous, &page.next}) checkLink(*link);
    checkLink(bytes.substr(0, 200));
    checkPicture(bytes);
    return 0;
}
