#include <gtest/gtest.h>

#include "shell/control_states.h"
#include "shell/exit_path.h"

using namespace kelvora;

TEST(ModalCommandGuard, DisablesAllSixAndRestoresEachOne) {
    mainControls().reset();
    mainControls().setEnabled(kCmdExit, true);
    mainControls().setEnabled(kCmdDownload, false);
    mainControls().setEnabled(kCmdAbout, true);
    {
        ModalCommandGuard guard;
        for (int id : kCommandButtons) EXPECT_FALSE(mainControls().enabled(id)) << id;
    }
    EXPECT_TRUE(mainControls().enabled(kCmdExit));
    EXPECT_FALSE(mainControls().enabled(kCmdDownload));
    EXPECT_TRUE(mainControls().enabled(kCmdAbout));
    EXPECT_FALSE(mainControls().enabled(kCmdHelp));
}

TEST(ExitPath, RunsStepsInOrderOnce) {
    resetExitPath();
    std::string order;
    addExitStep(ExitStep::OfferBackup, [&] { order += "5"; });
    addExitStep(ExitStep::StopTreatment, [&] { order += "1"; });
    addExitStep(ExitStep::ClosePort, [&] { order += "2"; });
    runExitPath();
    runExitPath();
    EXPECT_EQ(order, "125");
    resetExitPath();
}
