/*
 * Turns the bytes of a table file into typed rows. ReadNew loads the file, Decode makes UTF-8 of
 * it, and ParseData cuts it into lines and fields and gives each cell to ParseValue. The splitting
 * is purely textual, so quotes and backslashes survive until ParseValue removes them. The parsing
 * steps are static and keep no state between calls.
 */
#include "game/data/csv_reader.h"

#include <charconv>

#include "engine/base/float_chars.h"
#include "engine/base/log.h"
#include "engine/base/utf8.h"
#include "engine/platform/files.h"
#include "engine/platform/text_services.h"

namespace sk::game {

std::string CsvText(const CsvValue& value) {
    if (const auto* i = std::get_if<int32_t>(&value)) return std::to_string(*i);
    if (const auto* f = std::get_if<float>(&value)) {
        return FloatToChars(*f);
    }
    return std::get<std::string>(value);
}

const std::regex& CSVReader::LineSplitRegex() {
    static const std::regex re(LINE_SPLIT_RE);
    return re;
}

const std::regex& CSVReader::FieldSplitRegex() {
    static const std::regex re(SPLIT_RE);
    return re;
}

std::optional<TextEncoding> CSVReader::GetFileEncoding(std::string_view b) {
    auto at = [&](size_t i) { return static_cast<unsigned char>(b[i]); };
    if (b.size() >= 3 && at(0) == 0xEF && at(1) == 0xBB && at(2) == 0xBF) return TextEncoding{"utf-8", 65001, 3};
    if (b.size() >= 2 && at(0) == 0xFE && at(1) == 0xFF) return TextEncoding{"utf-16", 1201, 2};
    if (b.size() >= 4 && at(0) == 0 && at(1) == 0 && at(2) == 0xFE && at(3) == 0xFF) return TextEncoding{"utf-32", 12001, 4};
    if (b.size() >= 3 && at(0) == 0x2B && at(1) == 0x2F && at(2) == 0x76) return TextEncoding{"utf-7", 65000, 3};
    if (b.size() >= 2 && at(0) == 0xFF && at(1) == 0xFE) return TextEncoding{"utf-16", 1200, 2};
    return std::nullopt;
}

std::string CSVReader::Decode(std::string_view bytes) {
    auto enc = GetFileEncoding(bytes);
    // The three mark bytes are cut off, otherwise they would become part of the first column's
    // name.
    if (enc && std::string_view(enc->bodyName) == "utf-8") return utf8::Sanitize(bytes.substr(3));
    // Any other mark is not honoured: the bytes, mark included, are read as EUC-KR.
    return TextServices::EucKrToUtf8(bytes);
}

void CSVReader::ReadNew(const std::string& file, const Result& result) {
    std::string rel = file + ".csv";
    auto bytes = DataFolder::Exists(rel) ? DataFolder::ReadBytes(rel) : std::nullopt;
    if (!bytes) {
        // The table name as the message has always read, then where it was looked for.
        Log::Warning("no file " + file + " (file: " + DataFolder::Root() + "/" + rel + ")");
        // The callback runs on failure too, because TableManager counts finished files and would
        // otherwise wait forever.
        if (result) result(nullptr);
        return;
    }
    std::vector<CsvRow> rows = ParseData(Decode(*bytes));
    // The rows are a local of this call, so the callback must copy whatever it wants to keep.
    if (result) result(&rows);
}

// Text that ends in a line break yields a last, empty line, and empty text yields one empty line.
// ParseData relies on its stop rule to drop such a tail.
std::vector<std::string> CSVReader::SplitLines(std::string_view text) {
    std::vector<std::string> lines;
    size_t start = 0, i = 0;
    while (i < text.size()) {
        char c = text[i];
        if (c != '\r' && c != '\n') {
            ++i;
            continue;
        }
        lines.emplace_back(text.substr(start, i - start));
        // The two-character breaks are tried first, as the alternation lists them.
        bool pair = i + 1 < text.size() && ((c == '\r' && text[i + 1] == '\n') || (c == '\n' && text[i + 1] == '\r'));
        i += pair ? 2 : 1;
        start = i;
    }
    lines.emplace_back(text.substr(start));
    return lines;
}

std::vector<std::string> CSVReader::SplitFields(std::string_view line) {
    // A comma splits when the number of quotes after it, to the end of the line, is even.
    size_t quotesAfter = 0;
    for (char c : line)
        if (c == '"') ++quotesAfter;
    std::vector<std::string> fields;
    size_t start = 0;
    // For a,"b,c",d the count is 2 at the first comma (split), 1 at the comma inside the quotes
    // (kept) and 0 at the last (split), which gives three fields.
    for (size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '"') --quotesAfter;
        else if (line[i] == ',' && quotesAfter % 2 == 0) {
            fields.emplace_back(line.substr(start, i - start));
            start = i + 1;
        }
    }
    fields.emplace_back(line.substr(start));
    return fields;
}

CsvValue CSVReader::ParseValue(std::string_view field) {
    auto trimQuotes = [](std::string_view s) {
        while (!s.empty() && s.front() == TRIM_CHARS[0]) s.remove_prefix(1);
        while (!s.empty() && s.back() == TRIM_CHARS[0]) s.remove_suffix(1);
        return s;
    };
    std::string_view outer = trimQuotes(field);
    std::string value;
    value.reserve(outer.size());
    for (size_t i = 0; i < outer.size(); ++i) {
        if (outer[i] == '\\' && i + 1 < outer.size() && outer[i + 1] == 'n') {
            value.push_back('\n');
            ++i;
        } else {
            value.push_back(outer[i]);
        }
    }
    // Line breaks are decoded by now; had the backslashes been dropped first, "\n" would have been
    // left as a bare n. The second trim takes off quotes that are still at the ends.
    std::string_view inner = trimQuotes(value);
    std::string finalText;
    finalText.reserve(inner.size());
    for (char c : inner)
        if (c != '\\') finalText.push_back(c);
    // The integer parse comes first because a float parse would accept whole numbers as well.
    // Quotes do not force text: "12" in quotes still becomes the integer 12.
    if (auto i = TextServices::ParseInt32(finalText)) return *i;
    if (auto f = TextServices::ParseFloat(finalText)) return *f;
    return finalText;
}

std::vector<CsvRow> CSVReader::ParseData(const std::string& fileContent) {
    std::vector<CsvRow> list;
    std::vector<std::string> lines = SplitLines(fileContent);
    // A header without a line after it gives no rows.
    if (lines.size() < 2) return list;
    std::vector<std::string> header = SplitFields(lines[0]);
    for (size_t i = 1; i < lines.size(); ++i) {
        std::vector<std::string> values = SplitFields(lines[i]);
        // The test looks at the raw field, so a first cell written as a pair of quotes does not
        // count as empty and the table goes on.
        if (values.empty() || values[0].empty()) break;
        CsvRow row;
        // A row shorter than the header simply lacks the remaining columns in its map, and cells
        // beyond the header are dropped. If two columns share a name, the later cell wins.
        for (size_t j = 0; j < header.size() && j < values.size(); ++j) row[header[j]] = ParseValue(values[j]);
        list.push_back(std::move(row));
    }
    return list;
}

}  // namespace sk::game
