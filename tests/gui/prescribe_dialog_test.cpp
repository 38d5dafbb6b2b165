/*
 * Drives the prescribe dialog and the dialogs it opens over the sample treatment catalogues copied
 * into a temporary practice folder, then runs the same path against a simulated MCU. Practice
 * wires a CatalogueSession, a PowerCalculation and a RecordingLink, which keeps the frames sent,
 * into PrescribeHooks. Tests choose list items by exact text and check which controls are enabled
 * or hidden and what the working prescription holds. Dialogs that a call opens modally are handled
 * through onNextModal, queued before that call. PrescribeOnTheMcu swaps in a SerialMcuLink on the
 * simulator's device, connects a TreatmentRun and a PatientSession, and checks the uploaded frames
 * and the history records written.
 */
#include <gtest/gtest.h>

// Before Qt, whose "slots" keyword would take the head table's member name.
#include "prescription/heads.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include "app/treatment_run_wiring.h"
#include "catalogue/catalogue_dialog.h"
#include "catalogue/gui/edit_names_dialog.h"
#include "catalogue/gui/new_treatment_dialog.h"
#include "catalogue/gui/prescribe_dialog.h"
#include "catalogue/gui/substitution_progress.h"
#include "delivery/run_control.h"
#include "delivery/treatment_run.h"
#include "mcu/serial_link.h"
#include "mcu_simulator.h"
#include "patients/comment_file.h"
#include "patients/history_file.h"
#include "patients/history_logging.h"
#include "patients/history_record.h"
#include "patients/patient_session.h"
#include "platform/clock.h"
#include "prescription/mcu_access.h"
#include "prescription/power_calculation.h"
#include "prescription/treatment_records.h"
#include "shell/app_ini.h"
#include "shell/control_states.h"
#include "shell/exit_path.h"
#include "shell/main_screen.h"
#include "support/folders.h"
#include "support/recording_link.h"
#include "support/scripted_prompter.h"
#include "support/temp_dir.h"

using namespace kelvora;

namespace {

std::string content(const std::string& name) {
    // KELVORA_CONTENT_DIR is a compile-time macro naming the folder of sample content files.
    return test::readFile(std::string(KELVORA_CONTENT_DIR) + "/" + name);
}

// With KELVORA_SHOTS set to a folder, each dialog looked at is saved there as a PNG.
void shoot(QWidget* w, const char* name) {
    const QByteArray dir = qgetenv("KELVORA_SHOTS");
    // Unset or empty, the function returns at once and leaves the widget unshown.
    if (dir.isEmpty()) return;
    w->show();
    // Showing the widget and letting events run first gives the grab a laid-out, painted widget.
    QApplication::processEvents();
    w->grab().save(QDir(QString::fromLocal8Bit(dir)).filePath(QString(name) + ".png"));
}

// The sample content in a practice folder, the bi-colour preference off, no patient.
struct Practice {
    Practice() {
        test::makeFolder(dir.file("patients"));
        // The head and treatment files are copied in, and treatmnt.aux starts empty so no custom
        // treatments exist.
        for (const char* f : {"headinfo.kvd", "hb.def", "headparm.def", "treatmnt.kvd", "treatmntbc.kvd"})
            test::writeFile(dir.file(f), content(f));
        test::writeFile(dir.file("patients/treatmnt.aux"), "");
        writeIni(ini::BiColourEnabled, 0);
        // Loaded only after the files are in place.
        heads.loadHeadCatalogue();
        // The hooks point at members of this struct, so a Practice must stay where it was made.
        catalogue.prescriptions = &prescriptions;
        hooks.catalogue = &catalogue;
        hooks.setup.power = &power;
        hooks.setup.mcu = &mcu;
        hooks.setup.patientSelected = [] { return false; };
    }
    // The current slot's working prescription, the one the dialogs edit and the tests compare.
    Prescription& current() { return prescriptions.currentPrescription(); }
    // Though listed after the constructor, these members are built in this order before its body
    // runs, heads ahead of the catalogue and power that take it.
    test::TempWorkDir dir;
    test::ScriptedPrompter prompter;
    test::RecordingLink mcu;
    Heads heads;
    PrescriptionSlots prescriptions;
    CatalogueSession catalogue{heads};
    PowerCalculation power{heads};
    gui::PrescribeHooks hooks;
};

QListWidget* list(QWidget& d, int id) {
    auto* l = d.findChild<QListWidget*>(QString::number(id));
    // A missing control is a non-fatal failure, and null is still returned.
    EXPECT_NE(l, nullptr) << id;
    return l;
}

QPushButton* button(QWidget& d, int id) {
    auto* b = d.findChild<QPushButton*>(QString::number(id));
    EXPECT_NE(b, nullptr) << id;
    return b;
}

void choose(QWidget& d, int id, const QString& text) {
    QListWidget* l = list(d, id);
    const auto found = l->findItems(text, Qt::MatchExactly);
    // Exactly one item must match the text; making it current drives the dialog as a user's choice
    // would.
    ASSERT_EQ(found.size(), 1) << text.toStdString();
    l->setCurrentItem(found[0]);
}

// Runs `work` on the modal dialog that opens next.
void onNextModal(std::function<void(QDialog&)> work) {
    // The zero timer fires when an event loop next runs, which is the loop of the modal dialog
    // opened next, so work sees that dialog. work must close it, or the opening call never
    // returns.
    QTimer::singleShot(0, [work = std::move(work)] {
        auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        work(*d);
    });
}

} // namespace

