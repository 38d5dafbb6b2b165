/*
 * Sends the download list to the unit and saves it. Every listed treatment is loaded first, so a
 * missing one stops everything before any command goes out. Then the unit is cleared with "CL" and
 * "ET", the list file is rewritten, and each treatment is sent as an "NA" command followed by its
 * steps through sendStepCommands. While the steps go out, the status line counts "Sending step k
 * of total" and the repaint callback runs. The port is checked before each step, and a lost link
 * returns LinkLost. For firmware 3.47 and 3.49, the "QA-R620" line of the head-defaults file is
 * sent at the end.
 */
#include "delivery/download_sender.h"

#include <cstdio>
#include <fstream>
#include <vector>

#include "delivery/download_catalogue.h"
#include "delivery/download_list.h"
#include "delivery/step_commands.h"
#include "delivery/treatment_upload.h"
#include "mcu/mcu_link.h"
#include "platform/paths.h"
#include "platform/prompter.h"
#include "prescription/defaults_report.h"
#include "prescription/head_parameters.h"
#include "prescription/treatment_records.h"
#include "shell/error_log.h"
#include "shell/string_table.h"

namespace kelvora {
namespace {

constexpr int kTitleText = 1;
constexpr int kNoDefaultsText = 48;
constexpr int kHeadDefaultsFile = 49;
constexpr int kMissingTreatmentText = 2215;
constexpr std::size_t kModelWordMax = 29;
// Presets are stored for any patient: their durations are the prescribed ones.
constexpr int kUnscaled = 100;

// Every listed treatment, read before the unit is touched, so that a treatment gone from the
// catalogue cannot leave the unit half-cleared or storing another treatment's steps.
bool loadAll(DownloadList& list, std::vector<Prescription>& loaded) {
    // Stops at the first missing treatment. loaded is filled in list order, so loaded[i] matches
    // entries()[i] in sendDownloadList.
    for (const DownloadEntry& e : list.entries()) {
        DatabaseScope database(list.heads(), e.database != 0);
        Prescription p;
        if (!loadTreatmentByName(list.heads(), p, e.name)) {
            char text[512];
            // The string-table text is the format, with the treatment name as its one argument.
            std::snprintf(text, sizeof text, LoadString(kMissingTreatmentText).c_str(), e.name.c_str());
            showMessage(text, LoadString(kTitleText), MessageIcon::Error);
            ErrorLog(0, "Download", e.name + " not found in the catalogue");
            return false;
        }
        loaded.push_back(std::move(p));
    }
    return true;
}

} // namespace

bool headDefaultsLine(const std::string& model, std::string& line) {
    std::ifstream in(nativePath(LoadString(kHeadDefaultsFile)), std::ios::binary);
    if (!in) return false;
    std::string text;
    while (std::getline(in, text)) {
        while (!text.empty() && (text.back() == '\r' || text.back() == '\n')) text.pop_back();
        const std::size_t start = text.find_first_not_of(" \t");
        if (start == std::string::npos) continue;
        const std::size_t end = text.find_first_of(" \t", start);
        const std::string word =
            text.substr(start, std::min(end, text.size()) - start).substr(0, kModelWordMax);
        if (word != model) continue;
        line = text;
        return true;
    }
    return false;
}

DownloadOutcome sendDownloadList(DownloadList& list, const DownloadTarget& target) {
    McuLink& link = target.link;
    const auto repaint = [&] {
        if (target.repaint) target.repaint();
    };
    // Every button goes off before anything is read; only the NotStarted path turns them back on.
    list.setSending(true);
    std::vector<Prescription> loaded;
    if (!loadAll(list, loaded)) {
        list.setSending(false);
        return DownloadOutcome::NotStarted;
    }

    UploadState upload;
    upload.storeToRam = false;
    link.writeRead("CL");
    link.writeRead("ET");
    repaint();
    if (!link.portOpen()) return DownloadOutcome::LinkLost;

    // The file is written once the unit has been cleared; if the write fails it is only logged and
    // sending goes on.
    if (!replaceFileWhole(target.file,
                          encodeDownloadFile(static_cast<std::uint16_t>(list.steps()), list.entries())))
        ErrorLog(0, "Download", "Unable to open file.");
    repaint();

    const unsigned total = list.steps();
    unsigned k = 0;
    for (std::size_t i = 0; i < loaded.size(); ++i) {
        Prescription& p = loaded[i];
        // entries()[i] is the name of loaded[i], and i + 1 is its 1-based place in the list.
        link.writeRead(naCommand(static_cast<int>(i + 1), upload.stepNumber + 1, list.entries()[i].name));
        repaint();
        for (std::size_t s = 0; s < p.steps.size(); ++s) {
            // The port is checked before each step, so a link lost mid-treatment returns at once
            // and the buttons stay off.
            if (!link.portOpen()) return DownloadOutcome::LinkLost;
            ++k;
            char text[64];
            std::snprintf(text, sizeof text, "Sending step %u of %u", k, total);
            list.setStatus(text);
            repaint();
            sendStepCommands(link, list.heads(), upload, p, s, kUnscaled, repaint);
        }
    }
    if (!link.portOpen()) return DownloadOutcome::LinkLost;
    link.writeRead("ET");

    // The same firmware test that applyCapacity uses for the 77-step maximum.
    if (target.version.major == 3 && (target.version.minor == 47 || target.version.minor == 49)) {
        // The same bytes as "Set Default Parameters for ALL Heads" sends for this head.
        std::string line;
        if (!headDefaultsLine("QA-R620", line)) {
            showMessage(LoadString(kNoDefaultsText), "Error", MessageIcon::Error);
        } else if (const auto command = defaultsLineCommand(line)) {
            link.writeRead(*command);
            link.writeRead("ET");
        } else {
            // A line that defaultsLineCommand turns down is reported instead of sent.
            reportRefusedDefaults({line});
        }
    }
    return DownloadOutcome::Sent;
}

} // namespace kelvora
