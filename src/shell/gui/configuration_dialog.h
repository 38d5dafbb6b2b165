#pragma once
#include <QDialog>
#include <functional>

#include "shell/configuration_form.h"
#include "shell/gui/tutor_hook.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace kelvora::gui {

// Dialog 116, modeless: port, printer, comments, backups, history path, bi-colour features.
class ConfigurationDialog : public QDialog {
    Q_OBJECT
public:
    // What the dialog's buttons open elsewhere in the program; an empty hook says that part is
    // not available yet.
    struct Hooks {
        std::function<void(QWidget* owner)> choosePrinter;    // the print setup
        std::function<void(QWidget* owner)> professionalUnit; // dialog 126
        TutorHook tutor;                                      // Help
        std::string helpPage;                                 // this dialog's tutor page
    };

    ConfigurationDialog(const ConfigurationServices& services, Hooks hooks, QWidget* parent);

    ConfigurationForm& form() { return form_; }

public slots:
    // Escape and Reject close the dialog like its window's close button: position saved, nothing written.
    void reject() override { close(); }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void fillPorts();
    void fillDevices();
    void refresh();
    void onAccept();
    static void notAvailable(QWidget* owner);

    ConfigurationForm form_;
    Hooks hooks_;
    QComboBox* port_ = nullptr;
    QComboBox* device_ = nullptr;
    QLabel* printer_ = nullptr;
    QRadioButton* comments_[2] = {};
    QRadioButton* backups_[3] = {};
    QLineEdit* path_ = nullptr;
    QCheckBox* biColour_ = nullptr;
    QPushButton* accept_ = nullptr;
    bool filling_ = false;
};

} // namespace kelvora::gui
