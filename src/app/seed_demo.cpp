// Seeds a demo practice in the working folder: a few patients, the first with a knee treatment
// prescribed in slot A ten days ago and applied twice since. Leaves an existing practice alone.
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

#include "catalogue/catalogue_lookup.h"
#include "catalogue/catalogue_session.h"
#include "patients/comment_file.h"
#include "patients/history_logging.h"
#include "patients/patient_session.h"
#include "platform/clock.h"
#include "prescription/heads.h"
#include "prescription/treatment_records.h"
#include "shell/app_ini.h"

using namespace kelvora;

namespace {

// Birth date as month, day and four-digit year; age, complexion and build are passed as they stand
// to the index entry's setters.
struct DemoPatient {
    const char* name;
    const char* code;
    int month, day, year;
    int age, complexion, build;
};

// main picks the treated patient by the code MH0142, so that code must stay the same here and
// there.
const DemoPatient kPatients[] = {
    {"Margaret Holloway", "MH0142", 2, 14, 1958, 2, 0, 1},
    {"Daniel Okafor", "DO0307", 6, 2, 1984, 1, 2, 2},
    {"Sofia Lindqvist", "SL0511", 10, 23, 1997, 1, 0, 0},
};

// Clears and fills the current entry, then opens the index, appends and closes it; only a
// successful append opens the patient, so the history calls that follow have it open.
bool addPatient(PatientSession& patients, const DemoPatient& p) {
    patients.clearCurrentPatient(true);
    PatientIndexEntry& e = patients.currentPatient();
    e.setName(p.name);
    e.setCode(p.code);
    e.setBirthMonth(p.month);
    e.setBirthDay(p.day);
    e.setBirthYear(p.year);
    e.setAge(p.age);
    e.setComplexion(p.complexion);
    e.setBuild(p.build);
    if (!patients.openIndexForWriting()) return false;
    const bool ok = patients.appendEntry();
    patients.closeIndex();
    if (ok) patients.openPatient(p.code);
    return ok;
}

// The demo's records are dated some days back, as a real history would be.
void setDaysAgo(int days) {
    // Example: 10 days gives the moment exactly 864000 seconds before now, then read in local
    // time.
    const std::time_t when = std::time(nullptr) - static_cast<std::time_t>(days) * 86400;
    // One thread: the shared result of localtime is copied at once.
    std::tm t{};
    if (const std::tm* local = std::localtime(&when)) t = *local;
    // The lambda returns the same captured moment on each call, so the clock stands still at that
    // minute until the next setClock.
    setClock([t] {
        LocalTime l;
        l.year = t.tm_year + 1900;
        l.month = t.tm_mon + 1;
        l.day = t.tm_mday;
        l.hour = t.tm_hour;
        l.minute = t.tm_min;
        l.weekday = t.tm_wday;
        return l;
    });
}

// The practitioner's note on the first demo application; the second has none.
class DemoComments : public CommentPrompter {
public:
    // The first call returns the note and every later call none; the prompt text is not looked at.
    std::optional<std::string> askComment(const std::string&) override {
        if (asked_++ > 0) return std::nullopt;
        return "Less stiffness on the stairs; swelling down since the first visit. Continue as prescribed.";
    }

private:
    int asked_ = 0;
};

// Logs two applications, seven and three days back, with 420 and 480 seconds on the treatment
// clock; both hooks are cleared afterwards because `comments` is a local that would otherwise be
// left pointed at.
void applyTwice(PatientSession& patients) {
    DemoComments comments;
    patients.hooks().commentPrompter = &comments;
    for (const auto& [days, seconds] : {std::pair{7, 420u}, std::pair{3, 480u}}) {
        setDaysAgo(days);
        // Each application's seconds are copied into its own lambda, so the first reads 420 and
        // the second 480.
        patients.hooks().treatmentClockSeconds = [s = seconds] { return s; };
        logApplication(patients);
    }
    patients.hooks().treatmentClockSeconds = nullptr;
    patients.hooks().commentPrompter = nullptr;
}

} // namespace

int main(int argc, char** argv) {
    // The settings file is the first argument, else kelvora.INI in the working folder.
    setIniPath(argc > 1 ? argv[1] : "kelvora.INI");
    const std::string folder = historyFolder();
    std::string native = folder;
    // A history folder name with backslashes is turned into slashes before the folder is made.
    for (char& c : native)
        if (c == '\\') c = '/';
    std::error_code ec;
    std::filesystem::create_directory(native, ec);
    // An existing patient index means a practice is there, and nothing is seeded.
    if (std::filesystem::exists(std::filesystem::status(indexPath(), ec)))
        return 0; // a practice is already there

    Heads heads;
    heads.loadHeadCatalogue();
    PatientSession patients(heads);
    for (const auto& p : kPatients) {
        const bool treated = std::string(p.code) == "MH0142";
        // Dated fourteen days back, before the prescription ten days back and the applications
        // seven and three days back.
        if (treated) setDaysAgo(14);
        if (!addPatient(patients, p)) {
            std::fprintf(stderr, "could not add the demo patient %s\n", p.code);
            return 1;
        }
        if (treated) {
            // Slot A is index 0.
            patients.prescriptions().setCurrentSlotIndex(0);
            Prescription& slot = patients.prescriptions().prescriptionSlots()[0];
            CatalogueSession lookup(heads);
            // If the category or treatment is missing from the catalogue, the patient stays
            // without history and seeding still ends with 0.
            if (findCategoryA(lookup, "Musculoskeletal") &&
                loadTreatment(lookup.file, "Musculoskeletal", "Knee", "Osteoarthritis", nullptr, slot)) {
                slot.treatmentName = "Musculoskeletal - Knee - Osteoarthritis";
                setDaysAgo(10);
                logPrescription(patients, true);
                applyTwice(patients);
            }
            // Drops the clock fixed three days back, so it is not left for the patients added
            // after.
            setClock({});
        }
    }
    patients.openPatient("");
    patients.clearCurrentPatient(true);
    return 0;
}
