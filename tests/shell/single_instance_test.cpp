#include <gtest/gtest.h>

#include <string>

#include "platform/paths.h"
#include "platform/process_run.h"
#include "shell/single_instance.h"
#include "shell/string_table.h"
#include "support/scripted_prompter.h"

using namespace kelvora;

// Run only as the second process of the test below.
TEST(SingleInstanceChild, DISABLED_SecondCopy) {
    test::ScriptedPrompter prompter;
    EXPECT_FALSE(claimSingleInstance());
    const auto shown = prompter.shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, LoadString(10));
    EXPECT_EQ(shown[0].caption, LoadString(1));
    EXPECT_EQ(shown[0].icon, MessageIcon::Error);
}

// The second copy tells the user and gives up; the first keeps running with its lock.
TEST(SingleInstance, SecondProcessShowsTheMessageAndTheFirstKeepsItsLock) {
    test::ScriptedPrompter prompter;
    if (!claimSingleInstance()) GTEST_SKIP() << "a Kelvora program is running on this machine";
    const ProcessStart second = startProcess(
        {executablePath(), "--gtest_also_run_disabled_tests", "--gtest_filter=SingleInstanceChild.*"}, "");
    ASSERT_EQ(second.error, 0);
    EXPECT_EQ(waitForProcess(second.id), 0);
    EXPECT_TRUE(claimSingleInstance()); // still ours
    EXPECT_EQ(prompter.count(), 0u);
}
