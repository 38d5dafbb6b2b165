/*
 * Drives the Prescribe Treatment session against the sample catalogues. As lists A, B and C are
 * chosen, it checks which controls are enabled and what lands in the current prescription slot,
 * and how accept(), reject(), customize() and substituteHead() change that slot. Practice builds
 * the shared setup: catalogue files, a recording MCU link, a power calculation and counters for
 * patient selection and acceptance. Each test makes a fresh Practice and calls open() before
 * choosing anything. The pause rule and head substitution are checked with worked numbers from the
 * sample head catalogue.
 */
#include <gtest/gtest.h>

#include "catalogue/catalogue_lookup.h"
#include "catalogue/prescribe_treatment.h"
#include "catalogue/step_line.h"
#include "catalogue_fixture.h"
#include "prescription/head_names.h"
#include "prescription/head_select.h"
#include "prescription/power_calculation.h"
#include "shell/app_ini.h"
#include "support/recording_link.h"

namespace kelvora {
namespace {

using test::CatalogueFiles;

// The sample catalogues in a practice, with the patient's prescription in the current slot and
// an MCU that records what it is sent.
struct Practice {
    explicit Practice(bool biColourPreference = false, const std::string& custom = "")
        : files(test::contentFile("treatmnt.kvd"), custom) {
        // The bi-colour catalogue and the ini preference are both in place before any session is
        // built from this practice.
        test::writeFile(files.dir().file("treatmntbc.kvd"), test::contentFile("treatmntbc.kvd"));
        writeIni(ini::BiColourEnabled, biColourPreference ? 1 : 0);
        mcu.open = false;
        setup.power = &power;
        setup.mcu = &mcu;
        // The lambdas capture this, so a Practice must outlive every session built from its setup,
        // and a test can change patientSelected after construction.
        setup.patientSelected = [this] { return patientSelected; };
        setup.accepted = [this] { ++accepted; };
    }

    // Fills the current slot with a known prescription and keeps a copy, which tests compare
    // against after reject() or after a new A.
    void givePatientPrescription() {
        Prescription& p = files.current();
        p = {};
        p.treatmentName = "Old - Own - Treatment";
        p.tutorLink = "tutor\\old.tut";
        p.repeatDays = 3;
        p.recommendedCount = 4;
        // The header comes before the step line because parsePrescriptionHeader clears the steps
        // already read.
        parsePrescriptionHeader(p, "3 4 1");
        parseStepLine(p, "QX-I80 60 0 1 100 800 800 0 0 0 0");
        patientPrescription = p;
    }

    // Selects the three names in the session's lists.
    static void choose(PrescribeTreatment& s, const std::string& a, const std::string& b = "",
                       const std::string& c = "") {
        // A name not in the list fails the EXPECT but still returns items.size(), which the select
        // call then receives.
        auto index = [](const CatalogueList& l, const std::string& text) {
            const auto it = std::find(l.items.begin(), l.items.end(), text);
            EXPECT_NE(it, l.items.end()) << text;
            return static_cast<int>(it - l.items.begin());
        };
        // A is always selected again, so a call with only `a` starts the selection over.
        s.selectA(index(s.dialog().listA, a));
        if (!b.empty()) s.selectB(index(s.dialog().listB, b));
        if (!c.empty()) s.selectC(index(s.dialog().listC, c));
    }