TEST(PrescribeDialog, ListsEnableAcceptAndANewARestoresThePrescription) {
    Practice practice;
    Prescription& p = practice.current();
    // A named, defined one-step prescription, copied so the test can check that undoing or
    // cancelling the choice gives it back.
    p.treatmentName = "Old";
    p.defined = 1;
    p.steps.resize(1);
    p.steps[0].headName = "QX-I80";
    const Prescription before = p;

    gui::PrescribeDialog d(practice.hooks, false, nullptr);
    EXPECT_EQ(d.windowTitle(), "Prescribe Treatment");
    // Opening the dialog sends the link one LH frame.
    EXPECT_EQ(practice.mcu.frames, std::vector<std::string>{"LH"});
    // With the bi-colour preference off there are four groups, the bi-colour radio is hidden and
    // the head combo shows.
    EXPECT_EQ(list(d, kListA)->count(), 4);
    EXPECT_FALSE(list(d, kListB)->isEnabled());
    EXPECT_FALSE(button(d, 1)->isEnabled());
    EXPECT_FALSE(button(d, kCatalogueInfo)->isEnabled());
    EXPECT_TRUE(button(d, kCustomize)->isEnabled());
    EXPECT_TRUE(button(d, kEditDelete)->isHidden());
    EXPECT_TRUE(button(d, kCreateTips)->isHidden());
    EXPECT_TRUE(d.findChild<QLabel*>("1027")->isHidden());
    EXPECT_TRUE(d.findChild<QRadioButton*>("4103")->isHidden());
    EXPECT_FALSE(d.findChild<QComboBox*>("4031")->isHidden());

    choose(d, kListA, "Musculoskeletal");
    EXPECT_TRUE(list(d, kListB)->isEnabled());
    choose(d, kListB, "Shoulder");
    choose(d, kListC, "Frozen shoulder");
    EXPECT_TRUE(button(d, 1)->isEnabled());
    EXPECT_TRUE(button(d, kCatalogueInfo)->isEnabled());
    // Choosing all three levels loads the treatment's two steps into the working prescription.
    EXPECT_EQ(practice.current().steps.size(), 2u);
    EXPECT_EQ(d.findChild<QComboBox*>("4031")->currentText().left(9), "Calor 36 ");
    d.show();
    shoot(&d, "118-prescribe");

    // Choosing another group empties the third list, disables Accept and puts the earlier
    // prescription back.
    choose(d, kListA, "Sports Injuries");
    EXPECT_FALSE(button(d, 1)->isEnabled());
    EXPECT_EQ(list(d, kListC)->count(), 0);
    EXPECT_EQ(practice.current(), before);
    // Cancel leaves the prescription as before, with no message shown.
    button(d, 2)->click();
    EXPECT_EQ(d.result(), QDialog::Rejected);
    EXPECT_EQ(practice.current(), before);
    EXPECT_EQ(practice.prompter.count(), 0u);
}

