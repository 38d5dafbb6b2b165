#pragma once
#include <QString>

namespace kelvora::gui {

// Where a file the user saves for themselves is offered first: `fileName` in their documents
// folder (their home folder when it has none), never the practice folder the program works in.
QString userDocumentsFile(const QString& fileName);

} // namespace kelvora::gui
