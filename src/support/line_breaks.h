#pragma once
#include <string>
#include <vector>

#include "support/page_output.h"

// Breaking printed text into lines no wider than a given width, measured on a page output in its
// selected font. Every line of the result fits, except a single character wider than the width.
namespace kelvora {

// `text` in lines: a line feed ends a line (a carriage return before it is dropped); a line breaks
// at the blank before the first word that does not fit; a word wider than the width on its own is
// cut where it reaches the width. The text between the lines' ends is the text's own, less the
// blank at each break. Linear in the text's length, however few blanks it has.
std::vector<std::string> wrapText(const PageOutput& out, const std::string& text, int width);

// Fields joined by two blanks, each line broken before a field that does not fit on it; a field
// wider than the width on its own is wrapped as text. The fields stay whole and in order.
std::vector<std::string> joinFields(const PageOutput& out, const std::vector<std::string>& fields, int width);

} // namespace kelvora
