#include "catalogue_fixture.h"

#include <sys/stat.h>

#include "catalogue/catalogue_dialog.h"
#include "prescription/head_lists.h"
#include "prescription/treatment_records.h"

namespace kelvora::test {

CatalogueFiles::CatalogueFiles(const std::string& database, const std::string& custom) {
    ::mkdir(dir().file("patients").c_str(), 0777);
    writeFile(dir().file("treatmnt.kvd"), database);
    setCustom(custom);
    setUseBiColourDatabase(false);
    catalogueDialog().reset();
    currentPrescription() = Prescription{};
}

CatalogueFiles::~CatalogueFiles() {
    catalogueDialog().reset();
    currentPrescription() = Prescription{};
}

std::string CatalogueFiles::errorLog() const {
    struct stat st {};
    return ::stat(dir().file("KelvoraError.txt").c_str(), &st) == 0 ? readFile(dir().file("KelvoraError.txt"))
                                                                    : "";
}

} // namespace kelvora::test
