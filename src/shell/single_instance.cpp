/*
 * Takes the named instance lock for the process, or beeps and shows an error box with no owner
 * window and reports failure.
 */
#include "shell/single_instance.h"

#include "platform/instance_lock.h"
#include "platform/prompter.h"
#include "shell/string_table.h"

namespace kelvora {

bool claimSingleInstance() {
    // Static, so the lock stays held until the process ends.
    static InstanceLock lock; // kept for the life of the process
    if (lock.acquire(kInstanceMutexName)) return true;
    Message m;
    m.text = LoadString(10);
    m.caption = LoadString(1);
    m.icon = MessageIcon::Error;
    m.ownedByMainWindow = false;
    m.beep = true;
    prompter().show(m);
    return false;
}

} // namespace kelvora
