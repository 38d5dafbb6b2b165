/*
 * Probes whether a file held open by one handle can be replaced by renaming another file over it.
 * It tries this with two probe files in the given folder and removes both afterwards.
 */
#include "support/held_replace.h"

#include "platform/folder_files.h"
#include "platform/shared_file.h"
#include "platform/wine_host.h"

namespace kelvora::test {

bool heldFilesAreReplaceable(const std::string& folder) {
    const std::string held = folder + "/held-replace-probe";
    const std::string next = folder + "/held-replace-probe.next";
    bool replaced = false;
    {
        SharedFile holder;
        SharedFile renamer;
        // The rename is tried only when both opens return zero, the value renameOver also gives on
        // success.
        if (!holder.open(held, SharedFile::ReadWrite, SharedFile::ShareReadReplace,
                         SharedFile::Disposition::CreateAlways) &&
            !renamer.open(next, SharedFile::ReadWrite, SharedFile::ShareRead,
                          SharedFile::Disposition::CreateAlways))
            replaced = renamer.renameOver(held) == 0;
    }
    // Removal comes after the block has closed both handles.
    removeFile(held);
    removeFile(next);
    return replaced;
}

bool wineRefusesHeldReplace(const std::string& folder) {
    // Outside Wine the probe never runs and the result is false.
    return runningUnderWine() && !heldFilesAreReplaceable(folder);
}

} // namespace kelvora::test
