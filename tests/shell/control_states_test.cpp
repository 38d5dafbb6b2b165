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
    ExitPath exit;
    std::string order;
    exit.add(ExitStep::OfferBackup, [&] { order += "5"; });
    exit.add(ExitStep::StopTreatment, [&] { order += "1"; });
    exit.add(ExitStep::ClosePort, [&] { order += "2"; });
    exit.run();
    exit.run();
    EXPECT_EQ(order, "125");
}
