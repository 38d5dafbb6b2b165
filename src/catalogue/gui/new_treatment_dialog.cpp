/*
 * Builds the Create New Treatment dialog: three category boxes and a hidden tutor box, with Add
 * enabled only while all three category boxes hold text. onAdd cleans every box, checks the tutor
 * name and hands the names to addTreatmentToList. It stays open with an error message when one
 * comes back. reject, used by "Do not add" and Esc, records an edited prescription as an unnamed
 * custom treatment before closing.
 */
#include "catalogue/gui/new_treatment_dialog.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "catalogue/custom_treatments.h"
#include "catalogue/gui/name_box.h"
#include "catalogue/gui/prescribe_dialog.h"
#include "platform/prompter.h"
#include "shell/gui/dialog_buttons.h"
#include "shell/gui/dialog_placement.h"
#include "shell/gui/modal.h"
#include "shell/gui/text.h"
#include "shell/gui/tutor_hook.h"

namespace kelvora::gui {
namespace {

constexpr int kBoxIds[4] = {kNameBoxA, kNameBoxB, kNameBoxC, kTutorBox};

} // namespace

NewTreatmentDialog::NewTreatmentDialog(CatalogueSession& catalogue, bool prescriptionEdited, TutorHook tutor,
                                       QWidget* parent)
    : QDialog(parent), catalogue_(catalogue), prescriptionEdited_(prescriptionEdited),
      tutor_(std::move(tutor)) {
    setObjectName("124");
    setWindowTitle("Create New Treatment");
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    const char* labels[3] = {"&A:", "&B:", "&C:"};
    // The loop runs four times; the break at i == 3 leaves the tutor box without a label, a grid
    // place or the textChanged hook.
    for (int i = 0; i < 4; ++i) {
        boxes_[i] = new QLineEdit(this);
        boxes_[i]->setObjectName(QString::number(kBoxIds[i]));
        boxes_[i]->setMaxLength(static_cast<int>(i < 3 ? kCategoryNameMax : kTutorNameMax));
        boxes_[i]->setMinimumWidth(360);
        cleanWhenLeft(boxes_[i]);
        if (i == 3) break;
        auto* label = new QLabel(labels[i], this);
        label->setBuddy(boxes_[i]);
        boxes_[i]->setAccessibleName(QString("Category ") + QChar('A' + i));
        grid->addWidget(label, i, 0);
        grid->addWidget(boxes_[i], i, 1);
        connect(boxes_[i], &QLineEdit::textChanged, this, &NewTreatmentDialog::refresh);
    }
    // The tutor box and the tips texts belong to the template but are never shown here: a tutor
    // link is added afterwards with the Edit/delete dialog.
    boxes_[3]->setAccessibleName("Tutor file name");
    boxes_[3]->hide();
    auto* text = new QLabel(this);
    text->setObjectName("1089");
    text->hide();
    layout->addLayout(grid);
    layout->addWidget(text);

    const DialogButtons buttons = makeDialogButtons(this, "Add treatment to &list", "Do &not add to list");
    add_ = buttons.accept;
    QPushButton* doNotAdd = buttons.reject;
    QPushButton* help = buttons.help;
    help->setObjectName("163");
    layout->addLayout(buttons.row);
    connect(add_, &QPushButton::clicked, this, &NewTreatmentDialog::onAdd);
    connect(doNotAdd, &QPushButton::clicked, this, &NewTreatmentDialog::reject);
    connectHelpButton(help, tutor_, kNewTreatmentHelpPage);
    setTabOrder(boxes_[0], boxes_[1]);
    setTabOrder(boxes_[1], boxes_[2]);
    setTabOrder(boxes_[2], add_);
    setTabOrder(add_, doNotAdd);
    setTabOrder(doNotAdd, help);
    refresh();
    adjustSize();
    placeDialog(this);
}

void NewTreatmentDialog::refresh() {
    // Only emptiness is tested, so a box holding just spaces still enables Add.
    add_->setEnabled(!boxes_[0]->text().isEmpty() && !boxes_[1]->text().isEmpty() &&
                     !boxes_[2]->text().isEmpty());
}

void NewTreatmentDialog::onAdd() {
    // All boxes are cleaned again so that the names passed on are cleaned however Add was reached.
    for (QLineEdit* box : boxes_) cleanNow(box);
    std::string tutor = cptext(boxes_[3]->text());
    // An empty tutor skips the check, and withTutorExtension keeps it empty; with the box hidden,
    // that is the usual case.
    if (!tutor.empty() && !validTutorFileName(tutor)) {
        showMessage("Correct or remove the tutor file link.", "Invalid Tutor Filename", MessageIcon::Error);
        return;
    }
    tutor = withTutorExtension(tutor);
    const CategoryNames names{cptext(boxes_[0]->text()), cptext(boxes_[1]->text()),
                              cptext(boxes_[2]->text())};
    // A returned message means nothing was added: it is shown under the joined names, e.g.
    // "Knee/Left/Acute", and the dialog stays open with the focus on box A.
    if (const auto message = addTreatmentToList(catalogue_, tutor, names, catalogue_.prescription())) {
        Message m;
        m.text = *message;
        m.caption = names.a + "/" + names.b + "/" + names.c;
        m.icon = MessageIcon::Error;
        m.ownedByMainWindow = false;
        prompter().show(m);
        boxes_[0]->setFocus();
        return;
    }
    saveDialogPosition(this);
    accept();
}

void NewTreatmentDialog::reject() {
    // Only an edited prescription is recorded; without names addTreatmentToList always returns no
    // message, so the result is ignored.
    if (prescriptionEdited_) addTreatmentToList(catalogue_, "", std::nullopt, catalogue_.prescription());
    saveDialogPosition(this);
    QDialog::reject();
}

bool runCreateNewTreatment(QWidget* parent, CatalogueSession& catalogue, bool prescriptionEdited) {
    const PrescribeDialog* prescribe = PrescribeDialog::enclosing(parent);
    // Without an enclosing Prescribe Treatment dialog the help button gets a default TutorHook.
    NewTreatmentDialog d(catalogue, prescriptionEdited, prescribe ? prescribe->hooks().tutor : TutorHook(),
                         parent);
    // Only onAdd's success path calls accept(), so true means the treatment was added.
    return openModal(d) == QDialog::Accepted;
}

} // namespace kelvora::gui
