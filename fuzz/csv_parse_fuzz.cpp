// Any bytes as a table file: decoding and parsing must not crash, and the hand-written line
// and field splits must agree with the regular expressions they stand for.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/base/log.h"
#include "engine/platform/text_services.h"
#include "game/data/csv_reader.h"
#include "game/data/table_manager.h"

using sk::game::CSVReader;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool init = [] {
        sk::Log::SetStderr(false);
        return true;
    }();
    (void)init;
    std::string bytes(reinterpret_cast<const char*>(data), size);
    std::string text = CSVReader::Decode(bytes);
    auto rows = CSVReader::ParseData(text);
    for (const auto& row : rows)
        for (const auto& [name, value] : row) (void)sk::game::CsvText(value);

    // The loaders take any rows without crashing.
    static sk::game::TableManager tables;
    tables.Clear();
    tables.LoadCharacterRows(rows, "fuzz");
    tables.LoadStageRewardRows(rows, "fuzz");
    tables.LoadStuffInvenRows(rows, "fuzz");
    (void)tables.GetStageRewardList(static_cast<int32_t>(size % 50) - 5, static_cast<int32_t>(size % 40));
    (void)tables.GetStuffStartActNo();

    // The regex engine recurses per character, so the comparison stays on short texts.
    if (text.size() <= 256) {
        if (CSVReader::SplitLines(text) != sk::TextServices::RegexSplit(text, CSVReader::LineSplitRegex()))
            std::abort();
        for (const auto& line : CSVReader::SplitLines(text))
            if (CSVReader::SplitFields(line) != sk::TextServices::RegexSplit(line, CSVReader::FieldSplitRegex()))
                std::abort();
    }
    return 0;
}
