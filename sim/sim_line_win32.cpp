#include "sim_line.h"

#include <chrono>
#include <mutex>
#include <thread>

#include "platform/serial_port.h"

namespace kelvora::sim {
namespace {

// The simulator's port and the one joined to it, which the program opens.
constexpr const char* kSimulatorPort = "COM2";
constexpr const char* kProgramPort = "COM1";

} // namespace

struct SimLine::Device {
    // A serial port must not be closed while another thread reads it.
    std::mutex readMutex;
    SerialPort port;
    std::atomic<bool> open{false};
};

SimLine::SimLine() : device_(std::make_unique<Device>()) {}

SimLine::~SimLine() {
    close();
}

bool SimLine::open(std::string* error) {
    std::lock_guard l(device_->readMutex);
    int osError = 0;
    if (device_->port.open(kSimulatorPort, &osError) != SerialOpenResult::Ok) {
        if (error)
            *error = std::string("cannot open ") + kSimulatorPort + ": error " + std::to_string(osError);
        return false;
    }
    if (device_->port.configure() != SerialConfigResult::Ok) {
        if (error) *error = std::string("cannot configure ") + kSimulatorPort;
        device_->port.close();
        return false;
    }
    // What an earlier simulator sent or was sent must not reach this one's program or log.
    device_->port.purge();
    programDevice_ = kProgramPort;
    device_->open = true;
    return true;
}

void SimLine::close() {
    std::lock_guard l(device_->readMutex);
    device_->open = false;
    device_->port.close();
}

bool SimLine::isOpen() const {
    return device_->open;
}

std::string SimLine::read(std::size_t max, int waitMs) {
    std::unique_lock l(device_->readMutex);
    if (!device_->open) {
        l.unlock();
        std::this_thread::sleep_for(std::chrono::milliseconds(waitMs));
        return {};
    }
    if (!device_->port.waitForData(std::chrono::milliseconds(waitMs))) return {};
    return device_->port.readAvailable(max, false);
}

long SimLine::write(const char* bytes, std::size_t n) {
    if (!device_->open) return -1;
    return device_->port.writeAll(std::string(bytes, n)) ? static_cast<long>(n) : -1;
}

void SimLine::prepareThread() {}

} // namespace kelvora::sim
