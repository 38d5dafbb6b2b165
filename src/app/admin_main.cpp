// kelvora-admin: a practice's files from the command line, beside or without the program.
#include <filesystem>
#include <iostream>

#include "admin/admin_commands.h"
#include "admin/admin_texts.h"
#include "admin/console_prompter.h"
#include "admin/practice_location.h"
#include "platform/cp1252.h"
#include "platform/paths.h"
#include "platform/standard_streams.h"
#include "shell/app_ini.h"
#include "shell/string_table.h"

#ifdef KELVORA_ADMIN_PDF
#include "admin/gui/pdf_export.h"
#endif

using namespace kelvora;
using namespace kelvora::admin;

namespace {

// An unknown word exits with the usage code. This includes export in a build without PDF support.
int dispatch(const CommandLine& line, std::ostream& out, std::ostream& err) {
    const std::string& c = line.command;
    if (c == "patients") return runPatients(line, out, err);
    if (c == "history") return runHistory(line, out, err);
    if (c == "verify") return runVerify(line, out, err);
    if (c == "repair") return runRepair(line, out, err);
    if (c == "backup") return runBackup(line, out, err);
    if (c == "catalogue") return runCatalogue(line, out, err);
#ifdef KELVORA_ADMIN_PDF
    if (c == "export") return gui::runExport(line, out, err);
#endif
    return fail(err, format(kUnknownCommand, c.c_str()), kExitUsage);
}

} // namespace

int main(int argc, char** argv) {
    // A script reads the same bytes on every system (a CSV line ends in "\r\n", text in "\n").
    keepStandardStreamBytes();
    CommandLine line;
    std::string error;
    if (!parseCommandLine(argc, argv, line, error)) return fail(std::cerr, error, kExitUsage);
    // Asking for help exits with success; running without a command prints the general help but
    // exits with the usage code.
    if (line.help || line.command.empty()) {
        std::cout << cp1252ToUtf8(helpText(line.command));
        return line.help ? kExitDone : kExitUsage;
    }
    // The prompter writes to standard error and the queued UI thread collects posted work. Both
    // are installed before any command runs and are removed only after pending work has run.
    ConsolePrompter prompter(std::cerr);
    QueuedUiThread uiThread;
    setPrompter(&prompter);
    setUiThread(&uiThread);

    const std::string executable = executablePath();
    // The settings path is resolved before the folder change, so a relative --settings path is
    // made absolute against the starting folder, not the practice.
    setIniPath(settingsFileFor(line.value("settings"), executable));
    const std::string practice = practiceFolderFor(line.value("practice"), executable);
    int status = kExitUsage;
    std::error_code ec;
    // An empty practice keeps the working folder, and the commands then read it as the practice.
    if (!practice.empty()) std::filesystem::current_path(practice, ec);
    if (ec) {
        status = fail(std::cerr, format(kPracticeUnusable, practice.c_str(), ec.message().c_str()));
    } else {
        status = dispatch(line, std::cout, std::cerr);
    }
    // Work a command posted is run before the UI thread is detached, so none of it is dropped.
    uiThread.runPending();
    setUiThread(nullptr);
    setPrompter(nullptr);
    return status;
}
