#include "prescription/text_lines.h"

#include <cstdio>
#include <cstring>

#include "platform/paths.h"

namespace kelvora {

bool LineReader::nextWhole(std::size_t& start, std::size_t& textEnd, std::size_t& end) {
    if (pos_ >= data_.size()) return false;
    start = pos_;
    const void* nl = std::memchr(data_.data() + pos_, '\n', data_.size() - pos_);
    if (nl) {
        textEnd = static_cast<std::size_t>(static_cast<const char*>(nl) - data_.data());
        end = textEnd + 1;
        if (textEnd > start && data_[textEnd - 1] == '\r') --textEnd;
    } else {
        textEnd = end = data_.size();
    }
    pos_ = end;
    return true;
}

bool LineReader::next(std::string_view& line, std::size_t room) {
    if (pos_ >= data_.size()) return false;
    const std::size_t start = pos_;
    const std::size_t rest = data_.size() - start;
    // The first room + 2 bytes tell a line that fits (with its "\r\n") from an over-long one;
    // searching the whole line for every piece made a long line cost its length squared.
    const std::size_t look = room < rest && rest - room > 2 ? room + 2 : rest;
    const void* nl = std::memchr(data_.data() + start, '\n', look);
    std::size_t textEnd = start + look;
    std::size_t end = textEnd;
    if (nl) {
        textEnd = static_cast<std::size_t>(static_cast<const char*>(nl) - data_.data());
        end = textEnd + 1;
        if (textEnd > start && data_[textEnd - 1] == '\r') --textEnd;
    }
    if (textEnd - start > room) {
        // Over-long: the rest of the line is read as the next line.
        line = std::string_view(data_).substr(start, room);
        pos_ = start + room;
        return true;
    }
    line = std::string_view(data_).substr(start, textEnd - start);
    pos_ = end;
    return true;
}

bool LineReader::next(std::string& line, std::size_t room) {
    std::string_view view;
    if (!next(view, room)) return false;
    line.assign(view);
    return true;
}

bool readTextFile(const std::string& nativePath, std::string& out) {
    out.clear();
    std::FILE* f = std::fopen(nativePath.c_str(), "rb");
    if (!f) return false;
    char buf[65536];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
    const bool ok = !std::ferror(f);
    std::fclose(f);
    return ok;
}

} // namespace kelvora
