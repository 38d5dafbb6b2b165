/*
 * Picks the face to print a requested font with: the face itself when installed, otherwise, for
 * the three Windows core faces in kMetricFaces, the first installed substitute with matching
 * widths.
 */
#include "support/gui/print_faces.h"

#include <QFontDatabase>
#include <array>

namespace kelvora::gui {
namespace {

struct MetricFaces {
    const char* face;
    std::array<const char*, 3> substitutes;
};

// Faces drawn to the advance widths of the Windows core fonts, best first.
constexpr std::array<MetricFaces, 3> kMetricFaces = {{
    {"Times New Roman", {"Liberation Serif", "Nimbus Roman", "Tinos"}},
    {"Arial", {"Liberation Sans", "Nimbus Sans", "Arimo"}},
    {"Courier New", {"Liberation Mono", "Nimbus Mono PS", "Cousine"}},
}};

} // namespace

QString printFace(const QString& face) {
    if (QFontDatabase::hasFamily(face)) return face;
    for (const MetricFaces& m : kMetricFaces) {
        // The match is case-insensitive, so "arial" finds the Arial row; a face outside the table
        // falls through to the unchanged return.
        if (face.compare(QLatin1String(m.face), Qt::CaseInsensitive) != 0) continue;
        for (const char* substitute : m.substitutes)
            if (QFontDatabase::hasFamily(QLatin1String(substitute))) return QLatin1String(substitute);
    }
    return face;
}

} // namespace kelvora::gui
