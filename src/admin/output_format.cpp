/*
 * Renders a Table as aligned text, CSV or JSON. Every cell is converted from Windows-1252 to UTF-8
 * once, up front; column names are used as given. The column count comes from the header. A short
 * row gets empty cells, and cells beyond the last column are dropped.
 */
#include "admin/output_format.h"

#include <algorithm>
#include <cstdio>

#include "platform/cp1252.h"

namespace kelvora::admin {
namespace {

// Display width of UTF-8 text: one column per character.
std::size_t width(const std::string& utf8) {
    // Counts every byte that is not a UTF-8 continuation byte (10xxxxxx). So "é" is two bytes but
    // one column, and every character counts as one column whatever its shape.
    return static_cast<std::size_t>(std::count_if(
        utf8.begin(), utf8.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

std::string csvField(const std::string& text) {
    // Quotes a field only when it needs it, doubling any quote inside: a"b becomes "a""b".
    if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
    std::string out = "\"";
    for (char c : text) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

std::string jsonString(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c == '\r') {
            out += "\\r";
        } else if (u < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", u);
            out += buf;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

} // namespace

// Names match exactly and case-sensitively; anything else gives nullopt.
std::optional<OutputFormat> parseOutputFormat(const std::string& name) {
    if (name == "text") return OutputFormat::Text;
    if (name == "csv") return OutputFormat::Csv;
    if (name == "json") return OutputFormat::Json;
    return std::nullopt;
}

std::string renderTable(const Table& table, OutputFormat format) {
    std::vector<std::vector<std::string>> rows;
    rows.reserve(table.rows.size());
    for (const auto& row : table.rows) {
        std::vector<std::string> cells;
        cells.reserve(row.size());
        for (const auto& cell : row) cells.push_back(cp1252ToUtf8(cell));
        rows.push_back(std::move(cells));
    }
    std::string out;
    const std::size_t n = table.columns.size();
    if (format == OutputFormat::Csv) {
        for (std::size_t c = 0; c < n; ++c) out += (c ? "," : "") + csvField(table.columns[c]);
        // Every CSV line, the header included, ends in CR LF.
        out += "\r\n";
        for (const auto& row : rows) {
            for (std::size_t c = 0; c < n; ++c)
                out += (c ? "," : "") + csvField(c < row.size() ? row[c] : "");
            out += "\r\n";
        }
        return out;
    }
    if (format == OutputFormat::Json) {
        out += "[";
        for (std::size_t r = 0; r < rows.size(); ++r) {
            // Each object starts on its own line, indented by one space. An empty table gives
            // "[]".
            out += r ? ",\n {" : "\n {";
            for (std::size_t c = 0; c < n; ++c) {
                out += (c ? ", " : "") + jsonString(table.columns[c]) + ": " +
                       jsonString(c < rows[r].size() ? rows[r][c] : "");
            }
            out += "}";
        }
        out += rows.empty() ? "]\n" : "\n]\n";
        return out;
    }
    std::vector<std::size_t> widths(n, 0);
    for (std::size_t c = 0; c < n; ++c) widths[c] = width(table.columns[c]);
    for (const auto& row : rows)
        for (std::size_t c = 0; c < n && c < row.size(); ++c) widths[c] = std::max(widths[c], width(row[c]));
    const auto line = [&](const std::vector<std::string>& cells) {
        std::string text;
        for (std::size_t c = 0; c < n; ++c) {
            const std::string cell = c < cells.size() ? cells[c] : "";
            text += cell;
            // Each column but the last is padded to its width plus two spaces. With a width of 4,
            // the cell "ab" is followed by 4-2+2 = 4 spaces.
            if (c + 1 < n) text += std::string(widths[c] - width(cell) + 2, ' ');
        }
        while (!text.empty() && text.back() == ' ') text.pop_back();
        return text + "\n";
    };
    out += line(table.columns);
    for (const auto& row : rows) out += line(row);
    return out;
}

} // namespace kelvora::admin
