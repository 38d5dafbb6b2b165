#include <gtest/gtest.h>

#include "platform/file_error.h"
#include "platform/file_replace.h"
#include "platform/folder_files.h"
#include "platform/regular_file.h"
#include "platform/shared_file.h"
#include "platform/temporary_files.h"
#include "platform/win32_handle.h"
#include "win32_fixture.h"

namespace kelvora {
namespace {

using test::readBytes;
using test::Win32TempFolder;
using test::writeBytes;

struct ShareCase {
    const char* name;
    SharedFile::Access firstAccess;
    SharedFile::Share firstShare;
    SharedFile::Access secondAccess;
    SharedFile::Share secondShare;
    bool refused;
};

// Windows refuses an open whose access the holder does not share, and one that does not share
// the access the holder already has; handles of one process count like those of two.
TEST(Win32SharedFile, ShareModesRefuseWhatWindowsRefuses) {
    using F = SharedFile;
    const ShareCase cases[] = {
        {"reader beside reader", F::Read, F::ShareRead, F::Read, F::ShareRead, false},
        {"reader beside exclusive holder", F::ReadWrite, F::ShareNone, F::Read, F::ShareReadWrite, true},
        {"writer beside deny-write holder", F::Read, F::ShareRead, F::ReadWrite, F::ShareReadWrite, true},
        {"reader beside deny-write holder", F::Read, F::ShareRead, F::Read, F::ShareReadWrite, false},
        {"deny-write open beside a writer", F::ReadWrite, F::ShareReadWrite, F::Read, F::ShareRead, true},
        {"writer beside sharing writer", F::ReadWrite, F::ShareReadWrite, F::ReadWrite, F::ShareReadWrite,
         false},
        {"exclusive open beside a reader", F::Read, F::ShareReadWrite, F::ReadWrite, F::ShareNone, true},
        {"writer that denies reading beside a reader", F::Read, F::ShareReadWrite, F::ReadWrite,
         F::ShareWrite, true},
    };
    Win32TempFolder dir;
    const std::string path = dir.file("held.kvd");
    writeBytes(path, "0123");
    for (const ShareCase& c : cases) {
        SCOPED_TRACE(c.name);
        SharedFile first;
        ASSERT_FALSE(first.open(path, c.firstAccess, c.firstShare, SharedFile::Disposition::OpenExisting));
        SharedFile second;
        const FileError e =
            second.open(path, c.secondAccess, c.secondShare, SharedFile::Disposition::OpenExisting);
        EXPECT_EQ(static_cast<bool>(e), c.refused);
        if (c.refused) {
            EXPECT_EQ(e.kind, FileErrorKind::SharingViolation);
            EXPECT_EQ(e.osCode, ERROR_SHARING_VIOLATION);
            EXPECT_FALSE(second.isOpen());
        }
    }
}

TEST(Win32SharedFile, OpenErrorsAreSortedFromTheWindowsCodes) {
    Win32TempFolder dir;
    SharedFile f;
    FileError e = f.open(dir.file("missing.kvd"), SharedFile::Read, SharedFile::ShareReadWrite,
                         SharedFile::Disposition::OpenExisting);
    EXPECT_EQ(e.kind, FileErrorKind::NotFound);
    EXPECT_EQ(e.osCode, ERROR_FILE_NOT_FOUND);

    e = f.open(dir.file("no-folder\\x.kvd"), SharedFile::Read, SharedFile::ShareReadWrite,
               SharedFile::Disposition::OpenExisting);
    EXPECT_EQ(e.kind, FileErrorKind::NotFound);

    const std::string readOnly = dir.file("read-only.kvd");
    writeBytes(readOnly, "x");
    ASSERT_TRUE(::SetFileAttributesA(readOnly.c_str(), FILE_ATTRIBUTE_READONLY));
    e = f.open(readOnly, SharedFile::ReadWrite, SharedFile::ShareRead, SharedFile::Disposition::OpenExisting);
    // Wine keeps the attribute as Unix permission bits, which a root user writes through: there
    // the open may succeed. Windows refuses it, and that refusal must read as "read-only".
    if (!(test::runningUnderWine() && !e)) {
        EXPECT_EQ(e.kind, FileErrorKind::ReadOnly);
    }
    f.close();
    EXPECT_FALSE(
        f.open(readOnly, SharedFile::Read, SharedFile::ShareRead, SharedFile::Disposition::OpenExisting));
    f.close();
    ::SetFileAttributesA(readOnly.c_str(), FILE_ATTRIBUTE_NORMAL);

    e = f.open(readOnly, SharedFile::ReadWrite, SharedFile::ShareNone, SharedFile::Disposition::CreateNew);
    EXPECT_EQ(e.kind, FileErrorKind::Other);
    EXPECT_EQ(e.osCode, ERROR_FILE_EXISTS);
}

TEST(Win32SharedFile, ReadsWritesSeeksAndTruncatesInBinary) {
    Win32TempFolder dir;
    SharedFile f;
    ASSERT_FALSE(f.open(dir.file("data.kvd"), SharedFile::ReadWrite, SharedFile::ShareRead,
                        SharedFile::Disposition::CreateAlways));
    const std::string bytes("a\r\nb\n\x1a\0z", 8); // no text-mode translation, no end at ^Z
    ASSERT_TRUE(f.writeAll(bytes.data(), bytes.size()));
    EXPECT_EQ(f.size(), 8);
    EXPECT_EQ(f.position(), 8);
    ASSERT_TRUE(f.seek(2));
    char buf[16] = {};
    EXPECT_EQ(f.read(buf, sizeof buf), 6);
    EXPECT_EQ(std::string(buf, 6), bytes.substr(2));
    ASSERT_TRUE(f.seek(1));
    ASSERT_TRUE(f.truncate(3));
    EXPECT_EQ(f.size(), 3);
    EXPECT_EQ(f.position(), 1); // the end moved, the position did not
    ASSERT_TRUE(f.seekEnd());
    EXPECT_EQ(f.position(), 3);
    f.close();
    EXPECT_EQ(readBytes(dir.file("data.kvd")), bytes.substr(0, 3));

    // CreateAlways empties an existing file once the open is allowed, and not before.
    SharedFile holder;
    ASSERT_FALSE(holder.open(dir.file("data.kvd"), SharedFile::Read, SharedFile::ShareRead,
                             SharedFile::Disposition::OpenExisting));
    EXPECT_TRUE(f.open(dir.file("data.kvd"), SharedFile::ReadWrite, SharedFile::ShareRead,
                       SharedFile::Disposition::CreateAlways));
    EXPECT_EQ(readBytes(dir.file("data.kvd")), bytes.substr(0, 3));
}

// Windows deletes a file that is held without FILE_SHARE_DELETE only through the holder's own
// handle; a deletion by name is a sharing violation.
TEST(Win32SharedFile, AHeldFileIsDeletedThroughItsHandleOnly) {
    Win32TempFolder dir;
    const std::string path = dir.file("history.kvd");
    writeBytes(path, "history");
    SharedFile held;
    ASSERT_FALSE(
        held.open(path, SharedFile::ReadWrite, SharedFile::ShareNone, SharedFile::Disposition::OpenExisting));
    const int byName = removeFile(path);
    EXPECT_EQ(classifyErrno(byName).kind, FileErrorKind::SharingViolation);
    EXPECT_TRUE(fileExists(path));
    EXPECT_TRUE(held.removeHeld());
    EXPECT_FALSE(held.isOpen());
    EXPECT_FALSE(fileExists(path));
}

TEST(Win32FileReplace, ReplacesWholeAndLeavesNoTemporary) {
    Win32TempFolder dir;
    const std::string path = dir.file("kelvora.INI");
    writeBytes(path, "old");
    ASSERT_TRUE(::SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_HIDDEN));
    ASSERT_EQ(replaceFileContent(path, "new\r\ncontent"), 0);
    EXPECT_EQ(readBytes(path), "new\r\ncontent");
    EXPECT_TRUE(::GetFileAttributesA(path.c_str()) & FILE_ATTRIBUTE_HIDDEN);
    EXPECT_EQ(filesEndingWith(dir.path(), "").size(), 1u);
    ASSERT_EQ(replaceFileContent(dir.file("fresh.INI"), "made"), 0);
    EXPECT_EQ(readBytes(dir.file("fresh.INI")), "made");
}

// A file that its holder does not let others delete cannot be replaced either: the original
// stays as it was and the temporary goes.
TEST(Win32FileReplace, AReplacementThatWindowsRefusesLeavesTheOriginal) {
    Win32TempFolder dir;
    const std::string path = dir.file("patient.kvd");
    writeBytes(path, "original");
    {
        SharedFile reader;
        ASSERT_FALSE(reader.open(path, SharedFile::Read, SharedFile::ShareRead,
                                 SharedFile::Disposition::OpenExisting));
        const int error = replaceFileContent(path, "replacement");
        EXPECT_NE(error, 0);
        EXPECT_NE(classifyErrno(error).kind, FileErrorKind::None);
        EXPECT_EQ(readBytes(path), "original");
        EXPECT_EQ(filesEndingWith(dir.path(), "").size(), 1u);
    }
    EXPECT_EQ(replaceFileContent(path, "replacement"), 0);
    EXPECT_EQ(readBytes(path), "replacement");
}

struct HeldReplaceCase {
    const char* name;
    bool held;
    SharedFile::Access access;
    SharedFile::Share share;
    bool replacedAlways; // false: replaced only where the rename has POSIX semantics
    bool replacedEver;
};

// A file renamed over a held one: NTFS (POSIX rename semantics) replaces it under holders that
// share replacement, the writer's own hold included; the classic rename (Wine 8, FAT, many shares)
// refuses while anyone holds it. A refusal is reported, with both files kept whole.
TEST(Win32SharedFile, RenamingOverAHeldFileReplacesItOrIsRefusedWhole) {
    using F = SharedFile;
    const HeldReplaceCase cases[] = {
        {"nobody holds it", false, F::Read, F::ShareReadWrite, true, true},
        {"the writer holds it sharing replacement", true, F::ReadWrite, F::ShareReadReplace, false, true},
        {"a reader sharing everything", true, F::Read, F::ShareReadWrite, false, true},
        {"a reader that does not share replacement", true, F::Read, F::ShareRead, false, false},
        {"a writer that does not share replacement", true, F::ReadWrite, F::ShareRead, false, false},
    };
    // Wine 8 knows no FileRenameInfoEx; Windows 10 1809 and later on NTFS do.
    const bool posixRename = !test::runningUnderWine();
    Win32TempFolder dir;
    const std::string path = dir.file("patients.kvd");
    for (const HeldReplaceCase& c : cases) {
        SCOPED_TRACE(c.name);
        writeBytes(path, "old");
        const std::string next = temporaryNameFor(path);
        SharedFile holder;
        if (c.held) {
            ASSERT_FALSE(holder.open(path, c.access, c.share, SharedFile::Disposition::OpenExisting));
        }
        SharedFile renamer;
        ASSERT_FALSE(renamer.open(next, SharedFile::ReadWrite, SharedFile::ShareRead,
                                  SharedFile::Disposition::CreateAlways));
        ASSERT_TRUE(renamer.writeAll("new", 3));
        const int error = renamer.renameOver(path);
        const bool replaced = c.replacedAlways || (posixRename && c.replacedEver);
        EXPECT_EQ(error == 0, replaced) << "error " << error;
        EXPECT_TRUE(renamer.isOpen());
        renamer.close();
        // A hold stays on the file it opened.
        if (holder.isOpen()) {
            char got[8] = {};
            ASSERT_TRUE(holder.seek(0));
            EXPECT_EQ(holder.read(got, sizeof got), 3);
            EXPECT_EQ(std::string(got), "old");
        }
        holder.close();
        EXPECT_EQ(readBytes(path), replaced ? "new" : "old");
        if (replaced) {
            EXPECT_FALSE(fileExists(next));
        } else {
            EXPECT_NE(classifyErrno(error).kind, FileErrorKind::None);
            EXPECT_EQ(readBytes(next), "new");
            EXPECT_EQ(removeFile(next), 0);
        }
    }
}

// The rewrite of a file that its writer holds (the custom treatments): replaced where the rename
// has POSIX semantics, refused whole elsewhere; no temporary stays either way.
TEST(Win32FileReplace, AFileItsWriterHoldsIsReplacedOrRefusedWhole) {
    const bool posixRename = !test::runningUnderWine();
    Win32TempFolder dir;
    const std::string path = dir.file("treatmnt.aux");
    writeBytes(path, "old");
    SharedFile held;
    ASSERT_FALSE(held.open(path, SharedFile::ReadWrite, SharedFile::ShareReadReplace,
                           SharedFile::Disposition::OpenExisting));
    const int error = replaceFileContent(path, "new");
    EXPECT_EQ(error == 0, posixRename) << "error " << error;
    held.close();
    EXPECT_EQ(readBytes(path), posixRename ? "new" : "old");
    EXPECT_EQ(filesEndingWith(dir.path(), "").size(), 1u);
}

TEST(Win32RegularFile, DevicesAndFoldersAreRefusedAndCopiesNeverOverwrite) {
    Win32TempFolder dir;
    std::string out;
    EXPECT_EQ(readRegularFile("NUL", 100, out), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(readRegularFile(dir.path(), 100, out), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(classifyErrno(readRegularFile(dir.file("none"), 100, out)).kind, FileErrorKind::NotFound);
    writeBytes(dir.file("a.bmp"), std::string("BM\0\x1a\r\n", 6));
    EXPECT_EQ(readRegularFile(dir.file("a.bmp"), 100, out), 0);
    EXPECT_EQ(out, std::string("BM\0\x1a\r\n", 6));
    EXPECT_EQ(readRegularFile(dir.file("a.bmp"), 3, out), 0);
    EXPECT_EQ(out.size(), 3u);

    EXPECT_EQ(copyToNewFile(dir.file("a.bmp"), dir.file("b.bmp")), 0);
    EXPECT_EQ(readBytes(dir.file("b.bmp")), std::string("BM\0\x1a\r\n", 6));
    writeBytes(dir.file("c.bmp"), "keep");
    EXPECT_EQ(copyToNewFile(dir.file("a.bmp"), dir.file("c.bmp")), ERROR_FILE_EXISTS);
    EXPECT_EQ(readBytes(dir.file("c.bmp")), "keep");
    EXPECT_TRUE(isPlainRegularFile(dir.file("a.bmp")));
    EXPECT_FALSE(isPlainRegularFile(dir.path()));
}

TEST(Win32FolderFiles, SuffixesMatchWithoutRegardToCase) {
    Win32TempFolder dir;
    writeBytes(dir.file("one.kvd"), "1");
    writeBytes(dir.file("TWO.KVD"), "2");
    writeBytes(dir.file("three.txt"), "3");
    ::CreateDirectoryA(dir.file("four.kvd").c_str(), nullptr);
    auto names = filesEndingWith(dir.path(), ".kvd");
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"TWO.KVD", "one.kvd"}));
    EXPECT_EQ(removeFile(dir.file("one.kvd")), 0);
    EXPECT_EQ(removeFile(dir.file("one.kvd")), 0); // gone already
}

