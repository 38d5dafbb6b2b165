#include "prescription/text_lines.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

#include "platform/paths.h"

namespace kelvora {

bool LineReader::next(std::string& line, std::size_t room) {
    if (pos_ >= data_.size()) return false;
    const std::size_t end = data_.find('\n', pos_);
    std::size_t textEnd = end == std::string::npos ? data_.size() : end;
    std::size_t lineEnd = end == std::string::npos ? data_.size() : end + 1;
    if (textEnd > pos_ && data_[textEnd - 1] == '\r' && end != std::string::npos) --textEnd;
    if (textEnd - pos_ > room) {
        // Over-long: the rest of the line is read as the next line.
        line.assign(data_, pos_, room);
        pos_ += room;
        return true;
    }
    line.assign(data_, pos_, textEnd - pos_);
    pos_ = lineEnd;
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