TEST(PrescribeDialog, BiColourProtocolsAndTheHeadCombo) {
    Practice practice;
    // Written before the dialog is built, which then shows the bi-colour protocols.
    writeIni(ini::BiColourEnabled, 1);
    gui::PrescribeDialog d(practice.hooks, false, nullptr);
    auto* bc = d.findChild<QRadioButton*>("4103");
    auto* arrays = d.findChild<QRadioButton*>("4104");
    ASSERT_TRUE(bc && arrays);
    EXPECT_FALSE(bc->isHidden());
    // The bi-colour protocol is checked by default and lists its own two groups.
    EXPECT_TRUE(bc->isChecked());
    EXPECT_EQ(bc->text(), "Twin 50 - Laser (QX-B 50)");
    EXPECT_EQ(arrays->text(), "QA-R 620 and QA-I 1240 arrays");
    EXPECT_EQ(list(d, kListA)->count(), 2);
    choose(d, kListA, "Dual Colour Pain");
    choose(d, kListB, "Joints");
    choose(d, kListC, "Knee osteoarthritis, dual colour");
    EXPECT_TRUE(button(d, 1)->isEnabled());
    d.show();
    shoot(&d, "118-bicolour");

    // Arrays: the other database, nothing selected.
    arrays->setChecked(true);
    EXPECT_EQ(list(d, kListA)->count(), 4);
    EXPECT_EQ(list(d, kListB)->count(), 0);
    EXPECT_FALSE(button(d, 1)->isEnabled());

    // A laser probe for every step of a treatment, chosen from the combo.
    choose(d, kListA, "Skin and Wounds");
    choose(d, kListB, "Wound Healing");
    choose(d, kListC, "Surgical incision");
    auto* heads = d.findChild<QComboBox*>("4031");
    const int probe = heads->findText("QX-I 200", Qt::MatchStartsWith);
    ASSERT_GE(probe, 0);
    heads->setCurrentIndex(probe);
    // setCurrentIndex does not emit activated, which Qt sends only for a user's choice, so it is
    // emitted by hand.
    emit heads->activated(probe);
    EXPECT_EQ(practice.prompter.count(), 0u);
    button(d, 1)->click();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    // The progress window is built only when screenshots are wanted; it is begun with a caption
    // and two steps, moved to step 1, shot and ended.
    if (!qEnvironmentVariableIsEmpty("KELVORA_SHOTS")) {
        gui::SubstitutionProgressWindow progress(&d);
        progress.begin("Re-calculating treatment to use " + heads->itemText(probe).toStdString(), 2);
        progress.step(1);
        shoot(&progress, "142-progress");
        progress.end();
    }
    // The accepted name joins the three levels with " - " after a "(C) " mark.
    EXPECT_EQ(practice.current().treatmentName, "(C) Skin and Wounds - Wound Healing - Surgical incision");
}

