// Reads one comma-separated table file of the read-only data folder into rows, each a map from
// column name to an integer, a float or a text. A kept scene-object service (Immortal), so that
// a platform whose data folder is reached only asynchronously can fetch as a timed routine.
//
// File format: UTF-8 with a byte-order mark, or EUC-KR without one. Line 1 names the columns.
// Values may be wrapped in double quotes (to hold commas); "\n" in a value is a line break.
// A blank line, or a line whose first field is empty, ends the table.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <regex>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "game/core/singleton.h"

namespace sk::game {

using CsvValue = std::variant<int32_t, float, std::string>;
using CsvRow = std::map<std::string, CsvValue>;

// The value's text form: integers in decimal, floats in their shortest exact form, text as is.
std::string CsvText(const CsvValue& value);

// An encoding named by a byte-order mark.
struct TextEncoding {
    const char* bodyName;  // "utf-8", "utf-16", "utf-32", "utf-7", "utf-16"
    int codePage;
    size_t markLength;
};

class CSVReader : public Immortal<CSVReader> {
public:
    // Splits text into lines: CR LF, LF CR, a lone LF and a lone CR each end a line.
    static constexpr const char* LINE_SPLIT_RE = "\\r\\n|\\n\\r|\\n|\\r";
    // Splits a line at every comma outside a quoted stretch (followed by an even number of quotes).
    static constexpr const char* SPLIT_RE = ",(?=(?:[^\"]*\"[^\"]*\")*(?![^\"]*\"))";
    // Stripped from both ends of every value.
    static constexpr char TRIM_CHARS[1] = {'"'};

    using Result = std::function<void(const std::vector<CsvRow>* rows)>;

    // Reads "<data folder>/<file>.csv" and passes its rows to `result` before returning, or no
    // rows (nullptr) when the file is missing ("no file <file>" in the log).
    void ReadNew(const std::string& file, const Result& result);

    // Parses decoded text into rows, following the stop rules above.
    static std::vector<CsvRow> ParseData(const std::string& fileContent);
    // The encoding the leading bytes name, or none.
    static std::optional<TextEncoding> GetFileEncoding(std::string_view buffer);
    // Bytes of a table file to text: UTF-8 after its mark, else EUC-KR.
    static std::string Decode(std::string_view bytes);

    // The line and field splits, written out by hand: they split exactly as LINE_SPLIT_RE and
    // SPLIT_RE do, in linear time and without the deep recursion the regex engine needs on
    // long lines.
    static std::vector<std::string> SplitLines(std::string_view text);
    static std::vector<std::string> SplitFields(std::string_view line);
    // One raw field to its value: quotes off both ends, "\n" to a line break, backslashes out.
    static CsvValue ParseValue(std::string_view field);
    static const std::regex& LineSplitRegex();
    static const std::regex& FieldSplitRegex();
};

}  // namespace sk::game
