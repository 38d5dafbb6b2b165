/*
 * Builds the Configuration dialog's services: values copied once when it is built, and lambdas
 * that read or save port settings, list serial devices and refresh the main window. The lambdas
 * capture the printer selection, treatment, controls and patients by reference. Those objects must
 * therefore outlive the returned services.
 */
#include "app/configuration_services.h"

#include "delivery/treatment_status.h"
#include "mcu/port_open.h"
#include "mcu/serial_link.h"
#include "patients/patient_session.h"
#include "platform/serial_devices.h"
#include "prescription/head_names.h"
#include "prescription/head_records.h"
#include "prescription/heads.h"
#include "shell/app_ini.h"
#include "shell/control_states.h"
#include "shell/main_view.h"
#include "support/printer_selection.h"

namespace kelvora {
namespace {

// Indexed by port number. Entry 0 has no device key, so the device lambdas refuse index 0 and any
// index past the table.
constexpr const IniString* kDeviceKeys[] = {nullptr, &ini::Com1Device, &ini::Com2Device, &ini::Com3Device,
                                            &ini::Com4Device};

// Returns the model code of the first bi-colour head in catalogue order, or an empty string when
// there is none.
std::string firstBiColourHead(const HeadCatalogue& heads) {
    for (int i = 0; i < heads.count(); ++i)
        if (isBiColourName(heads.slots[i].name)) return modelCode(heads.slots[i].name);
    return {};
}

bool treatmentRunning(const TreatmentStatus& treatment) {
    const McuState s = treatment.state();
    return s == McuState::Enabled || s == McuState::Paused;
}

} // namespace

ConfigurationServices configurationServices(const SerialMcuLink& mcu, const TreatmentStatus& treatment,
                                            PrinterSelection& printers, ControlStates& controls,
                                            PatientSession& patients, std::function<void()> requestExit) {
    ConfigurationServices s;
    s.portNames.assign(std::begin(McuPortNames), std::end(McuPortNames));
    s.currentPort = 0;
    // Port 0 stays selected when the link's name matches none of ports 1 and up.
    for (unsigned i = 1; i < kMcuPortCount; ++i)
        if (mcu.portName() == McuPortNames[i]) s.currentPort = i;
    s.biColourAllowed = mcu.biColourAllowed();
    s.portDevice = [](unsigned index) {
        return index > 0 && index < std::size(kDeviceKeys) ? readIni(*kDeviceKeys[index]) : std::string();
    };
    s.savePortDevice = [](unsigned index, const std::string& device) {
        return index > 0 && index < std::size(kDeviceKeys) && writeIni(*kDeviceKeys[index], device);
    };
    s.savePort = [](unsigned index) {
        // An index past the port table saves an empty port name.
        return saveMcuPortName(index < kMcuPortCount ? McuPortNames[index] : "");
    };
    s.serialDevices = [] { return findSerialDevices(); };
    s.deviceExists = [](const std::string& device) { return serialDeviceExists(device); };
    s.biColourHeadName = firstBiColourHead(patients.heads().headCatalogue());
    s.printerDescription = [&printers] { return printers.printerDescription(); };
    // A running treatment keeps the patient buttons; the run's end gives them back.
    s.refreshExisting = [&treatment, &controls, &patients] {
        // During an enabled or paused treatment the existing-patient control is left as it is.
        if (!treatmentRunning(treatment)) controls.setEnabled(kPatientExisting, patients.indexAvailable());
    };
    s.requestExit = std::move(requestExit);
    return s;
}

} // namespace kelvora
