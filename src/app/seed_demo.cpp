// Seeds a demo practice in the working folder: a few patients, the first with a knee treatment
// prescribed in slot A. Leaves an existing practice alone.
#include <cstdio>
#include <string>
#include <sys/stat.h>

#include "catalogue/catalogue_lookup.h"
#include "patients/history_file.h"
#include "patients/history_logging.h"
#include "patients/patient_index.h"
#include "prescription/head_files.h"
#include "prescription/treatment_records.h"
#include "shell/app_ini.h"

using namespace kelvora;

namespace {

struct DemoPatient {
    const char* name;
    const char* code;
    int month, day, year;
    int age, complexion, build;
};

const DemoPatient kPatients[] = {
    {"Margaret Holloway", "MH0142", 2, 14, 1958, 2, 0, 1},
    {"Daniel Okafor", "DO0307", 6, 2, 1984, 1, 2, 2},
    {"Sofia Lindqvist", "SL0511", 10, 23, 1997, 1, 0, 0},
};

bool addPatient(const DemoPatient& p) {
    clearCurrentPatient(true);
    PatientIndexEntry& e = currentPatient();
    e.setName(p.name);
    e.setCode(p.code);
    e.setBirthMonth(p.month);
    e.setBirthDay(p.day);
    e.setBirthYear(p.year);
    e.setAge(p.age);
    e.setComplexion(p.complexion);
    e.setBuild(p.build);
    if (!openIndexForWriting()) return false;
    const bool ok = appendEntry();
    closeIndex();
    if (ok) openPatient(p.code);
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    setIniPath(argc > 1 ? argv[1] : "kelvora.INI");
    const std::string folder = historyFolder();
    std::string native = folder;
    for (char& c : native)
        if (c == '\\') c = '/';
    ::mkdir(native.c_str(), 0777);
    struct stat st {};
    if (::stat(indexPath().c_str(), &st) == 0) return 0; // a practice is already there

    loadHeadCatalogue();
    for (const auto& p : kPatients) {
        if (!addPatient(p)) {
            std::fprintf(stderr, "could not add the demo patient %s\n", p.code);
            return 1;
        }
        if (std::string(p.code) == "MH0142") {
            setCurrentSlotIndex(0);
            Prescription& slot = prescriptionSlots()[0];
            if (findCategoryA("Musculoskeletal") &&
                loadTreatment("Musculoskeletal", "Knee", "Osteoarthritis", nullptr, slot)) {
                slot.treatmentName = "Musculoskeletal - Knee - Osteoarthritis";
                logPrescription(true);
            }
        }
    }
    openPatient("");
    clearCurrentPatient(true);
    return 0;
}