// Opening chooses nothing: a click on Accept must not add a whole group unasked.
TEST(PrescribeDialog, OpensWithNothingChosen) {
    Practice practice;
    // A callable that opens the dialog modally and reports through depth.
    const gui::PickTreatment pick = gui::pickTreatmentEntry(practice.hooks);
    int depth = 1;
    onNextModal([](QDialog& d) {
        // Waits for the dialog to be active and runs pending events, so a selection made on focus
        // would already be there.
        QTRY_VERIFY(d.isActiveWindow());
        QApplication::processEvents();
        EXPECT_TRUE(list(d, kListA)->selectedItems().isEmpty());
        EXPECT_EQ(list(d, kListB)->count(), 0);
        EXPECT_FALSE(button(d, 1)->isEnabled());
        // A click on the focused list's first item still chooses it.
        QListWidget* a = list(d, kListA);
        // Clicks the centre of the first item in viewport coordinates, as a mouse would.
        QTest::mouseClick(a->viewport(), Qt::LeftButton, {}, a->visualItemRect(a->item(0)).center());
        EXPECT_GT(list(d, kListB)->count(), 0);
        EXPECT_TRUE(button(d, 1)->isEnabled());
        button(d, 2)->click();
    });
    // Cancel makes pick return false.
    EXPECT_FALSE(pick(nullptr, depth));
}

TEST(PrescribeDialog, PickModeEntryGivesTheDepth) {
    Practice practice;
    const gui::PickTreatment pick = gui::pickTreatmentEntry(practice.hooks);
    int depth = 1;
    onNextModal([](QDialog& d) {
        // Customize is off in this entry.
        EXPECT_FALSE(button(d, kCustomize)->isEnabled());
        choose(d, kListA, "Pain Relief");
        ASSERT_TRUE(button(d, 1)->isEnabled());
        button(d, 1)->click();
    });
    EXPECT_TRUE(pick(nullptr, depth));
    // One chosen list gives depth 2 and the group's name; two chosen lists give depth 1, so depth
    // falls as the choice goes deeper.
    EXPECT_EQ(depth, 2);
    EXPECT_EQ(practice.current().treatmentName, "Pain Relief");

    // Reset because pick writes its answer into depth.
    depth = 1;
    onNextModal([](QDialog& d) {
        choose(d, kListA, "Pain Relief");
        choose(d, kListB, "Headache");
        button(d, 1)->click();
    });
    EXPECT_TRUE(pick(nullptr, depth));
    EXPECT_EQ(depth, 1);
    EXPECT_EQ(practice.current().treatmentName, "Pain Relief - Headache");
}

