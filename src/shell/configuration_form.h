#pragma once
#include <functional>
#include <map>
#include <string>
#include <vector>

// The rules of the Configuration dialog: what it shows at opening, when Accept is offered, and
// what Accept writes to the settings, in which order. The dialog itself only drives this.
namespace kelvora {

enum class BackupChoice { None = 0, Prompt = 1, Auto = 2 };

// What the dialog learns from, and hands to, the rest of the program.
struct ConfigurationServices {
    // The MCU link: port names (index 0 is no port), the port in use and the firmware's verdict.
    std::vector<std::string> portNames;
    unsigned currentPort = 0;
    bool biColourAllowed = true;
    std::function<std::string(unsigned index)> portDevice; // device behind a port name
    std::function<bool(unsigned index, const std::string& device)> savePortDevice;
    std::function<bool(unsigned index)> savePort;            // false when the setting could not be written
    std::function<std::vector<std::string>()> serialDevices; // serial devices found on the machine
    std::function<bool(const std::string& device)> deviceExists; // any other path the user mapped

    std::string biColourHeadName; // model code of the first bi-colour head; "" when there is none
    std::function<std::string()> printerDescription;
    std::function<void()> refreshExisting; // "Existing..." follows the patient index again
    std::function<void()> requestExit;     // the main window's normal exit
};

class ConfigurationForm {
public:
    // Reads the settings and remembers what it read for comparison.
    explicit ConfigurationForm(const ConfigurationServices& services);

    const std::vector<std::string>& portNames() const { return services_.portNames; }
    unsigned port() const { return port_; }
    void setPort(unsigned index);

    // The device a port name is mapped to (as edited), and the devices to offer for it: the
    // machine's serial devices and the current mapping, even when its device is gone.
    std::string portDevice(unsigned index) const;
    std::vector<std::string> deviceChoices(unsigned index) const;
    bool deviceFound(const std::string& device) const;
    void setPortDevice(unsigned index, const std::string& device);

    const std::string& printerDescription() const { return printer_; }
    void refreshPrinter();

    bool commentsDisabled() const { return noComment_; }
    void setCommentsDisabled(bool on) { noComment_ = on; }
    BackupChoice backups() const { return backups_; }
    void setBackups(BackupChoice choice) { backups_ = choice; }

    const std::string& historyPath() const { return path_; }
    // `lossless` is false when the typed text had characters the settings cannot hold.
    void setHistoryPath(const std::string& path, bool lossless = true);

    bool biColourVisible() const { return biColourVisible_; }
    bool biColour() const { return biColour_; }
    void setBiColour(bool on) { biColour_ = on; }
    std::string biColourLabel() const;

    bool acceptEnabled() const;

    enum class AcceptResult { Done, Refused };
    // Writes what changed; Refused (with a message, nothing written) when the path is not usable.
    // A setting that could not be written is reported; the rest are written all the same.
    AcceptResult accept();

private:
    struct Opening {
        unsigned port = 0;
        std::string printer;
        bool noComment = false;
        BackupChoice backups = BackupChoice::None;
        bool biColour = false;
        std::string path;
    };
    int pathProblem() const;
    bool refuse(int stringId);

    ConfigurationServices services_;
    Opening opening_;
    std::map<unsigned, std::string> devicesAtOpening_;
    std::map<unsigned, std::string> devices_;
    std::vector<std::string> found_;
    unsigned port_ = 0;
    std::string printer_;
    bool noComment_ = false;
    BackupChoice backups_ = BackupChoice::None;
    std::string path_;
    bool pathEdited_ = false;
    bool pathLossless_ = true;
    bool biColourVisible_ = false;
    bool biColour_ = false;
    int ebc_ = 1;
};

} // namespace kelvora
