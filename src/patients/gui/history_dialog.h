#pragma once
#include <QAbstractListModel>
#include <QDialog>
#include <functional>
#include <string>
#include <vector>

#include "patients/history_list.h"
#include "patients/history_view.h"
#include "shell/gui/tutor_hook.h"

class QLabel;
class QListView;
class QPushButton;
class QRadioButton;

namespace kelvora {
class PageOutput;
}

namespace kelvora::gui {

// What the history view borrows from other parts of the program, set by the start-up wiring.
// A missing viewer or help says that it is not available yet; missing printing leaves the print
// buttons disabled.
struct HistoryViewHooks {
    // The read-only View Prescription dialog.
    std::function<void(QWidget* parent, const Prescription&)> viewPrescription;
    // The tutor viewer.
    TutorHook help;
    // Whether a printer is selected (the default printer is tried when none is).
    std::function<bool()> printerAvailable;
    // Begins a document on the selected printer, lets `draw` fill it, ends it.
    std::function<void(QWidget* parent, const std::function<void(PageOutput&)>& draw)> print;
    // The same pages into a PDF file.
    std::function<void(QWidget* parent, const std::string& path,
                       const std::function<void(PageOutput&)>& draw)>
        saveAsPdf;
};

// The history lines as a list model: the lines are small keys, their texts are made when shown.
class HistoryListModel : public QAbstractListModel {
    Q_OBJECT
public:
    explicit HistoryListModel(const PatientSession& session, QObject* parent = nullptr)
        : QAbstractListModel(parent), session_(session) {}
    void setLines(std::vector<HistoryLine> lines);
    const HistoryLine* line(int row) const;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    const PatientSession& session_;
    std::vector<HistoryLine> lines_;
};

// Dialog 125, "View Patient History", on the open patient's history.
class HistoryDialog : public QDialog {
    Q_OBJECT
public:
    HistoryDialog(const PatientSession& session, HistoryViewHooks hooks, QWidget* parent);

private:
    void fill(bool allSlots);
    void selectionChanged();
    void viewTreatment();
    void viewComment();
    void printHistory();
    void saveAsPdf();
    void done(int result) override;

    const PatientSession& session_;
    HistoryViewHooks hooks_;
    HistoryListModel* model_ = nullptr;
    QListView* list_ = nullptr;
    QPushButton* view_ = nullptr;
    QPushButton* comment_ = nullptr;
    QPushButton* print_ = nullptr;
    QPushButton* pdf_ = nullptr;
    QRadioButton* current_ = nullptr;
    QRadioButton* all_ = nullptr;
    HistoryLine selected_;
    HistorySelection selection_;
    bool printable_ = false;
};

// Dialog 131, "Patient History Comment": the record's date and its comment, read-only.
class HistoryCommentDialog : public QDialog {
    Q_OBJECT
public:
    HistoryCommentDialog(const std::string& date, const std::string& comment, const TutorHook& tutor,
                         QWidget* parent);
    void done(int result) override;
};

} // namespace kelvora::gui
