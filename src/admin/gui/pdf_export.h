#pragma once
#include <iosfwd>

#include "admin/command_line.h"

namespace kelvora::admin::gui {

// "export CODE --pdf FILE": the pages of "Print history" for the patient, in a PDF file. With
// --prescriptions and --heads, the prescription details and the head details follow, as when
// the printout's two questions are answered Yes.
int runExport(const CommandLine& line, std::ostream& out, std::ostream& err);

} // namespace kelvora::admin::gui
