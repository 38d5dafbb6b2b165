#include <gtest/gtest.h>

#include <windows.h>

#include <memory>

#include "platform/instance_lock.h"

namespace kelvora {
namespace {

// The named mutex refuses a second holder of the name (another process, or another object of
// this one) until the first lets go.
TEST(Win32InstanceLock, TheNamedMutexAdmitsOneHolder) {
    const std::string name = "win32-test-" + std::to_string(::GetCurrentProcessId());
    auto first = std::make_unique<InstanceLock>();
    ASSERT_TRUE(first->acquire(name));
    EXPECT_TRUE(first->held());

    HANDLE seen = ::OpenMutexA(SYNCHRONIZE, FALSE, InstanceLock::lockFilePath(name).c_str());
    EXPECT_NE(seen, nullptr); // a real mutex object under that name
    if (seen) ::CloseHandle(seen);

    InstanceLock second;
    EXPECT_FALSE(second.acquire(name));
    EXPECT_FALSE(second.held());
    InstanceLock otherName;
    EXPECT_TRUE(otherName.acquire(name + "-other"));

    first.reset();
    EXPECT_TRUE(second.acquire(name));
}

TEST(Win32InstanceLock, NamesStayInTheGlobalNamespace) {
    EXPECT_EQ(InstanceLock::lockFilePath("Kelvora Rezedodidedu\\1"),
              "Global\\kelvora-Kelvora_Rezedodidedu_1");
}

} // namespace
} // namespace kelvora
