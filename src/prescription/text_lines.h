#pragma once
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/file_replace.h"

// Reads text files line by line the way the stored formats expect: a line ends with "\n" or
// "\r\n" (files written on Windows), and a line longer than the reader's room is split, the
// remainder being read as a line of its own.
namespace kelvora {

class LineReader {
public:
    explicit LineReader(std::string_view data, std::size_t position = 0) : data_(data), pos_(position) {}

    // The next line without its line end, at most `room` bytes; false at the end of the data.
    // The view stays valid while the data does.
    bool next(std::string_view& line, std::size_t room);
    bool next(std::string& line, std::size_t room);
    // Start and end (after the line end) of the next whole line, however long; false at the end.
    bool nextWhole(std::size_t& start, std::size_t& textEnd, std::size_t& end);
    // Byte offset just after the last line read.
    std::size_t position() const { return pos_; }
    void seek(std::size_t position) { pos_ = position < data_.size() ? position : data_.size(); }
    bool atEnd() const { return pos_ >= data_.size(); }

private:
    std::string_view data_;
    std::size_t pos_;
};

// Reads a whole file (native path) into `out`; false when it cannot be opened.
bool readTextFile(const std::string& nativePath, std::string& out);

} // namespace kelvora
