#pragma once

// What a treatment run asks of the rest of the program; the start-up wiring implements it.
namespace kelvora {

class RunHost {
public:
    virtual ~RunHost() = default;
    // The application that just ended is to be recorded.
    virtual void logApplication() = 0;
    // The current patient's duration factor, in percent.
    virtual int factorPercent() = 0;
    // "Prescription Details:" names the step the treatment is at: redraw it.
    virtual void prescriptionDisplayChanged() = 0;
};

} // namespace kelvora
