#include "admin_practice.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <sys/wait.h>

#include "patients/patient_index.h"

namespace kelvora::test {

std::string historyBytes(const Records& records) {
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
    writeFile(fx.dir.file("tutor/knee.tut"), "Knee\n\n\n\nThe knee.\n");
}

ToolRun runTool(const PatientFixture& fx, const std::string& arguments, const std::string& environment) {
    const std::string errFile = fx.dir.file("tool-stderr.txt");
    const std::string command = environment + (environment.empty() ? "" : " ") + "'" + KELVORA_ADMIN +
                                "' --practice '" + fx.dir.path() + "' --settings '" +
                                fx.dir.file("kelvora.INI") + "' " + arguments + " </dev/null 2>'" + errFile +
                                "'";
    ToolRun run;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return run;
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0) run.out.append(buf, n);
    const int status = ::pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.err = readFile(errFile);
    std::filesystem::remove(errFile);
    return run;
}

void ageFile(const std::string& path, int seconds) {
    std::filesystem::last_write_time(path, std::filesystem::file_time_type::clock::now() -
                                               std::chrono::seconds(seconds));
}

} // namespace kelvora::test
