#pragma once

namespace kelvora {

// Makes standard output and standard error carry exactly the bytes written, as on POSIX: Windows'
// C runtime opens them in text mode, which turns every "\n" into "\r\n" (a CSV line's "\r\n"
// would end in "\r\r\n").
void keepStandardStreamBytes();

} // namespace kelvora
