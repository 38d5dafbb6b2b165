#pragma once
#include <string>

#include "catalogue/catalogue_session.h"
#include "head_fixture.h"
#include "support/scripted_prompter.h"

namespace kelvora::test {

// A working directory with the sample head files, the given database and a custom file in the
// default history folder ("patients/"); the catalogue session works on the slots here.
class CatalogueFiles {
public:
    explicit CatalogueFiles(const std::string& database, const std::string& custom = "");
    std::string custom() const { return readFile(dir().file("patients/treatmnt.aux")); }
    void setCustom(const std::string& text) const { writeFile(dir().file("patients/treatmnt.aux"), text); }
    std::string errorLog() const;
    const TempWorkDir& dir() const { return heads.dir; }
    Prescription& current() { return prescriptions.currentPrescription(); }

    SampleHeads heads;
    ScriptedPrompter prompts;
    PrescriptionSlots prescriptions;
    CatalogueSession catalogue{heads};
};

} // namespace kelvora::test
