/*
 * Holds the Configuration dialog's state. The constructor reads the settings and port mappings
 * into working fields and into an Opening snapshot. The setters change only the working fields,
 * and accept compares the two and writes what differs. Port and device changes go through the
 * service callbacks, and the other settings go straight to the settings file. A failed write is
 * reported once at the end, without stopping the other writes.
 */
#include "shell/configuration_form.h"

#include <algorithm>
#include <cstdio>

#include "platform/prompter.h"
#include "shell/app_ini.h"
#include "shell/error_log.h"
#include "shell/string_table.h"

namespace kelvora {
namespace {

// Indexed by BackupChoice's value, so its order must match the enum's None, Prompt, Auto.
constexpr const char* kBackupNames[] = {"none", "prompt", "auto"};

BackupChoice backupChoiceOf(const std::string& text) {
    if (text == "prompt") return BackupChoice::Prompt;
    if (text == "auto") return BackupChoice::Auto;
    // Any other text, including the "none" default, reads as None.
    return BackupChoice::None;
}

// The history folder is stored as a prefix ending in a backslash; an empty path gains one too.
std::string withTrailingBackslash(std::string path) {
    if (path.empty() || path.back() != '\\') path += '\\';
    return path;
}

// String-table texts of the Configuration dialog's own messages.
constexpr int kPathTooLong = 1703;
constexpr int kPathCharacters = 1704;
constexpr int kPathEmpty = 1705;
constexpr int kSettingsNotWritten = 1706;
constexpr int kPortChange = 19;

} // namespace

ConfigurationForm::ConfigurationForm(const ConfigurationServices& services) : services_(services) {
    if (services_.serialDevices) found_ = services_.serialDevices();
    // Index 0 is no port, so mappings are read from index 1 up. Both maps start equal, so an
    // untouched mapping never counts as a change.
    for (unsigned i = 1; i < services_.portNames.size(); ++i)
        devices_[i] = devicesAtOpening_[i] = services_.portDevice ? services_.portDevice(i) : std::string();

    // A current port beyond the name list falls back to 0.
    port_ = opening_.port = services_.currentPort < services_.portNames.size() ? services_.currentPort : 0;
    printer_ = opening_.printer =
        services_.printerDescription ? services_.printerDescription() : std::string();
    noComment_ = opening_.noComment = readIni(ini::NoComment) != 0;
    backups_ = opening_.backups = backupChoiceOf(readIni(ini::BackupsEnabled));
    path_ = opening_.path = readIni(ini::HistoryFolder);
    const bool swpp = readIni(ini::Swpp) != 0;
    ebc_ = readIni(ini::BiColourEnabled);
    // The bi-colour box is shown only when swpp is set and the firmware allows it. A hidden box
    // reads as unchecked even when ebc is 1.
    biColourVisible_ = swpp && services_.biColourAllowed;
    biColour_ = opening_.biColour = ebc_ != 0 && biColourVisible_;
}

void ConfigurationForm::setPort(unsigned index) {
    if (index < services_.portNames.size()) port_ = index;
}

std::string ConfigurationForm::portDevice(unsigned index) const {
    const auto it = devices_.find(index);
    return it == devices_.end() ? std::string() : it->second;
}

bool ConfigurationForm::deviceFound(const std::string& device) const {
    // A device counts as found when the scan at opening listed it or when the deviceExists
    // callback confirms it.
    return std::find(found_.begin(), found_.end(), device) != found_.end() ||
           (services_.deviceExists && services_.deviceExists(device));
}

std::vector<std::string> ConfigurationForm::deviceChoices(unsigned index) const {
    std::vector<std::string> choices = found_;
    const std::string current = portDevice(index);
    // A mapped device missing from the scan is put first, so the current mapping can still be
    // offered.
    if (!current.empty() && std::find(choices.begin(), choices.end(), current) == choices.end())
        choices.insert(choices.begin(), current);
    return choices;
}

void ConfigurationForm::setPortDevice(unsigned index, const std::string& device) {
    // Port 0 and empty device names are ignored, so a mapping can be changed here but not cleared.
    if (index == 0 || index >= services_.portNames.size() || device.empty()) return;
    devices_[index] = device;
}

void ConfigurationForm::refreshPrinter() {
    if (services_.printerDescription) printer_ = services_.printerDescription();
}

void ConfigurationForm::setHistoryPath(const std::string& path, bool lossless) {
    path_ = path;
    pathLossless_ = lossless;
    pathEdited_ = true;
}

std::string ConfigurationForm::biColourLabel() const {
    std::string name = services_.biColourHeadName;
    std::replace(name.begin(), name.end(), '\t', ' ');
    const std::string format = LoadString(85);
    const auto at = format.find("%s");
    // Only the first "%s" of string 85 is replaced; without one, the text is returned unchanged.
    return at == std::string::npos ? format : format.substr(0, at) + name + format.substr(at + 2);
}

bool ConfigurationForm::acceptEnabled() const {
    return port_ != opening_.port || printer_ != opening_.printer || noComment_ != opening_.noComment ||
           backups_ != opening_.backups || biColour_ != opening_.biColour || pathEdited_ ||
           devices_ != devicesAtOpening_;
}

int ConfigurationForm::pathProblem() const {
    if (path_.empty()) return kPathEmpty;
    // The stored value is read back at most 199 characters long, its trailing "\" included.
    if (withTrailingBackslash(path_).size() > ini::HistoryFolder.maxLen) return kPathTooLong;
    if (!pathLossless_) return kPathCharacters;
    for (unsigned char c : path_)
        if (c < 0x20 || c == 0x7F) return kPathCharacters;
    return 0;
}

bool ConfigurationForm::refuse(int stringId) {
    std::string text = LoadString(stringId);
    // Only the write-failure message names the settings file, so the user can find it.
    if (stringId == kSettingsNotWritten) text += "\n" + IniPath();
    ErrorLog(0, "Configuration", text);
    showMessage(text, LoadString(1), MessageIcon::Error);
    return false;
}

ConfigurationForm::AcceptResult ConfigurationForm::accept() {
    // Checked before anything is written, so a refused path leaves every setting as it was.
    if (pathEdited_) {
        if (const int problem = pathProblem()) {
            refuse(problem);
            return AcceptResult::Refused;
        }
    }

    // A change that could not be saved takes effect at no start: it is reported, not announced.
    bool written = true;
    bool portChanged = false;
    if (port_ != opening_.port) {
        // With no savePort callback, the change counts as saved.
        portChanged = !services_.savePort || services_.savePort(port_);
        written = portChanged;
    }
    for (const auto& [index, device] : devices_) {
        if (device == devicesAtOpening_[index]) continue;
        const bool saved = !services_.savePortDevice || services_.savePortDevice(index, device);
        // A failure is remembered, but later writes still run; written can only turn false.
        written = saved && written;
        // The port in use takes a new device at the next start, as a new port does.
        if (saved && index == port_) portChanged = true;
    }
    bool exitNow = false;
    if (portChanged) {
        Message m;
        m.text = LoadString(kPortChange);
        m.caption = "*** NOTE ***";
        m.icon = MessageIcon::Question;
        m.buttons = MessageButtons::YesNo;
        // The exit question is asked before the remaining settings are written, but requestExit
        // runs only after all of them.
        exitNow = prompter().show(m) == MessageAnswer::Yes;
    }

    if (noComment_ != opening_.noComment) written = writeIni(ini::NoComment, noComment_ ? 1 : 0) && written;
    if (backups_ != opening_.backups)
        written = writeIni(ini::BackupsEnabled, kBackupNames[static_cast<int>(backups_)]) && written;
    if (pathEdited_) {
        const std::string path = withTrailingBackslash(path_);
        // Comparing with the backslash already added avoids rewriting a path that differs only by
        // that character.
        if (path != opening_.path) written = writeIni(ini::HistoryFolder, path) && written;
    }
    // A hidden box says nothing about the preference, so it stays as it is.
    if (biColourVisible_ && biColour_ != (ebc_ != 0)) {
        // ebc_ follows the value written, so a later accept compares against it.
        ebc_ = biColour_ ? 1 : 0;
        written = writeIni(ini::BiColourEnabled, ebc_) && written;
    }
    if (services_.refreshExisting) services_.refreshExisting();
    // refreshExisting has already run by this point, even when a write failed.
    if (!written) refuse(kSettingsNotWritten);
    if (exitNow && services_.requestExit) services_.requestExit();
    return AcceptResult::Done;
}

} // namespace kelvora
