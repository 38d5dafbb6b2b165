#include "prescription/text_lines.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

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
    const std::size_t at = pos_;
    std::size_t start, textEnd, end;
    if (!nextWhole(start, textEnd, end)) return false;
    if (textEnd - start > room) {
        // Over-long: the rest of the line is read as the next line.
        line = std::string_view(data_).substr(start, room);
        pos_ = at + room;
        return true;
    }
    line = std::string_view(data_).substr(start, textEnd - start);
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

int replaceFileContent(const std::string& nativePath, const std::string& content) {
    const std::string temp = nativePath + ".new" + std::to_string(::getpid());
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return errno;
    std::size_t done = 0;
    while (done < content.size()) {
        const ssize_t n = ::write(fd, content.data() + done, content.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            const int e = errno;
            ::close(fd);
            ::unlink(temp.c_str());
            return e;
        }
        done += static_cast<std::size_t>(n);
    }
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        const int e = errno;
        ::unlink(temp.c_str());
        return e;
    }
    if (::rename(temp.c_str(), nativePath.c_str()) != 0) {
        const int e = errno;
        ::unlink(temp.c_str());
        return e;
    }
    // The rename itself must reach the disk too.
    std::string folder = folderOf(nativePath);
    if (folder.empty()) folder = ".";
    const int dfd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return 0;
}

} // namespace kelvora
