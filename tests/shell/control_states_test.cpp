/*
 * Checks a guard that disables the command buttons while it lives and then restores each one's
 * earlier state, and an exit path that runs its steps in step order, not in the order they were
 * added, and only on the first run.
 */
#include <gtest/gtest.h>

#include "shell/control_states.h"
#include "shell/exit_path.h"

using namespace kelvora;

TEST(ModalCommandGuard, DisablesAllSixAndRestoresEachOne) {
    ControlStates controls;
    controls.setEnabled(kCmdExit, true);
    controls.setEnabled(kCmdDownload, false);
    controls.setEnabled(kCmdAbout, true);
    {
        ModalCommandGuard guard(controls);
        for (int id : kCommandButtons) EXPECT_FALSE(controls.enabled(id)) << id;
    }
    EXPECT_TRUE(controls.enabled(kCmdExit));
    EXPECT_FALSE(controls.enabled(kCmdDownload));
    EXPECT_TRUE(controls.enabled(kCmdAbout));
    // kCmdHelp was never set, and it still reads as disabled after the guard ends.
    EXPECT_FALSE(controls.enabled(kCmdHelp));
}

TEST(ExitPath, RunsStepsInOrderOnce) {
    ExitPath exit;
    std::string order;
    exit.add(ExitStep::OfferBackup, [&] { order += "5"; });
    exit.add(ExitStep::StopTreatment, [&] { order += "1"; });
    exit.add(ExitStep::ClosePort, [&] { order += "2"; });
    exit.run();
    exit.run();
    EXPECT_EQ(order, "125");
}
