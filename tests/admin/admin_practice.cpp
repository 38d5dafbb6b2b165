/*
 * Builds a small practice on disk and runs the admin tool against it. writeWholePractice writes
 * the settings, index, P1's history, catalogue, head file and a tutor page from wholeHistory and
 * catalogueText. runTool sets the environment variables, builds the command line from the fixture
 * and the test's words, and runs the tool with output files of its own. ageFile moves a file's
 * modification time back.
 */
#include "admin_practice.h"

#include <chrono>
#include <filesystem>
#include <memory>
#include <utility>
#include <vector>

#include "patients/patient_index.h"
#include "support/environment_variable.h"
#include "support/program_run.h"

namespace kelvora::test {

std::string historyBytes(const Records& records) {
    // The length argument keeps the NULs of the four header bytes; without it the string would
    // stop at the first NUL.
    std::string bytes("\x02\x46\0\0", 4);
    for (const HistoryRecord& r : records) bytes += recordBytes(r);
    return bytes;
}

Records wholeHistory() {
    return Records{newPatientRecord()} + loggedPrescription(0, "Knee", "Pain", "Acute", 1) +
           loggedApplication(0, 1, 6, 60, 2400, "felt warm");
}

std::string catalogueText(const std::string& tutorLink, const std::string& head) {
    return "Knee\n\tPain\n\t\tAcute\n\t\t\t7 6 1\n\t\t\t" + tutorLink + "\n\t\t\t" + head +
           " 60 0 0 100 400 400 0 0 0 0\n";
}

void writeWholePractice(PatientFixture& fx) {
    writeFile(fx.dir.file("kelvora.INI"), "[backups]\nenabled=none\n");
    writeFile(fx.file("patients.kvd"), indexBytes({makeEntry("Ann Example", "P1")}));
    writeFile(fx.file("P1.hst"), historyBytes(wholeHistory()));
    writeFile(fx.dir.file("treatmnt.kvd"), catalogueText("knee.tut", "QX-R40"));
    writeFile(fx.dir.file("headinfo.kvd"),
              "QX-R40\n\tV1\n\t1 3B 0 40 7\n\tcrunch\n\t1 1 GaAlAs 0 660 20 0 0 400\n");
    std::filesystem::create_directory(fx.dir.file("tutor"));
    // Read as a tutor page, this gives title "Knee", an empty picture and empty links, and body
    // "The knee.".
    writeFile(fx.dir.file("tutor/knee.tut"), "Knee\n\n\n\nThe knee.\n");
}

namespace {

// The words of a command line as a POSIX shell splits them, for what the tests use: blanks
// between words, single quotes around a word with blanks.
std::vector<std::string> words(const std::string& line) {
    std::vector<std::string> out;
    std::string word;
    bool inWord = false, quoted = false;
    // For "a 'b c' d" this gives a, b c and d. Runs of blanks give no empty words, but a quote
    // starts a word, so '' gives an empty one.
    for (const char c : line) {
        if (c == '\'') {
            quoted = !quoted;
            inWord = true;
        } else if (c == ' ' && !quoted) {
            if (inWord) out.push_back(word);
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord) out.push_back(word);
    return out;
}

} // namespace

ToolRun runTool(const PatientFixture& fx, const std::string& arguments, const std::string& environment) {
    std::vector<std::unique_ptr<ScopedEnvironmentVariable>> variables;
    for (const std::string& setting : words(environment)) {
        // Without '=', find returns npos, and npos + 1 wraps to 0, so both the name and the value
        // are the whole setting.
        const std::size_t equals = setting.find('=');
        variables.push_back(std::make_unique<ScopedEnvironmentVariable>(setting.substr(0, equals),
                                                                        setting.substr(equals + 1)));
    }
    // The fixture's practice folder and settings file come first, and the test's own arguments
    // follow them.
    std::vector<std::string> command = {KELVORA_ADMIN, "--practice", fx.dir.path(), "--settings",
                                        fx.dir.file("kelvora.INI")};
    for (std::string& word : words(arguments)) command.push_back(std::move(word));
    // Output files of its own for each run: on Windows a removed file's name can stay taken for a
    // moment after the last handle goes (delete pending), and the next run's could not be made.
    const std::string tag = std::to_string(std::chrono::steady_clock::now().time_since_epoch().count());
    const ProgramRun run = runProgram(command, fx.dir.file("tool-stdout-" + tag + ".txt"),
                                      fx.dir.file("tool-stderr-" + tag + ".txt"));
    return {run.status, run.out, run.err};
}

void ageFile(const std::string& path, int seconds) {
    // The time is taken from the file clock's now, so a positive count of seconds gives an older
    // time.
    std::filesystem::last_write_time(path, std::filesystem::file_time_type::clock::now() -
                                               std::chrono::seconds(seconds));
}

} // namespace kelvora::test