    CatalogueFiles files;
    test::RecordingLink mcu;
    PowerCalculation power{files.heads};
    PrescribeSetup setup;
    bool patientSelected = false;
    int accepted = 0;
    Prescription patientPrescription;
};

TEST(PrescribeTreatment, ChoosingABCLoadsAndANewARestoresThePatientsPrescription) {
    Practice practice;
    practice.givePatientPrescription();
    PrescribeTreatment s(practice.files.catalogue, practice.setup, false);
    s.open();
    // Opening in normal mode sends exactly one "LH" frame to the MCU.
    EXPECT_EQ(practice.mcu.frames, std::vector<std::string>{"LH"});
    // Without the bi-colour preference, no protocols choice is offered and list A holds the main
    // catalogue's categories.
    EXPECT_FALSE(s.protocolsOffered());
    EXPECT_EQ(s.dialog().listA.items, (std::vector<std::string>{"Musculoskeletal", "Skin and Wounds",
                                                                "Pain Relief", "Sports Injuries"}));
    const ControlStates& c = s.dialog().controls;
    EXPECT_FALSE(c.enabled(kCatalogueAccept));
    EXPECT_TRUE(c.enabled(kCustomize));

    // With only A chosen, B is enabled, but C and Accept are not.
    Practice::choose(s, "Musculoskeletal");
    EXPECT_FALSE(c.enabled(kCatalogueAccept));
    EXPECT_TRUE(c.enabled(kListB));
    EXPECT_FALSE(c.enabled(kListC));
    Practice::choose(s, "Musculoskeletal", "Knee", "Osteoarthritis");
    EXPECT_TRUE(c.enabled(kCatalogueAccept));
    EXPECT_TRUE(c.enabled(kCatalogueInfo));
    // A full A, B, C choice loads the entry into the current slot at once, before Accept.
    const Prescription& p = practice.files.current();
    ASSERT_EQ(p.steps.size(), 2u);
    EXPECT_EQ(p.steps[0].headName, "QA-I120");
    EXPECT_EQ(p.tutorLink, "kelvora\\knee_oa.tut");
    ASSERT_GE(s.headIndex(), 0);
    // headIndex indexes headNames, whose display names are normalised to the short form before
    // comparing.
    std::string shown = s.headNames()[static_cast<std::size_t>(s.headIndex())];
    practice.files.heads.normaliseHeadName(shown);
    EXPECT_EQ(shown, "QA-I120");

    // A new A drops the loaded entry and puts the patient's prescription back, and reject() leaves
    // it there.
    Practice::choose(s, "Pain Relief");
    EXPECT_FALSE(c.enabled(kCatalogueAccept));
    EXPECT_FALSE(c.enabled(kCatalogueInfo));
    EXPECT_EQ(practice.files.current(), practice.patientPrescription);
    s.reject();
    EXPECT_EQ(practice.files.current(), practice.patientPrescription);
}

TEST(PrescribeTreatment, IncompleteEntryLeavesAcceptDisabled) {
    // The header "1 1 2" promises two steps after an empty tutor line, but only one step line
    // follows, so loading fails with "Data Missing", C is deselected and Accept stays off.
    Practice practice(false, "Own\n\tShort\n\t\tEntry\n\t\t\t1 1 2\n\t\t\t\n"
                             "\t\t\tQX-I80 60 0 0 100 800 800 0 0 0 0\n");
    PrescribeTreatment s(practice.files.catalogue, practice.setup, false);
    s.open();
    Practice::choose(s, "Own", "Short", "Entry");
    ASSERT_EQ(practice.files.prompts.count(), 1u);
    EXPECT_EQ(practice.files.prompts.shown()[0].caption, "Data Missing");
    EXPECT_FALSE(s.dialog().listC.hasSelection());
    EXPECT_FALSE(s.dialog().controls.enabled(kCatalogueAccept));
    // Customize is off too, and Edit/Delete is visible because the category comes from the custom
    // file.
    EXPECT_FALSE(s.dialog().controls.enabled(kCustomize));
    EXPECT_TRUE(s.dialog().controls.visible(kEditDelete)) << "a custom category";
    EXPECT_EQ(s.accept(), PrescribeTreatment::AcceptResult::Ignored);
}

TEST(PrescribeTreatment, AcceptNamesTheTreatmentAndHandsItOn) {
    Practice practice;
    PrescribeTreatment s(practice.files.catalogue, practice.setup, false);
    s.open();
    // Accept before any choice returns Ignored.
    EXPECT_EQ(s.accept(), PrescribeTreatment::AcceptResult::Ignored);
    Practice::choose(s, "Pain Relief", "Joint Pain", "Rheumatoid hand");
    ASSERT_EQ(s.accept(), PrescribeTreatment::AcceptResult::Accepted);
    const Prescription& p = practice.files.current();
    // The name joins A, B and C with " - ", and the acceptance callback runs once with no prompt.
    EXPECT_EQ(p.treatmentName, "Pain Relief - Joint Pain - Rheumatoid hand");
    EXPECT_TRUE(p.defined);
    EXPECT_EQ(practice.accepted, 1);
    EXPECT_EQ(practice.files.prompts.count(), 0u);
    // Three steps on two models, pauses as stored 0 1 0: every step pauses after Accept.
    for (const TreatmentStep& step : p.steps) EXPECT_EQ(step.autoPause, 1u) << step.headName;
}

// In pick mode Accept ends at the depth reached, counting the levels left unchosen: 2 for A only,
// 1 for A and B, 0 for a full entry. It raises no patient warning and does not count as an
// acceptance.
TEST(PrescribeTreatment, PickModeEndsAtTheDepthChosen) {
    const struct {
        std::vector<std::string> names;
        int depth;
        const char* treatmentName;
    } cases[] = {
        {{"Musculoskeletal"}, 2, "Musculoskeletal"},
        {{"Musculoskeletal", "Knee"}, 1, "Musculoskeletal - Knee"},
        {{"Musculoskeletal", "Knee", "Ligament strain"}, 0, "Musculoskeletal - Knee - Ligament strain"},
    };
    for (const auto& c : cases) {
        Practice practice;
        practice.givePatientPrescription();
        practice.patientSelected = true;
        PrescribeTreatment s(practice.files.catalogue, practice.setup, true);
        s.open();
        // Pick mode sends "LH" twice on open, against once in normal mode.
        EXPECT_EQ(practice.mcu.frames, (std::vector<std::string>{"LH", "LH"}));
        EXPECT_FALSE(s.dialog().controls.enabled(kCustomize));
        Practice::choose(s, c.names[0], c.names.size() > 1 ? c.names[1] : "",
                         c.names.size() > 2 ? c.names[2] : "");
        EXPECT_TRUE(s.dialog().controls.enabled(kCatalogueAccept));
        ASSERT_EQ(s.accept(), PrescribeTreatment::AcceptResult::Accepted) << c.treatmentName;
        EXPECT_EQ(s.pickDepth(), c.depth);
        EXPECT_EQ(practice.files.current().treatmentName, c.treatmentName);
        EXPECT_EQ(practice.accepted, 0) << "a pick is not prescribed";
        EXPECT_EQ(practice.files.prompts.count(), 0u) << "nothing of the patient's is cancelled";
    }
}

TEST(PrescribeTreatment, PauseRuleKeepsOnlyTheColourPairsOwnPause) {
    auto prescription = [](std::vector<std::pair<const char*, int>> steps) {
        Prescription p;
        for (auto [head, pause] : steps) {
            TreatmentStep s;
            s.headName = head;
            s.autoPause = static_cast<std::uint32_t>(pause);
            p.steps.push_back(s);
        }
        return p;
    };
    // Stored pauses and the pauses expected after applyPauseRule. Steps on ordinary heads all
    // pause. A colour pair of one model (QA-B90R then QA-B90I, or QA-B90R twice) keeps the first
    // step's own pause and sets 1 on the second. QA-B90R followed by QX-B50I is no pair, so both
    // pause.
    const struct {
        Prescription in;
        std::vector<std::uint32_t> pauses;
    } cases[] = {
        {prescription({{"QX-I80", 0}, {"QA-I36", 0}, {"QX-I80", 0}}), {1, 1, 1}},
        {prescription({{"QA-B90R", 0}, {"QA-B90I", 0}}), {0, 1}},
        {prescription({{"QA-B90R", 1}, {"QA-B90I", 0}}), {1, 1}},
        {prescription({{"QA-B90R", 0}, {"QX-B50I", 0}}), {1, 1}},
        {prescription({{"QA-B90R", 0}, {"QA-B90R", 0}}), {0, 1}},
    };
    test::SampleHeads heads;
    for (auto c : cases) {
        applyPauseRule(heads, c.in);
        std::vector<std::uint32_t> pauses;
        for (const TreatmentStep& s : c.in.steps) pauses.push_back(s.autoPause);
        // Every case has at least two steps, so indexing steps[1] in the message is in range.
        EXPECT_EQ(pauses, c.pauses) << c.in.steps[0].headName << " " << c.in.steps[1].headName;
    }
}

TEST(PrescribeTreatment, BiColourPairThroughTheDialogAndAnMcuThatCannotRunIt) {
    Practice practice(true);
    PrescribeTreatment s(practice.files.catalogue, practice.setup, false);
    s.open();
    // With the preference on, the session offers protocols, ticks bi-colour, and list A holds the
    // bi-colour catalogue's categories.
    EXPECT_TRUE(s.protocolsOffered());
    EXPECT_TRUE(s.biColourChecked());
    EXPECT_EQ(s.biColourLabel(), "Twin 50 - Laser (QX-B 50)");
    EXPECT_EQ(s.dialog().listA.items,
              (std::vector<std::string>{"Dual Colour Wound Care", "Dual Colour Pain"}));
    Practice::choose(s, "Dual Colour Wound Care", "Chronic Wounds", "Venous ulcer, dual colour");
    ASSERT_EQ(s.accept(), PrescribeTreatment::AcceptResult::Accepted);
    // The accepted pair pauses only after its second step.
    EXPECT_EQ(practice.files.current().steps[0].autoPause, 0u);
    EXPECT_EQ(practice.files.current().steps[1].autoPause, 1u);

    practice.files.heads.link.biColour = false; // the unit the heads ask
    PrescribeTreatment again(practice.files.catalogue, practice.setup, false);
    again.open();
    Practice::choose(again, "Dual Colour Wound Care", "Acute Wounds", "Abrasion");
    // Once the unit reports no bi-colour support, accepting a bi-colour entry shows an
    // "Incompatible MCU" error and keeps the dialog open. The slot is left undefined, and the
    // earlier acceptance stays the only one.
    EXPECT_EQ(again.accept(), PrescribeTreatment::AcceptResult::StayOpen);
    ASSERT_EQ(practice.files.prompts.count(), 1u);
    const Message m = practice.files.prompts.shown()[0];
    EXPECT_EQ(m.caption, "Incompatible MCU");
    EXPECT_EQ(m.icon, MessageIcon::Error);
    EXPECT_FALSE(practice.files.current().defined);
    EXPECT_EQ(practice.accepted, 1);

    // The array protocols list the other database.
    again.chooseProtocols(false);
    // Four categories, as in the main catalogue, with Accept off until a new choice is made.
    EXPECT_EQ(again.dialog().listA.items.size(), 4u);
    EXPECT_FALSE(again.dialog().controls.enabled(kCatalogueAccept));
}

TEST(PrescribeTreatment, ReplacingATreatmentOfASelectedPatientIsConfirmed) {
    Practice practice;
    practice.givePatientPrescription();
    practice.patientSelected = true;
    PrescribeTreatment s(practice.files.catalogue, practice.setup, false);
    s.open();
    Practice::choose(s, "Musculoskeletal", "Knee", "Osteoarthritis");
    // The scripted Cancel answers the OK/Cancel "Warning" that replacing a selected patient's
    // treatment raises, so the first accept() stays open and counts nothing; the second accept()
    // returns Accepted.
    practice.files.prompts.answer(MessageAnswer::Cancel);
    EXPECT_EQ(s.accept(), PrescribeTreatment::AcceptResult::StayOpen);
    ASSERT_EQ(practice.files.prompts.count(), 1u);
    EXPECT_EQ(practice.files.prompts.shown()[0].caption, "Warning");
    EXPECT_EQ(practice.files.prompts.shown()[0].buttons, MessageButtons::OkCancel);
    EXPECT_EQ(practice.accepted, 0);
    EXPECT_EQ(s.accept(), PrescribeTreatment::AcceptResult::Accepted);
    EXPECT_EQ(practice.accepted, 1);
}

// Records each progress callback as text ("text /steps" for begin, the step number, then "end") so
// the whole sequence compares at once.
class RecordedProgress : public SubstitutionProgress {
public:
    void begin(const std::string& text, int steps) override {
        events.push_back(text + " /" + std::to_string(steps));
    }
    void step(int number) override { events.push_back(std::to_string(number)); }
    void end() override { events.push_back("end"); }
    std::vector<std::string> events;
};

// Returns the index in headNames whose normalised short name matches, or -1; the substitution
// tests pass it to substituteHead.
int headIndexOf(PrescribeTreatment& s, const std::string& shortName) {
    for (std::size_t i = 0; i < s.headNames().size(); ++i) {
        std::string n = s.headNames()[i];
        s.session().heads.normaliseHeadName(n);
        if (n == shortName) return static_cast<int>(i);
    }
    return -1;
}

TEST(PrescribeTreatment, AnLedHeadReplacesOnlyTheLedStepsAndKeepsTheDose) {
    Practice practice;
    // The MCU link is open in this test only.
    practice.mcu.open = true;
    practice.givePatientPrescription();
    PrescribeTreatment s(practice.files.catalogue, practice.setup, false);
    s.open();
    Practice::choose(s, "Skin and Wounds", "Wound Healing", "Surgical incision");
    const Prescription loaded = practice.files.current();
    const int led = headIndexOf(s, "QA-R36");
    ASSERT_GE(led, 0);
    RecordedProgress progress;
    // An LED head reports progress over both steps. Step 1 takes QA-R36, while step 2 needs a
    // laser diode and keeps its head and duration, with one warning naming it.
    s.substituteHead(led, &progress);

    const std::string chosen = s.headNames()[static_cast<std::size_t>(led)];
    EXPECT_EQ(progress.events, (std::vector<std::string>{"Re-calculating treatment to use " + chosen + " /2",
                                                         "1", "2", "end"}));
    const auto shown = practice.files.prompts.shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "Step 2 requires a laser diode head which cannot be substituted.");
    EXPECT_EQ(shown[0].caption, "Warning");
    EXPECT_EQ(shown[0].icon, MessageIcon::Warning);

