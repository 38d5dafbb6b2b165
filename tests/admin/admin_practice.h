#pragma once
#include <string>

#include "history_builder.h"

namespace kelvora::test {

// A small whole practice in the fixture's folder: the settings, patient P1 "Ann Example" with a
// history (new patient, a knee prescription of one step, one application), a catalogue of one
// treatment whose step names the one head of headinfo.kvd and whose help page is there.
void writeWholePractice(PatientFixture& fx);
// P1's history records as written by writeWholePractice.
Records wholeHistory();
std::string historyBytes(const Records& records);
// The catalogue with one treatment: its tutor link and its step's head.
std::string catalogueText(const std::string& tutorLink, const std::string& head);

struct ToolRun {
    int status = -1;
    std::string out;
    std::string err;
};
// Runs kelvora-admin on the fixture's practice and settings with `arguments` (already quoted for
// a shell where needed); standard input is empty. `environment` ("NAME=value ...") is set for it.
ToolRun runTool(const PatientFixture& fx, const std::string& arguments, const std::string& environment = "");

// Sets a file's modification time `seconds` into the past.
void ageFile(const std::string& path, int seconds);

} // namespace kelvora::test