TEST(PrescribeDialog, CustomizedTreatmentIsNamedAndListed) {
    Practice practice;
    // The Create Prescription dialog's part: edit the working copy, accept, name it.
    practice.hooks.customize = [&practice](QWidget* parent) {
        practice.current().steps[0].durationSeconds = 42;
        onNextModal([](QDialog& d) {
            EXPECT_EQ(d.windowTitle(), "Create New Treatment");
            auto* add = button(d, 1);
            EXPECT_FALSE(add->isEnabled());
            auto type = [&](int id, const QString& text) {
                auto* e = d.findChild<QLineEdit*>(QString::number(id));
                ASSERT_NE(e, nullptr);
                e->setText(text);
                emit e->editingFinished();
            };
            // A tilde and a dash each become a space, so "Left - side" gets three spaces; Add
            // stays disabled until all three names are given.
            type(1085, "My~knee");
            type(1086, "Left - side");
            EXPECT_FALSE(add->isEnabled());
            type(1087, "Gentle");
            EXPECT_EQ(d.findChild<QLineEdit*>("1085")->text(), "My knee");
            EXPECT_EQ(d.findChild<QLineEdit*>("1086")->text(), "Left   side");
            shoot(&d, "124-new-treatment");
            add->click();
        });
        return gui::runCreateNewTreatment(parent, practice.catalogue, true);
    };
    gui::PrescribeDialog d(practice.hooks, false, nullptr);
    choose(d, kListA, "Musculoskeletal");
    choose(d, kListB, "Knee");
    choose(d, kListC, "Osteoarthritis");
    button(d, kCustomize)->click();
    // The new names are chosen in the lists, Edit/delete appears for the custom entry, and the
    // step edit made in the hook survives.
    EXPECT_EQ(list(d, kListA)->currentItem()->text(), "My knee");
    EXPECT_EQ(list(d, kListB)->currentItem()->text(), "Left   side");
    EXPECT_EQ(list(d, kListC)->currentItem()->text(), "Gentle");
    EXPECT_FALSE(button(d, kEditDelete)->isHidden());
    EXPECT_EQ(practice.current().steps[0].durationSeconds, 42);
    // The custom treatment is written to treatmnt.aux, each level one tab deeper.
    EXPECT_NE(test::readFile(practice.dir.file("patients/treatmnt.aux"))
                  .find("My knee\n\tLeft   side\n\t\tGentle\n"),
              std::string::npos);

    // The Edit/delete dialog on the new C: its Delete only, and the tutor box.
    onNextModal([](QDialog& e) {
        EXPECT_EQ(e.windowTitle(), "Edit/delete Custom Treatment Names");
        EXPECT_TRUE(button(e, 4051)->isHidden());
        EXPECT_TRUE(button(e, 4052)->isHidden());
        EXPECT_FALSE(button(e, 4053)->isHidden());
        EXPECT_FALSE(e.findChild<QLineEdit*>("1086")->isEnabled());
        EXPECT_FALSE(e.findChild<QLineEdit*>("1088")->isHidden());
        auto* c = e.findChild<QLineEdit*>("1087");
        // Tilde, dash and > are each replaced by a space once editing finishes.
        c->setText("Gent~le - r>");
        emit c->editingFinished();
        EXPECT_EQ(c->text(), "Gent le   r ");
        // Set without editingFinished, yet the list shows "Gentler" afterwards, so the field is
        // taken as it stands on accept.
        c->setText("Gentler");
        // The tutor name is stored with ".tut" added in the prescription's tutorLink.
        e.findChild<QLineEdit*>("1088")->setText("knee");
        shoot(&e, "132-edit-names");
        button(e, 1)->click();
    });
    // The edit dialog's queued work runs once this click opens it.
    button(d, kEditDelete)->click();
    EXPECT_EQ(list(d, kListC)->currentItem()->text(), "Gentler");
    EXPECT_EQ(practice.current().tutorLink, "knee.tut");
    button(d, 1)->click();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(practice.current().treatmentName, "My knee - Left   side - Gentler");
    EXPECT_EQ(practice.prompter.count(), 0u);
}

TEST(PrescribeDialog, DoNotAddKeepsAnEditedPrescriptionUnnamed) {
    Practice practice;
    practice.hooks.customize = [&practice](QWidget* parent) {
        // Cancels the naming dialog and returns the negated result, so customize reports true
        // though nothing was added.
        onNextModal([](QDialog& d) { button(d, 2)->click(); });
        return !gui::runCreateNewTreatment(parent, practice.catalogue, true);
    };
    gui::PrescribeDialog d(practice.hooks, false, nullptr);
    choose(d, kListA, "Musculoskeletal");
    choose(d, kListB, "Knee");
    choose(d, kListC, "Osteoarthritis");
    button(d, kCustomize)->click();
    // The 1027 label now shows, and the lists hold no choice.
    EXPECT_FALSE(d.findChild<QLabel*>("1027")->isHidden());
    shoot(&d, "118-unnamed");
    // Nothing is chosen; a shown list with focus may still mark its first row as the keyboard's
    // place without selecting it.
    EXPECT_TRUE(list(d, kListA)->selectedItems().isEmpty());
    EXPECT_EQ(list(d, kListB)->count(), 0);
    button(d, 1)->click();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    // The unnamed prescription is accepted under a bracketed placeholder name.
    EXPECT_EQ(practice.current().treatmentName, "[custom treatment]");
}

