/*
 * Runs a program on Windows with CreateProcessW. The input text goes into a delete-on-close
 * temporary file, standard output goes to NUL, and standard error goes to a copy of the caller's.
 * An attribute list limits inheritance to exactly those handles. The process handle serves as the
 * id, and waitForProcess waits on it and closes it, so each id can be waited for once.
 */
#include "platform/process_run.h"

#include <windows.h>

#include <cerrno>
#include <vector>

#include "platform/win32_text.h"

namespace kelvora {
namespace {

// The input goes through a temporary file that is gone once the last handle closes: it is all
// there before the program starts, and nobody has to feed it while the program runs.
HANDLE inputFile(const std::string& text, DWORD& error) {
    wchar_t folder[MAX_PATH + 1];
    wchar_t name[MAX_PATH + 1];
    // GetTempFileNameW with 0 creates an empty file under a unique name, which is why a failed
    // open must delete it again.
    if (GetTempPathW(MAX_PATH + 1, folder) == 0 || GetTempFileNameW(folder, L"kvz", 0, name) == 0) {
        error = GetLastError();
        return INVALID_HANDLE_VALUE;
    }
    // The handle is made inheritable so the child can receive it as its standard input.
    SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    const HANDLE file =
        CreateFileW(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, &inherited,
                    CREATE_ALWAYS, FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        error = GetLastError();
        DeleteFileW(name);
        return file;
    }
    std::size_t done = 0;
    while (done < text.size()) {
        const std::size_t rest = text.size() - done;
        // Each write is capped so its count fits a DWORD, however long the text is.
        const DWORD chunk = rest < 0x40000000u ? static_cast<DWORD>(rest) : 0x40000000u;
        DWORD written = 0;
        // A write of zero bytes counts as failure, so the loop cannot spin.
        if (!WriteFile(file, text.data() + done, chunk, &written, nullptr) || written == 0) {
            error = GetLastError();
            CloseHandle(file);
            return INVALID_HANDLE_VALUE;
        }
        done += written;
    }
    // Rewound because the child inherits this handle together with its position.
    SetFilePointer(file, 0, nullptr, FILE_BEGIN);
    return file;
}

} // namespace

ProcessStart startProcess(const std::vector<std::string>& arguments, const std::string& standardInput) {
    ProcessStart start;
    if (arguments.empty()) {
        start.error = ERROR_INVALID_PARAMETER;
        return start;
    }
    DWORD error = 0;
    const HANDLE input = inputFile(standardInput, error);
    if (input == INVALID_HANDLE_VALUE) {
        start.error = static_cast<int>(error);
        return start;
    }
    SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    // If NUL cannot be opened, discard is INVALID_HANDLE_VALUE, and so is the child's standard
    // output.
    const HANDLE discard = CreateFileW(L"NUL", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited,
                                       OPEN_EXISTING, 0, nullptr);
    // The caller's standard error, when it has one, is the program's too.
    HANDLE errors = INVALID_HANDLE_VALUE;
    const HANDLE ownErrors = GetStdHandle(STD_ERROR_HANDLE);
    if (ownErrors && ownErrors != INVALID_HANDLE_VALUE)
        DuplicateHandle(GetCurrentProcess(), ownErrors, GetCurrentProcess(), &errors, 0, TRUE,
                        DUPLICATE_SAME_ACCESS);
    // Without a usable standard error of the caller's, the child's standard error goes to NUL as
    // well.
    if (errors == INVALID_HANDLE_VALUE || errors == nullptr) errors = discard;

    // Only these handles are inherited, whatever else of ours is inheritable.
    std::vector<HANDLE> handed{input};
    if (discard != INVALID_HANDLE_VALUE) handed.push_back(discard);
    // errors equal to discard means nothing was duplicated, so the handle is neither listed twice
    // nor closed twice.
    if (errors != discard) handed.push_back(errors);
    SIZE_T size = 0;
    // This first call, with no list, only reports the size to allocate; its failure is expected.
    InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
    std::vector<unsigned char> storage(size);
    auto* attributes = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(storage.data());
    const bool listed =
        InitializeProcThreadAttributeList(attributes, 1, 0, &size) &&
        UpdateProcThreadAttribute(attributes, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, handed.data(),
                                  handed.size() * sizeof(HANDLE), nullptr, nullptr);

    STARTUPINFOEXW startup{};
    startup.StartupInfo.cb = sizeof startup;
    startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
    startup.StartupInfo.hStdInput = input;
    startup.StartupInfo.hStdOutput = discard;
    startup.StartupInfo.hStdError = errors;
    // If the list could not be built, the process starts without it and inherits every inheritable
    // handle.
    startup.lpAttributeList = listed ? attributes : nullptr;

    // CreateProcessW may write into its command line, so it is given a modifiable buffer.
    std::wstring command = win32::wide(windowsCommandLine(arguments));
    PROCESS_INFORMATION process{};
    const BOOL started = CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE,
                                        CREATE_NO_WINDOW | (listed ? EXTENDED_STARTUPINFO_PRESENT : 0),
                                        nullptr, nullptr, &startup.StartupInfo, &process);
    // The error is kept before the cleanup calls can overwrite the last error.
    error = started ? 0 : GetLastError();
    if (listed) DeleteProcThreadAttributeList(attributes);
    if (errors != discard) CloseHandle(errors);
    if (discard != INVALID_HANDLE_VALUE) CloseHandle(discard);
    // The child holds its own handles by now; ours are closed whether it started or not.
    CloseHandle(input);
    if (!started) {
        // A missing program is reported as ENOENT, as on POSIX.
        start.programMissing = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
        start.error = start.programMissing ? ENOENT : static_cast<int>(error);
        return start;
    }
    // Only the process handle is kept; the thread handle is closed.
    CloseHandle(process.hThread);
    // The handle itself is the id; waitForProcess turns it back into a handle.
    start.id = reinterpret_cast<std::intptr_t>(process.hProcess);
    return start;
}

int waitForProcess(std::int64_t id) {
    const auto process = reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(id));
    DWORD code = 0;
    const bool exited =
        WaitForSingleObject(process, INFINITE) == WAIT_OBJECT_0 && GetExitCodeProcess(process, &code) != 0;
    CloseHandle(process);
    return exited ? static_cast<int>(code) : -1;
}

} // namespace kelvora
