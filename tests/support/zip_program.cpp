/*
 * On Windows, tries to start "zip -v" and waits for it to end; elsewhere the answer is false.
 */
#include "support/zip_program.h"

#include "platform/process_run.h"

namespace kelvora::test {

bool windowsWithoutZip() {
#ifdef _WIN32
    const ProcessStart start = startProcess({"zip", "-v"}, "");
    if (start.error) return true;
    waitForProcess(start.id);
#endif
    return false;
}

} // namespace kelvora::test
