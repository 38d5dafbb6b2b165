#pragma once
#include <cstddef>
#include <string>

#include "catalogue/catalogue_dialog.h"
#include "catalogue/catalogue_lookup.h"
#include "catalogue/default_steps.h"
#include "prescription/prescription_slots.h"

namespace kelvora {
class Heads;
}

namespace kelvora {

// One way through the catalogue: the Prescribe Treatment dialog's lists and controls, the file in
// which the chosen A name was found with the stream left open after it, where the next rewrite of
// the custom file searches its item, and the new steps of the Create Prescription dialog. The
// program keeps one for its dialogs; a lookup on its own (the download) makes one for itself.
// Protocol family and head names come from `heads`.
struct CatalogueSession {
    explicit CatalogueSession(Heads& heads) : heads(heads), newSteps(heads) { dialog.reset(); }

    Heads& heads;
    CatalogueDialog dialog;
    CatalogueStream stream;
    std::string file; // the database's name or the custom file's path
    std::size_t rewriteStart = 0;
    DefaultSteps newSteps;
    // The open patient's slots: the dialogs work on the prescription of the slot in use and need
    // them set; a lookup on its own has none.
    PrescriptionSlots* prescriptions = nullptr;
    Prescription& prescription() { return prescriptions->currentPrescription(); }
};

} // namespace kelvora
