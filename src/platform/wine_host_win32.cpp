#include "platform/wine_host.h"

#include <windows.h>

namespace kelvora {

// Wine's ntdll exports its version; Windows' has no such export.
bool runningUnderWine() {
    const HMODULE ntdll = ::GetModuleHandleA("ntdll.dll");
    return ntdll && ::GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

} // namespace kelvora
