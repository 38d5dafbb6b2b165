#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <filesystem>
#include <fstream>

#include "platform/instance_lock.h"
#include "support/child_process.h"
#include "support/process_facts.h"

using namespace kelvora;
namespace fs = std::filesystem;

namespace {
bool acquireInChild(const std::string& name) {
    return test::runInChild([&] {
               InstanceLock lock;
               return lock.acquire(name) ? 0 : 1;
           }) == 0;
}

// A lock name of this test process; its file is removed when the test ends.
struct LockName {
    std::string name;
    std::string path;
    explicit LockName(const std::string& tag)
        : name("test-" + tag + "-" + std::to_string(test::currentProcessId())),
          path(InstanceLock::lockFilePath(name)) {
        fs::remove_all(path);
    }
    ~LockName() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};
} // namespace

TEST(InstanceLock, SecondProcessIsRefusedUntilTheFirstLetsGo) {
    LockName lock("twice");
    {
        InstanceLock first;
        ASSERT_TRUE(first.acquire(lock.name));
        EXPECT_FALSE(acquireInChild(lock.name));
    }
    EXPECT_TRUE(acquireInChild(lock.name));
}

// The lock file and what may be planted under its name are POSIX matters: on Windows the lock is
// a named mutex (win32/instance_lock_test.cpp).
#ifndef _WIN32
TEST(InstanceLock, AFileItMadeIsOpenToEveryUser) {
    LockName lock("mode");
    InstanceLock first;
    ASSERT_TRUE(first.acquire(lock.name));
    ASSERT_TRUE(first.held());
    EXPECT_EQ(fs::status(lock.path).permissions() & fs::perms::all, fs::perms(0666));
}

// Whatever was planted under the lock file's name is neither followed, nor changed, nor waited on:
// the program runs without the lock.
TEST(InstanceLock, PlantedNonFilesAreRefusedAndLeftAsTheyWere) {
    const fs::path dir =
        fs::temp_directory_path() / ("kelvora-lock-target-" + std::to_string(test::currentProcessId()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path target = dir / "precious";
    std::ofstream(target) << "keep";
    fs::permissions(target, fs::perms(0600));

    enum class Plant { LinkToFile, DanglingLink, Fifo, Directory };
    for (Plant plant : {Plant::LinkToFile, Plant::DanglingLink, Plant::Fifo, Plant::Directory}) {
        SCOPED_TRACE(static_cast<int>(plant));
        LockName lock("plant" + std::to_string(static_cast<int>(plant)));
        switch (plant) {
        case Plant::LinkToFile:
            fs::create_symlink(target, lock.path);
            break;
        case Plant::DanglingLink:
            fs::create_symlink(dir / "made-by-us", lock.path);
            break;
        case Plant::Fifo:
            ASSERT_EQ(::mkfifo(lock.path.c_str(), 0600), 0);
            break;
        case Plant::Directory:
            fs::create_directory(lock.path);
            break;
        }
        InstanceLock l;
        EXPECT_TRUE(l.acquire(lock.name));
        EXPECT_FALSE(l.held());
        EXPECT_EQ(fs::status(target).permissions() & fs::perms::all, fs::perms(0600));
        EXPECT_FALSE(fs::exists(dir / "made-by-us"));
    }
    fs::remove_all(dir);
}
#endif