namespace {

class NoComment : public CommentPrompter {
public:
    std::optional<std::string> askComment(const std::string&) override { return std::nullopt; }
};

// The program's prescribing path against the simulated MCU: real link, run control and history.
class PrescribeOnTheMcu : public ::testing::Test {
protected:
    void SetUp() override {
        // Link loss is handed to the run, start-up is marked over, the clock gives a fixed date so
        // records get a known day, and the simulator's pacing is off.
        link.setLinkLostListener([this] { run.onMcuLinkLost(); });
        screen.setStartupInProgress(false);
        setClock([] {
            LocalTime t;
            t.year = 2026;
            t.month = 12;
            t.day = 13;
            return t;
        });
        patients.hooks().commentPrompter = &comments;
        sim.update([](sim::SimSettings& s) { s.pacing = false; });
    }
    // Called first in each test. The ini gets the simulator's device path and the port before
    // selectPort opens it, and the wiring follows the open port. A failed ASSERT here leaves only
    // this helper.
    void start(const std::string& firmware) {
        sim.update([&](sim::SimSettings& s) { s.firmware = firmware; });
        ASSERT_TRUE(sim.start());
        writeIniString(ini::Com1Device.section, ini::Com1Device.key, sim.devicePath());
        writeIni(ini::Port, "COM1");
        link.selectPort();
        ASSERT_TRUE(link.portOpen());
        connectPrescriptionToMcu(link, practice.heads, power);
        connectTreatmentRun(run, exit, patients);
        run.greetMcu();
        // As in the program, the dialogs prescribe into the patient's slots.
        practice.catalogue.prescriptions = &patients.prescriptions();
        hooks.catalogue = &practice.catalogue;
        hooks.setup.power = &power;
        hooks.setup.mcu = &link;
        hooks.setup.patientSelected = [this] { return patients.currentPatientCode().has_value(); };
        // Accepting the dialog selects the prescription in the run, and the frames checked below
        // show it being uploaded.
        hooks.setup.accepted = [this] { run.selectPrescription(); };
    }
    void TearDown() override {
        // The reader is stopped before any member goes, and the empty setClock drops the fixed
        // clock.
        link.stopReader();
        patients.openPatient("");
        patients.clearCurrentPatient(false);
        setClock({});
    }

    Practice practice;
    NoComment comments;
    sim::McuSimulator sim;
    PowerCalculation power{practice.heads}; // outlives the link that hands it replies
    SerialMcuLink link;
    PatientSession patients{practice.heads};
    PatientRunHost host{patients};
    MainScreen screen;
    // Declared after every object it takes, so all of them exist before it and outlive it.
    TreatmentRun run{link, practice.heads, host, screen, patients.prescriptions()};
    ExitPath exit;
    gui::PrescribeHooks hooks;
};

} // namespace

