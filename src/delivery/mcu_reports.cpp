/*
 * Handles three MCU reports for the run. Elapsed-time reports are parsed into minutes and seconds
 * and stored in the status. Hardware-error reports are logged, then either shown in the
 * non-blocking warning dialog or put to a blocking prompt whose answer goes back as an "EF" digit.
 * Lock reports refresh the buttons and show the modal lock notice.
 */
#include "delivery/mcu_reports.h"

#include <cctype>

#include "delivery/treatment_run.h"
#include "mcu/mcu_link.h"
#include "platform/prompter.h"
#include "shell/error_log.h"

namespace kelvora {
namespace {

bool isDigit(char c) {
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

// The report's first character picks the buttons; any unlisted character gets a single OK.
MessageButtons buttonsFor(char digit) {
    switch (digit) {
    case '1':
        return MessageButtons::OkCancel;
    case '2':
        return MessageButtons::AbortRetryIgnore;
    case '3':
        return MessageButtons::YesNoCancel;
    case '4':
        return MessageButtons::YesNo;
    case '5':
        return MessageButtons::RetryCancel;
    case '6':
        return MessageButtons::CancelTryContinue;
    default: // '0' and anything the MCU should not send
        return MessageButtons::Ok;
    }
}

// Any answer not listed here maps to '7'.
char answerDigit(MessageAnswer answer) {
    switch (answer) {
    case MessageAnswer::Yes:
        return '0';
    case MessageAnswer::No:
        return '1';
    case MessageAnswer::Ok:
        return '2';
    case MessageAnswer::Cancel:
        return '3';
    case MessageAnswer::Abort:
        return '4';
    case MessageAnswer::Retry:
        return '5';
    case MessageAnswer::Ignore:
        return '6';
    default:
        return '7';
    }
}

bool isHeadWarning(const std::string& text) {
    static const std::string kSecure = "WARNING: HEAD MAY NOT BE SECURE";
    // rfind at position 0 and compare from 0 each test only a prefix of the text.
    return text.rfind("SUSPECT", 0) == 0 || text.compare(0, kSecure.size(), kSecure) == 0;
}

} // namespace

// Examples: "12:34" and " 12 34" give 12 min 34 s; "1234" gives 12 min 34 s; "45" gives 45 s;
// "12:" gives 12 s; an empty argument gives 0:00.
ClockReport parseClockReport(const std::string& argument) {
    ClockReport r;
    std::size_t pos = 0;
    while (pos < argument.size() && argument[pos] == ' ') ++pos;
    std::size_t end = pos;
    while (end < argument.size() && isDigit(argument[end])) ++end;
    const std::string first = argument.substr(pos, end - pos);
    std::size_t next = end;
    while (next < argument.size() && (argument[next] == ' ' || argument[next] == ':')) ++next;
    // The separator must be non-empty and followed by a digit, otherwise the single-number cases
    // apply.
    if (next > end && next < argument.size() && isDigit(argument[next])) {
        // "m s", "mm:ss": two separate numbers.
        r.minutes = first.empty() ? 0 : std::stoi(first.substr(0, 5));
        std::size_t e2 = next;
        while (e2 < argument.size() && isDigit(argument[e2]) && e2 - next < 2) ++e2;
        r.seconds = std::stoi(argument.substr(next, e2 - next));
    } else if (first.size() >= 3) {
        // "mmss": the seconds are the last two digits.
        r.minutes = std::stoi(first.substr(0, std::min<std::size_t>(first.size() - 2, 5)));
        r.seconds = std::stoi(first.substr(first.size() - 2));
    } else if (!first.empty()) {
        r.seconds = std::stoi(first);
    }
    return r;
}

void TreatmentRun::onClockReport(const std::string& argument) {
    const ClockReport r = parseClockReport(argument);
    status_.setClock(r.minutes, r.seconds);
}

void TreatmentRun::onHardwareErrorReport(const std::string& argument) {
    ErrorLog(0, "Hardware", argument);
    // The first two characters are left out of the shown text, and the text from the first '#'
    // onwards is cut off.
    std::string text = argument.size() > 2 ? argument.substr(2) : std::string();
    text = text.substr(0, text.find('#'));
    // A head warning does not block: "EF0" is sent at once and the modeless dialog is shown,
    // whatever its buttons later do.
    if (isHeadWarning(text)) {
        link_.writeRts();
        link_.writeRead("EF0");
        view().showHardwareError(text);
        return;
    }
    Message m;
    m.text = text;
    m.caption = "Kelvora\xAE Hardware Error Message";
    m.icon = MessageIcon::Error;
    m.buttons = buttonsFor(argument.empty() ? '0' : argument[0]);
    m.ownedByMainWindow = true;
    // Blocks until the user answers; the answer's digit is then sent after RTS.
    const MessageAnswer answer = prompter().show(m);
    link_.writeRts();
    link_.writeRead(std::string("EF") + answerDigit(answer));
}

void TreatmentRun::onLockReport() {
    // The buttons are refreshed before the modal notice blocks, so they show the current state
    // while it is open.
    refreshTreatmentButtons();
    view().showLockMessage();
}

} // namespace kelvora