// A writer marks its temporary with a lock over every byte: while the lock is held the file is
// not a leftover, even when the name says its process has ended.
TEST(Win32TemporaryFiles, ALockedTemporaryIsNoLeftover) {
    Win32TempFolder dir;
    TemporaryOwner gone = currentTemporaryOwner();
    gone.pid = 0x7ffffff0; // no such process
    const std::string temp = temporaryNameFor(dir.file("patient.kvd"), gone);
    win32::ScopedHandle writer(::CreateFileA(temp.c_str(), GENERIC_READ | GENERIC_WRITE,
                                             FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                             CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_TRUE(writer.valid());
    markTemporaryInUse(win32::handleToInt(writer.get()));
    // A second lock on the same bytes is a lock violation.
    win32::ScopedHandle other(::CreateFileA(temp.c_str(), GENERIC_READ,
                                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_TRUE(other.valid());
    OVERLAPPED at{};
    EXPECT_FALSE(::LockFileEx(other.get(), LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD, MAXDWORD, &at));
    EXPECT_EQ(::GetLastError(), static_cast<DWORD>(ERROR_LOCK_VIOLATION));
    ::CloseHandle(other.release());

    EXPECT_FALSE(isLeftoverTemporary(temp));
    EXPECT_TRUE(removeLeftoverTemporaries(dir.path()).empty());
    ::CloseHandle(writer.release());
    EXPECT_TRUE(isLeftoverTemporary(temp));
    EXPECT_EQ(removeLeftoverTemporaries(dir.path()).size(), 1u);
    EXPECT_FALSE(fileExists(temp));

    // The running process's own temporary is never a leftover.
    const std::string mine = temporaryNameFor(dir.file("index.kvd"));
    writeBytes(mine, "x");
    EXPECT_FALSE(isLeftoverTemporary(mine));
    TemporaryOwner parsed;
    ASSERT_TRUE(parseTemporaryName(mine, parsed));
    EXPECT_EQ(parsed, currentTemporaryOwner());
}

TEST(Win32FileError, CodesAndTexts) {
    EXPECT_EQ(classifyErrno(0).kind, FileErrorKind::None);
    EXPECT_EQ(classifyErrno(ERROR_PATH_NOT_FOUND).kind, FileErrorKind::NotFound);
    EXPECT_EQ(classifyErrno(ERROR_ACCESS_DENIED).kind, FileErrorKind::AccessDenied);
    EXPECT_EQ(classifyErrno(ERROR_WRITE_PROTECT).kind, FileErrorKind::ReadOnly);
    EXPECT_EQ(classifyErrno(ERROR_LOCK_VIOLATION).kind, FileErrorKind::SharingViolation);
    EXPECT_EQ(classifyErrno(ERROR_DISK_FULL).kind, FileErrorKind::Other);
    const std::string text = systemErrorText(ERROR_FILE_NOT_FOUND);
    EXPECT_FALSE(text.empty());
    EXPECT_NE(text.back(), '\n');
    EXPECT_NE(text.back(), '\r');
}

} // namespace
} // namespace kelvora
