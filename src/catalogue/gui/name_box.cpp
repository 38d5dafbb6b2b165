/*
 * Ties cleanCategoryName to a line edit: cleanNow rewrites the box only when cleaning changed its
 * text, and cleanWhenLeft runs cleanNow on each editingFinished.
 */
#include "catalogue/gui/name_box.h"

#include <QLineEdit>

#include "catalogue/custom_treatments.h"
#include "shell/gui/text.h"

namespace kelvora::gui {

void cleanNow(QLineEdit* box) {
    const QString clean = qtext(cleanCategoryName(cptext(box->text())));
    if (clean != box->text()) box->setText(clean);
}

void cleanWhenLeft(QLineEdit* box) {
    QObject::connect(box, &QLineEdit::editingFinished, box, [box] { cleanNow(box); });
}

} // namespace kelvora::gui
