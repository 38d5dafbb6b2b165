/*
 * Tests temporary-file naming and cleanup: temporaryNameFor appends ".kvtmp-" followed by machine,
 * boot, process id and start time to a target path, parseTemporaryName reads that owner back,
 * isLeftoverTemporary decides whether a temporary's writer has gone, and removeLeftoverTemporaries
 * deletes such files from a folder. Folder gives each test process its own scratch directory, and
 * endedProcess yields an owner whose process is known to have exited. A temporary counts as in use
 * while it is locked, whatever its name says.
 */
#include <gtest/gtest.h>

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "platform/file_replace.h"
#include "platform/shared_file.h"
#include "platform/temporary_files.h"
#include "support/child_process.h"
#include "support/process_facts.h"

using namespace kelvora;
namespace fs = std::filesystem;

namespace {

struct Folder {
    // The process id in the folder name keeps test processes running at the same time apart.
    fs::path dir = fs::temp_directory_path() / ("kelvora-temps-" + std::to_string(test::currentProcessId()));
    Folder() {
        // Clears anything an earlier run with the same process id left behind.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    ~Folder() {
        std::error_code ec;
        // The error_code overload keeps a failed cleanup from throwing out of the destructor.
        fs::remove_all(dir, ec);
    }
    std::string touch(const std::string& name) const {
        std::ofstream(dir / name) << "partial";
        return (dir / name).string();
    }
};

// A process of this machine and boot that has ended.
TemporaryOwner endedProcess() {
    // Starting from this process's owner keeps machine and boot the same, so only the process id
    // points to a process that has ended.
    TemporaryOwner o = currentTemporaryOwner();
    test::ChildProcess child([] { return 0; });
    child.wait();
    o.pid = static_cast<long>(child.processId());
    return o;
}

} // namespace

TEST(TemporaryFiles, NameHasTheOneFormAndReadsBack) {
    const TemporaryOwner self = currentTemporaryOwner();
    // Machine and boot are each 8 characters long, as the names in the rejected list below also
    // rely on.
    ASSERT_EQ(self.machine.size(), 8u);
    ASSERT_EQ(self.boot.size(), 8u);
    EXPECT_GT(self.start, 0u);
    const std::string name = temporaryNameFor("/p/patients/patients.kvd", self);
    EXPECT_EQ(name, "/p/patients/patients.kvd.kvtmp-" + self.machine + "-" + self.boot + "-" +
                        std::to_string(self.pid) + "-" + std::to_string(self.start));
    TemporaryOwner back;
    ASSERT_TRUE(parseTemporaryName(name, back));
    EXPECT_EQ(back, self);
    // Rejected: names without the suffix, an empty base before ".kvtmp", uppercase hex, an extra
    // field, an empty process id, a trailing extension and a 7-character machine field.
    for (const char* other : {"patients.kvd", "patients.kvd.new", "treatmnt.aux.new4242", ".dltreat-AbC123",
                              ".kvtmp-0123abcd-0123abcd-1-2", "a.kvtmp-0123ABCD-0123abcd-1-2",
                              "a.kvtmp-0123abcd-0123abcd-1-2-3", "a.kvtmp-0123abcd-0123abcd--2",
                              "a.kvtmp-0123abcd-0123abcd-1-2.zip", "a.kvtmp-0123abc-0123abcd-1-2"})
        EXPECT_FALSE(isTemporaryName(other)) << other;
}

