#pragma once

namespace kelvora {

// Whether standard input is a terminal, where a person can answer a question.
bool standardInputIsTerminal();

} // namespace kelvora
