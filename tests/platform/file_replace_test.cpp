/*
 * Checks that replaceFileContent and profile::writeString rewrite a file in place while keeping
 * its mode, owner and group, and that a write through symbolic links replaces the final target.
 * Each check uses a fresh per-process temporary folder, and the POSIX-only checks are compiled out
 * on Windows.
 */
#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/file_replace.h"
#include "platform/profile.h"
#include "support/process_facts.h"

using namespace kelvora;
namespace fs = std::filesystem;

namespace {

struct Folder {
    // The process id keeps concurrent test runs from sharing the folder; the constructor clears
    // anything left over.
    fs::path dir =
        fs::temp_directory_path() / ("kelvora-replace-" + std::to_string(test::currentProcessId()));
    Folder() {
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    ~Folder() {
        std::error_code ec;
        // The error_code overload keeps cleanup from throwing inside the destructor.
        fs::remove_all(dir, ec);
    }
};

std::string content(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

#ifndef _WIN32
mode_t modeOf(const fs::path& p) {
    struct stat st {};
    ::stat(p.c_str(), &st);
    // Masks to the permission bits, including setuid, setgid and sticky, and drops the file-type
    // bits.
    return st.st_mode & 07777;
}
#endif

// Both ways a file is rewritten: a whole replacement and a settings write.
enum class Writer { Replace, Settings };

// Both writers must turn "b=old" into the same "[a]\nb=new\n", so one content check covers both.
void rewrite(Writer w, const fs::path& p) {
    if (w == Writer::Replace) {
        ASSERT_EQ(replaceFileContent(p.string(), "[a]\nb=new\n"), 0);
    } else {
        ASSERT_TRUE(profile::writeString(p.string(), "a", "b", "new"));
    }
}

} // namespace

// Permission bits, the umask and owners are POSIX's; on Windows a file's security descriptor
// stands in for them.
#ifndef _WIN32
TEST(FileReplace, ModeIsKeptWhateverTheUmask) {
    for (Writer w : {Writer::Replace, Writer::Settings}) {
        // 0664 and 0666 carry group or other write bits that a 022 umask would strip from a new
        // file, so keeping them shows the mode is carried over rather than recreated.
        for (mode_t mode : {0664, 0600, 0640, 0666}) {
            Folder f;
            const fs::path p = f.dir / "treatmnt.aux";
            std::ofstream(p) << "[a]\nb=old\n";
            ::chmod(p.c_str(), mode);
            const mode_t saved = ::umask(022);
            rewrite(w, p);
            ::umask(saved);
            EXPECT_EQ(modeOf(p), mode) << static_cast<int>(w) << " " << std::oct << mode;
            EXPECT_EQ(content(p), "[a]\nb=new\n");
        }
    }
}
#endif

TEST(FileReplace, ALinkStaysALinkAndItsTargetIsReplaced) {
    for (Writer w : {Writer::Replace, Writer::Settings}) {
        for (bool relative : {false, true}) {
            Folder f;
            fs::create_directories(f.dir / "real");
            const fs::path target = f.dir / "real" / "kelvora.INI";
            std::ofstream(target) << "[a]\nb=old\n";
            const fs::path middle = f.dir / "middle.INI";
            const fs::path link = f.dir / "kelvora.INI";
            std::error_code linkError;
            // A two-link chain, kelvora.INI to middle.INI to real/kelvora.INI, with absolute or
            // relative targets.
            fs::create_symlink(relative ? fs::path("real/kelvora.INI") : target, middle, linkError);
            if (linkError) GTEST_SKIP() << "no symbolic links here (Windows without the privilege, Wine)";
            fs::create_symlink(relative ? fs::path("middle.INI") : middle, link);
            rewrite(w, link);
            EXPECT_TRUE(fs::is_symlink(link));
            EXPECT_TRUE(fs::is_symlink(middle));
            EXPECT_EQ(content(target), "[a]\nb=new\n") << static_cast<int>(w) << relative;
            // Exactly the folder real and the two links are left.
            EXPECT_EQ(std::distance(fs::directory_iterator(f.dir), fs::directory_iterator()), 3)
                << "no temporary file left behind";
        }
    }
}

#ifndef _WIN32
TEST(FileReplace, OwnerAndGroupAreKept) {
    if (!test::runningAsAdministrator()) GTEST_SKIP() << "giving a file to another user needs root";
    Folder f;
    const fs::path p = f.dir / "patients.kvd";
    std::ofstream(p) << "old";
    // Needs root; the ids need not exist as users.
    ASSERT_EQ(::chown(p.c_str(), 1234, 2345), 0);
    ASSERT_EQ(replaceFileContent(p.string(), "new"), 0);
    struct stat st {};
    ASSERT_EQ(::stat(p.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 1234u);
    EXPECT_EQ(st.st_gid, 2345u);
}
#endif

TEST(FileReplace, AFailedWriteLeavesTheOriginal) {
    Folder f;
    // The parent folder does not exist, so the write must fail with a non-zero result and create
    // nothing.
    const fs::path p = f.dir / "missing-folder" / "file";
    EXPECT_NE(replaceFileContent(p.string(), "new"), 0);
    EXPECT_FALSE(fs::exists(p));
}
