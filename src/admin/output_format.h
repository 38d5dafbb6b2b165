#pragma once
#include <optional>
#include <string>
#include <vector>

// What the tool prints: a table of named columns, as aligned text for people or as CSV or JSON
// for scripts. Cells are Windows-1252 like everything in core; the output is UTF-8.
namespace kelvora::admin {

enum class OutputFormat { Text, Csv, Json };

std::optional<OutputFormat> parseOutputFormat(const std::string& name);

struct Table {
    std::vector<std::string> columns;
    std::vector<std::vector<std::string>> rows;
};

// Text: a header line and the rows with columns padded to their widest cell, the last column
// unpadded. CSV: one header line, fields quoted where they hold a comma, quote or line break.
// JSON: an array of objects keyed by the column names.
std::string renderTable(const Table& table, OutputFormat format);

} // namespace kelvora::admin
