/*
 * Sets up the catalogue test folder with the database at its top and the custom file under
 * patients/, and points the session at the fixture's own prescription slots; errorLog returns
 * empty text when KelvoraError.txt is absent.
 */
#include "catalogue_fixture.h"

#include "prescription/heads.h"
#include "support/folders.h"

namespace kelvora::test {

CatalogueFiles::CatalogueFiles(const std::string& database, const std::string& custom) {
    makeFolder(dir().file("patients"));
    writeFile(dir().file("treatmnt.kvd"), database);
    setCustom(custom);
    heads.setUseBiColourDatabase(false);
    catalogue.prescriptions = &prescriptions;
}

std::string CatalogueFiles::errorLog() const {
    return pathExists(dir().file("KelvoraError.txt")) ? readFile(dir().file("KelvoraError.txt")) : "";
}

} // namespace kelvora::test