TEST_F(PrescribeOnTheMcu, AcceptUploadsAndLogsThePrescription) {
    start("3.44");
    PatientIndexEntry patient;
    patient.setName("Ann Example");
    patient.setCode("P7");
    // The patient is made current and its history opened before counting, so the six new records
    // are counted from here.
    patients.currentPatient() = patient;
    patients.openPatient("P7");
    const std::size_t before = patients.historyRecordCount();

    // Cleared so the frames hold only what this prescribing sent.
    sim.clearLog();
    gui::PrescribeDialog d(hooks, false, nullptr);
    choose(d, kListA, "Musculoskeletal");
    choose(d, kListB, "Knee");
    choose(d, kListC, "Osteoarthritis");
    button(d, 1)->click();
    ASSERT_EQ(d.result(), QDialog::Accepted);
    logPrescription(patients, true); // the main window's part

    const std::vector<std::string> frames = sim.frames();
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(frames[0], "LH");
    // The names frame joins the three levels with tildes, and the head frame must come after it.
    const auto na = std::find(frames.begin(), frames.end(), "NA00 00 Musculoskeletal~Knee~Osteoarthritis");
    ASSERT_NE(na, frames.end());
    EXPECT_NE(std::find(na, frames.end(), "HSQA-I120~"), frames.end());
    EXPECT_EQ(frames.back(), "ET");
    EXPECT_EQ(run.status().statusText(), "Treatment received.");
    EXPECT_TRUE(screen.controls.enabled(kEnableButton));

    // Four headings and the two steps, in the history's bytes.
    ASSERT_EQ(patients.historyRecordCount(), before + 6);
    const std::string file = test::readFile(practice.dir.file("patients/P7.hst"));
    // Each record takes 70 bytes, so the last 420 bytes are the six new records.
    ASSERT_GE(file.size(), 6 * 70u);
    const std::string records = file.substr(file.size() - 6 * 70);
    const char* const payloads[] = {"Musculoskeletal",
                                    "Knee",
                                    "Osteoarthritis",
                                    "kelvora\\knee_oa.tut",
                                    "\t\t\tQA-I120 180 0 1 80 9600 9600 0 0 0 0",
                                    "\t\t\tQX-I200 60 0 1 100 2000 2000 0 0 0 0"};
    for (int i = 0; i < 6; ++i) {
        const HistoryRecord r = patients.historyRecordAt(before + static_cast<std::size_t>(i));
        EXPECT_EQ(r.recordType, PrescriptionRecord);
        EXPECT_EQ(r.section, i < 4 ? 0 : 1);
        EXPECT_EQ(r.number, i < 4 ? i + 1 : i - 3);
        EXPECT_EQ(payloadText(r.payload), payloads[i]);
        // Each payload, followed by its NUL, must occur at or after its own record's start, i ×
        // 70.
        EXPECT_NE(records.find(std::string(payloads[i]) + '\0', static_cast<std::size_t>(i) * 70),
                  std::string::npos)
            << payloads[i];
    }
    EXPECT_EQ(patients.historyRecordAt(before).value, 2);      // repeat days
    EXPECT_EQ(patients.historyRecordAt(before + 1).value, 10); // recommended
    EXPECT_EQ(patients.historyRecordAt(before + 2).value, 2);  // steps
}

TEST_F(PrescribeOnTheMcu, OldFirmwareRefusesABiColourTreatment) {
    // A custom treatment for a bi-colour array, which every protocol family lists.
    test::writeFile(
        practice.dir.file("patients/treatmnt.aux"),
        "Own\n\tPair\n\t\tDuo\n\t\t\t1 1 2\n\t\t\t\n"
        "\t\t\tQA-B90R 60 0 0 100 4500 4500 0 0 0 0\n\t\t\tQA-B90I 60 0 1 100 4500 4500 0 0 0 0\n");
    start("3.43");
    // With this firmware the link allows no bi-colour treatment.
    ASSERT_FALSE(link.biColourAllowed());
    sim.clearLog();
    practice.prompter.clear();
    gui::PrescribeDialog d(hooks, false, nullptr);
    choose(d, kListA, "Own");
    choose(d, kListB, "Pair");
    choose(d, kListC, "Duo");
    d.show();
    button(d, 1)->click();
    // Accept is refused with one Incompatible MCU message, and the prescription stays undefined.
    EXPECT_TRUE(d.isVisible()) << "the dialog stays open";
    ASSERT_EQ(practice.prompter.count(), 1u);
    EXPECT_EQ(practice.prompter.shown()[0].caption, "Incompatible MCU");
    EXPECT_FALSE(patients.prescriptions().currentPrescription().defined);
    const auto frames = sim.frames();
    // rfind at position 0 only matches at the start, so this counts frames beginning with NA, and
    // none may be sent.
    EXPECT_EQ(std::count_if(frames.begin(), frames.end(),
                            [](const std::string& f) { return f.rfind("NA", 0) == 0; }),
              0);
    // Cancel closes the dialog before the fixture tears down.
    button(d, 2)->click();
}
