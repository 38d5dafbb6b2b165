#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include "platform/instance_lock.h"

using namespace kelvora;

namespace {
bool acquireInChild(const std::string& name) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        InstanceLock lock;
        ::_exit(lock.acquire(name) ? 0 : 1);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WEXITSTATUS(status) == 0;
}
} // namespace

TEST(InstanceLock, SecondProcessIsRefusedUntilTheFirstLetsGo) {
    const std::string name = "test-" + std::to_string(::getpid());
    {
        InstanceLock first;
        ASSERT_TRUE(first.acquire(name));
        EXPECT_FALSE(acquireInChild(name));
    }
    EXPECT_TRUE(acquireInChild(name));
}
