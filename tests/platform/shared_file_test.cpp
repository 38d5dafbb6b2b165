/*
 * Checks SharedFile share modes between two processes: the test holds a file open in this process,
 * and a child started by runInChild tries a second open and hands back the resulting FileErrorKind
 * as an int, which decides whether that open was allowed. Further tests check that closing
 * releases the modes, that a missing or read-only file yields its own error kind, and that
 * writing, seeking, reading and truncating work on one open file.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/shared_file.h"
#include "support/child_process.h"
#include "support/process_facts.h"
#include "support/temp_dir.h"

using namespace kelvora;
using SF = SharedFile;

namespace {

// The access a process asks for, paired with the access it lets other processes have at the same
// time.
struct Mode {
    SF::Access access;
    SF::Share share;
};

// Opens a file of the working folder in a child process, so the locks really belong to another
// process.
FileErrorKind openInChild(const std::string& name, Mode m) {
    // The lambda runs in the child; its int result carries the error kind back and is cast to
    // FileErrorKind again here.
    return static_cast<FileErrorKind>(test::runInChild([&] {
        SF f;
        const FileError e = f.open(name, m.access, m.share, SF::Disposition::OpenExisting);
        return static_cast<int>(e.kind);
    }));
}

} // namespace

TEST(SharedFile, ShareModesBetweenProcesses) {
    test::TempWorkDir dir;
    const std::string path = dir.file("patients.kvd");
    test::writeFile(path, "data");
    const Mode reader{SF::Read, SF::ShareReadWrite};
    const Mode writer{SF::ReadWrite, SF::ShareRead};
    const Mode exclusive{SF::ReadWrite, SF::ShareNone};
    // Its bytes are not adjacent, and neither are those a reader that shares only writes asks about,
    // with a writer's byte between them.
    const Mode look{SF::Read, SF::ShareRead};
    const Mode writeOnly{SF::Write, SF::ShareReadWrite};
    const Mode readerSharingWrites{SF::Read, SF::ShareWrite};
    struct {
        Mode held, second;
        bool allowed;
    } cases[] = {
        {reader, reader, true},
        {reader, writer, true},
        {writer, reader, true},
        {writer, writer, false},
        {exclusive, reader, false},
        {reader, exclusive, false},
        {exclusive, exclusive, false},
        {look, look, true},
        {look, reader, true},
        {reader, look, true},
        {look, writer, false},
        {writer, look, false},
        {exclusive, look, false},
        {look, exclusive, false},
        {writeOnly, look, false},
        {writeOnly, readerSharingWrites, true},
        {readerSharingWrites, writeOnly, true},
        {readerSharingWrites, reader, false},
    };
    int i = 0;
    for (const auto& c : cases) {
        // held is declared inside the loop, so each case starts from a fresh object holding only
        // its own mode.
        SF held;
        ASSERT_FALSE(held.open(path, c.held.access, c.held.share, SF::Disposition::OpenExisting));
        const FileErrorKind k = openInChild("patients.kvd", c.second);
        EXPECT_EQ(k == FileErrorKind::None, c.allowed) << "case " << i;
        // A refusal must be reported specifically as a sharing violation, not as just any error.
        if (!c.allowed) {
            EXPECT_EQ(k, FileErrorKind::SharingViolation) << "case " << i;
        }
        ++i;
    }
}

TEST(SharedFile, ClosingReleasesTheModes) {
    test::TempWorkDir dir;
    const std::string path = dir.file("h.hst");
    SF a;
    // OpenAlways creates h.hst, since it does not exist yet.
    ASSERT_FALSE(a.open(path, SF::ReadWrite, SF::ShareNone, SF::Disposition::OpenAlways));
    EXPECT_EQ(openInChild("h.hst", {SF::Read, SF::ShareReadWrite}), FileErrorKind::SharingViolation);
    a.close();
    EXPECT_EQ(openInChild("h.hst", {SF::ReadWrite, SF::ShareNone}), FileErrorKind::None);
}

TEST(SharedFile, ReportsMissingAndReadOnlyFiles) {
    test::TempWorkDir dir;
    SF f;
    EXPECT_EQ(f.open(dir.file("none"), SF::Read, SF::ShareRead, SF::Disposition::OpenExisting).kind,
              FileErrorKind::NotFound);
    // Windows keeps read-only as an attribute, which Wine maps to permission bits that its root
    // user writes through: win32/files_test.cpp checks it where Windows decides.
#ifndef _WIN32
    if (!test::runningAsAdministrator()) { // root writes anyway
        test::writeFile(dir.file("ro"), "x");
        // Mode 0444 removes every write bit, and a read-write open of such a file must be reported
        // as ReadOnly.
        std::filesystem::permissions(dir.file("ro"), std::filesystem::perms(0444));
        EXPECT_EQ(f.open(dir.file("ro"), SF::ReadWrite, SF::ShareRead, SF::Disposition::OpenExisting).kind,
                  FileErrorKind::ReadOnly);
    }
#endif
}

TEST(SharedFile, WritesReadsAndSeeks) {
    test::TempWorkDir dir;
    SF f;
    ASSERT_FALSE(f.open(dir.file("x"), SF::ReadWrite, SF::ShareNone, SF::Disposition::CreateAlways));
    ASSERT_TRUE(f.writeAll("abcdef", 6));
    EXPECT_EQ(f.size(), 6);
    ASSERT_TRUE(f.seek(2));
    char buf[8] = {};
    // Only 4 of the 8 requested bytes come back, those from position 2 to the end, and the zeroed
    // buffer ends the string.
    EXPECT_EQ(f.read(buf, sizeof buf), 4);
    EXPECT_STREQ(buf, "cdef");
    ASSERT_TRUE(f.truncate(3));
    f.close();
    EXPECT_EQ(test::readFile(dir.file("x")), "abc");
}