    const Prescription& p = practice.files.current();
    EXPECT_EQ(p.steps[0].headName, "QA-R36");
    EXPECT_EQ(p.steps[1].headName, loaded.steps[1].headName);
    EXPECT_EQ(p.steps[1].durationSeconds, loaded.steps[1].durationSeconds);
    // The old head's dose: 120 s at the old power density.
    std::string oldHead = "QA-R12";
    std::uint32_t oldArea = 0;
    practice.files.heads.selectHead(oldHead, nullptr, &oldArea);
    ASSERT_GT(oldArea, 0u);
    // Energy density is seconds times power density over 10, with power density 600*100/area; an
    // area of 50, for instance, gives 1200 and then 120*1200/10 = 14400.
    const std::int32_t dose = 120 * static_cast<std::int32_t>(600 * 100 / oldArea) / 10;
    EXPECT_EQ(p.steps[0].energyDensity, dose);
    ASSERT_GT(p.steps[0].powerDensity, 0);
    // The new duration is dose*10 over the new head's power density, in integer division, so the
    // dose carries over and the time changes.
    EXPECT_EQ(p.steps[0].durationSeconds, dose * 10 / p.steps[0].powerDensity);
    EXPECT_NE(p.steps[0].durationSeconds, 120);

    // Accepting a substituted treatment adds a "(C)" prefix to its name.
    ASSERT_EQ(s.accept(), PrescribeTreatment::AcceptResult::Accepted);
    EXPECT_EQ(practice.files.current().treatmentName,
              "(C) Skin and Wounds - Wound Healing - Surgical incision");
}

TEST(PrescribeTreatment, RejectAfterASubstitutionRestoresEverything) {
    Practice practice;
    practice.givePatientPrescription();
    PrescribeTreatment s(practice.files.catalogue, practice.setup, false);
    s.open();
    Practice::choose(s, "Skin and Wounds", "Wound Healing", "Surgical incision");
    // A laser diode head takes every step, so no warning appears and step 2's head changes too.
    s.substituteHead(headIndexOf(s, "QX-I200"), nullptr);
    EXPECT_EQ(practice.files.prompts.count(), 0u) << "a laser diode takes every step";
    EXPECT_NE(practice.files.current().steps[1].headName, "QX-R40");
    // reject() undoes both the load and the substitution, leaving the patient's prescription.
    s.reject();
    EXPECT_EQ(practice.files.current(), practice.patientPrescription);
}

TEST(PrescribeTreatment, ChoosingTheTreatmentsOwnHeadChangesNothingInItsName) {
    Practice practice;
    PrescribeTreatment s(practice.files.catalogue, practice.setup, false);
    s.open();
    Practice::choose(s, "Skin and Wounds", "Wound Healing", "Pressure sore");
    // Substituting the head the treatment already uses leaves the name without the "(C)" prefix.
    s.substituteHead(s.headIndex(), nullptr);
    ASSERT_EQ(s.accept(), PrescribeTreatment::AcceptResult::Accepted);
    EXPECT_EQ(practice.files.current().treatmentName, "Skin and Wounds - Wound Healing - Pressure sore");
}

TEST(PrescribeTreatment, CustomizeWorksOnACopyUntilAccepted) {
    Practice practice;
    practice.givePatientPrescription();
    PrescribeTreatment s(practice.files.catalogue, practice.setup, false);
    s.open();
    Practice::choose(s, "Musculoskeletal", "Knee", "Osteoarthritis");
    const Prescription loaded = practice.files.current();
    // The callback edits the current slot; returning false throws the edit away and the loaded
    // entry comes back, with Accept still enabled.
    s.customize([&practice] {
        practice.files.current().steps[0].durationSeconds = 5;
        return false;
    });
    EXPECT_EQ(practice.files.current(), loaded);
    EXPECT_TRUE(s.dialog().controls.enabled(kCatalogueAccept));
    // Returning true keeps the edit, and Accept still names the treatment without a prefix.
    s.customize([&practice] {
        practice.files.current().steps[0].durationSeconds = 5;
        return true;
    });
    EXPECT_EQ(practice.files.current().steps[0].durationSeconds, 5);
    ASSERT_EQ(s.accept(), PrescribeTreatment::AcceptResult::Accepted);
    EXPECT_EQ(practice.files.current().treatmentName, "Musculoskeletal - Knee - Osteoarthritis");
}

} // namespace
} // namespace kelvora
