/*
 * Drives the head update through Heads::handleHeadMessage with no serial link; answerLikeTheMcu
 * answers each request at once, so a whole update runs inside one call. Tests check the commands
 * sent, the rewritten catalogue and file, the update's armed flag, the error log line, the
 * identification of attached heads and the bi-colour version rule.
 */
#include <gtest/gtest.h>

#include "head_fixture.h"
#include "mcu/version_check.h"
#include "prescription/head_messages.h"
#include "prescription/head_records.h"
#include "prescription/head_select.h"
#include "prescription/heads.h"
#include "prescription/mcu_access.h"
#include "support/scripted_prompter.h"

namespace kelvora {
namespace {

// Plays the MCU's side of a head update: each request is answered through the head message
// handler, as the reply dispatch would.
void answerLikeTheMcu(test::SampleHeads& heads) {
    // This replaces the fixture's recorder, so it must keep pushing to sent itself; each answer is
    // handled before the command call returns.
    heads.link.onCommand = [&heads](const std::string& c) {
        heads.sent.push_back(c);
        if (c == "FP" || c == "FP1") heads.handleHeadMessage(kHeadParameters, "1 3R 0 45 12");
        if (c == "FP2") heads.handleHeadMessage(kHeadParameters, "2 3R 1 2 55 50");
        if (c == "DP") heads.handleHeadMessage(kHeadCrunch, "0A 2C 01C2 28");
        if (c == "SS1") heads.handleHeadMessage(kHeadSource, "1 1 1 AlGaInP 3 665 20 8 30 450");
        if (c == "SS2") heads.handleHeadMessage(kHeadSource, "2 1 1 GaAlAs 3 815 30 10 32 250");
    };
}

TEST(HeadUpdate, NewVersionFetchesTheHeadAndRewritesTheCatalogue) {
    test::SampleHeads heads;
    test::ScriptedPrompter prompts;
    answerLikeTheMcu(heads);
    std::string name = "QX-R40";
    heads.selectHead(name);
    // The identity's version, 2.20, differs from the catalogue's 2.10, so the head is fetched; two
    // spaces between the name and the version are accepted.
    heads.handleHeadMessage(kHeadIdentity, "QX-R40  2.20");
    EXPECT_EQ(heads.sent, (std::vector<std::string>{"HSQX-R40~", "FP", "DP", "SS1"}));
    const std::string file = test::readFile(heads.dir.file("headinfo.kvd"));
    const std::string updated =
        "QX-R40\n\t2.20\n\t1 3R 0 45 12\n\t0A 2C 01C2 28\n\t1 1 AlGaInP 3 665 20 8 30 450\n"
        "QX-I80\n";
    // The rewritten entry replaces the old one in place, and the next head, QX-I80, still follows
    // it.
    EXPECT_EQ(file.substr(0, updated.size()), updated);
    // 45 is the fourth field of the FP answer.
    EXPECT_EQ(heads.selectedHead().totalOpticalPower, 45);
    EXPECT_FALSE(heads.headUpdate().armed);
    EXPECT_NE(test::readFile(heads.dir.file("KelvoraError.txt"))
                  .find("QX-R40 is updated from version 2.10 to 2.20."),
              std::string::npos);
}

TEST(HeadUpdate, BiColourHeadUpdatesBothColours) {
    test::SampleHeads heads;
    test::ScriptedPrompter prompts;
    answerLikeTheMcu(heads);
    std::string name = "QX-B50R";
    heads.selectHead(name);
    // The identity names QX-B50 for the selected QX-B50R, and the fetch uses that base name.
    heads.handleHeadMessage(kHeadIdentity, "QX-B50 1.10");
    // After the first colour's FP1, DP and SS1, the second colour needs only FP2 and SS2.
    EXPECT_EQ(heads.sent, (std::vector<std::string>{"HSQX-B50~", "FP1", "DP", "SS1", "FP2", "SS2"}));
    const HeadCatalogue& cat = heads.headCatalogue();
    EXPECT_EQ(cat.slots[4].name, "QX-B50R");
    EXPECT_EQ(cat.slots[4].versionLine, "\t1.10");
    // The SS2 answer is stored without its leading source number, 2.
    EXPECT_EQ(cat.slots[5].sourceLine, "\t1 1 GaAlAs 3 815 30 10 32 250");
    EXPECT_EQ(cat.slots[5].name, "QX-B50I") << "the saved second colour is named by its wavelength";
    EXPECT_EQ(cat.slots[5].displayName, "Twin 50 - Infrared Laser");
    EXPECT_EQ(cat.slots[6].name, "QA-R12") << "the following head is kept";
}

TEST(HeadUpdate, SameVersionOrOtherHeadSendsNothing) {
    test::SampleHeads heads;
    test::ScriptedPrompter prompts;
    answerLikeTheMcu(heads);
    std::string name = "QX-I80";
    heads.selectHead(name);
    const HeadCatalogue before = heads.headCatalogue();
    // Each of these (the same version, another head's identity, a bare ? and a ?-prefixed reply)
    // causes nothing.
    for (const char* text : {"QX-I80 2.10", "QX-I200 9.99", "?", "?QX-I80 3.00"})
        heads.handleHeadMessage(kHeadIdentity, text);
    EXPECT_TRUE(heads.sent.empty());
    EXPECT_EQ(heads.headCatalogue(), before);
    // With no update there is no log line either.
    EXPECT_EQ(test::readFile(heads.dir.file("KelvoraError.txt")), "");
}

TEST(HeadUpdate, DataWhileNotArmedChangesNothing) {
    test::SampleHeads heads;
    heads.runState = 2; // a running treatment does not arm updates
    std::string name = "QX-I80";
    heads.selectHead(name);
    heads.headUpdate().index = 1;
    heads.headUpdate().armed = false; // as after a completed update
    const HeadCatalogue before = heads.headCatalogue();
    const std::string file = test::readFile(heads.dir.file("headinfo.kvd"));
    heads.handleHeadMessage(kHeadParameters, "9 9 9 9 9");
    heads.handleHeadMessage(kHeadCrunch, "zz");
    heads.handleHeadMessage(kHeadSource, "1 1 1 x 0 0");
    // While unarmed, parameter, crunch and source data leave both the catalogue and the file
    // unchanged.
    EXPECT_EQ(heads.headCatalogue(), before);
    EXPECT_EQ(test::readFile(heads.dir.file("headinfo.kvd")), file);
}

TEST(HeadUpdate, AttachedHeadsAreIdentified) {
    test::SampleHeads heads;
    test::ScriptedPrompter prompts;
    heads.handleHeadMessage(kAttachedHeads, "QX-R40 QA-B90R");
    // Each attached head is identified with its own HI request followed by ET, in the order
    // listed.
    EXPECT_EQ(heads.sent, (std::vector<std::string>{"HIQX-R40", "ET", "HIQA-B90R", "ET"}));
    EXPECT_EQ(prompts.count(), 0u);

    heads.sent.clear();
    heads.setBiColourAccepted(false);
    // With bi-colour not accepted, QA-B90R raises one configuration error, and the 0 token gets no
    // HI request.
    heads.handleHeadMessage(kAttachedHeads, "QA-B90R 0");
    ASSERT_EQ(prompts.count(), 1u);
    EXPECT_EQ(prompts.shown()[0].caption, "Configuration Error");
    EXPECT_EQ(prompts.shown()[0].text,
              "Your MCU cannot run the attached head. Please contact Varnholt for MCU upgrade.");
    EXPECT_EQ(heads.sent, (std::vector<std::string>{"HIQA-B90R", "ET"}));
}

TEST(HeadUpdate, VersionRuleForBiColour) {
    // The first argument is compared first, so 2 with 99 fails and 4 with 0 passes; with a first
    // argument of 3, 44 is the lowest second value accepted.
    EXPECT_FALSE(versionAcceptsBiColour(3, 43));
    EXPECT_FALSE(versionAcceptsBiColour(2, 99));
    EXPECT_TRUE(versionAcceptsBiColour(3, 44));
    EXPECT_TRUE(versionAcceptsBiColour(4, 0));
}

} // namespace
} // namespace kelvora