TEST(TemporaryFiles, LeftoverOnlyWhenItsWriterIsGone) {
    Folder f;
    TemporaryOwner otherBoot = endedProcess();
    // Flipping the boot field makes this owner belong to another boot, so even this process's own
    // id marks a writer that is gone.
    otherBoot.boot = otherBoot.boot == "00000000" ? "00000001" : "00000000";
    otherBoot.pid =
        static_cast<long>(test::currentProcessId()); // a previous boot's process with this id is not this one
    TemporaryOwner otherMachine = endedProcess();
    // An owner on another machine is never treated as a leftover here, because that station
    // removes its own files.
    otherMachine.machine = otherMachine.machine == "00000000" ? "00000001" : "00000000";
    struct Case {
        TemporaryOwner owner;
        bool leftover;
    };
    const Case cases[] = {
        {endedProcess(), true},
        {otherBoot, true},
        {currentTemporaryOwner(), false}, // still being written by this process
        {otherMachine, false},            // another station's: it removes its own
    };
    for (const Case& c : cases) {
        const std::string path = temporaryNameFor((f.dir / "treatmnt.aux").string(), c.owner);
        std::ofstream(path) << "partial";
        EXPECT_EQ(isLeftoverTemporary(path), c.leftover) << path;
    }
    // A file without the temporary suffix is never a leftover.
    EXPECT_FALSE(isLeftoverTemporary(f.touch("treatmnt.aux")));
}

TEST(TemporaryFiles, ALockedTemporaryIsInUseWhateverItsName) {
    Folder f;
    // Named for an ended process, so only a lock can keep it from counting as a leftover.
    const std::string path = temporaryNameFor((f.dir / "patients.kvd").string(), endedProcess());
    std::ofstream(path) << "partial";
    SharedFile writer;
    ASSERT_FALSE(writer.open(path, SharedFile::ReadWrite, SharedFile::ShareRead,
                             SharedFile::Disposition::OpenExisting));
    EXPECT_FALSE(isLeftoverTemporary(path));
    writer.close();
#ifndef _WIN32 // the mark takes a POSIX descriptor
    const int fd = ::open(path.c_str(), O_WRONLY);
    markTemporaryInUse(fd);
    EXPECT_FALSE(isLeftoverTemporary(path));
    ::close(fd);
#endif
    // Once both the SharedFile and the marked descriptor are closed, nothing holds the file and it
    // becomes a leftover.
    EXPECT_TRUE(isLeftoverTemporary(path));
}

TEST(TemporaryFiles, StartRemovesOnlyLeftovers) {
    Folder f;
    const std::string dead = temporaryNameFor((f.dir / "DLTREAT.KVD").string(), endedProcess());
    const std::string live = temporaryNameFor((f.dir / "treatmnt.aux").string());
    std::ofstream(dead) << "x";
    std::ofstream(live) << "x";
    f.touch("patients.kvd");
    f.touch("patients.kvd.new");
    std::vector<std::string> kept = {"patients.kvd", "patients.kvd.new"};
#ifndef _WIN32 // a link needs a privilege on Windows
    // The link has a temporary-style name and points to a leftover, yet it must survive the
    // cleanup.
    fs::create_symlink(dead, f.dir / "link.kvtmp-00000000-00000000-1-2");
    kept.push_back("link.kvtmp-00000000-00000000-1-2");
#endif
    // Only the dead writer's file is removed; removeLeftoverTemporaries reports bare file names,
    // not paths.
    const auto removed = removeLeftoverTemporaries(f.dir.string());
    ASSERT_EQ(removed.size(), 1u);
    EXPECT_EQ(removed[0], fs::path(dead).filename().string());
    EXPECT_FALSE(fs::exists(dead));
    // symlink_status is needed because the link now dangles, and following it would report the
    // link as missing.
    for (const std::string& name : kept) EXPECT_TRUE(fs::exists(fs::symlink_status(f.dir / name))) << name;
    EXPECT_TRUE(fs::exists(live));
}

TEST(TemporaryFiles, ReplacementLeavesNothingBehind) {
    Folder f;
    const std::string file = (f.dir / "treatmnt.aux").string();
    ASSERT_EQ(replaceFileContent(file, "one"), 0);
    ASSERT_EQ(replaceFileContent(file, "two"), 0);
    // After two replacements only the target remains in the folder, so no temporary stays behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(f.dir), {}), 1);
}
