/*
 * Checks the CSV reader from its smallest steps up to a file read by name: splitting text into
 * lines and lines into fields, giving a field its type, building rows keyed by header name, and
 * decoding bytes to UTF-8. These steps are static functions called on literal text. The last test
 * writes files into the scratch assets folder and goes through the reader instance, which hands
 * the rows to a callback, or null when there is no file.
 */
#include <gtest/gtest.h>

#include "data_fixture.h"
#include "engine/platform/text_services.h"
#include "engine/platform/files.h"
#include "game/data/csv_reader.h"

namespace sk::game {
namespace {

using test::DataFixture;

// The hand-written splitters are compared with a regular expression engine running the reader's
// own patterns, so no expected pieces are listed here. A change to a splitter or to its pattern
// has to be made on both sides.
TEST(CsvSplit, HandSplitsAgreeWithTheNamedRegularExpressions) {
    const char* texts[] = {
        "", "a", "a\r\nb", "a\n\rb", "a\nb", "a\rb", "a\r\n\rb", "a\n\r\nb", "a\r\r\nb", "\n\n", "a,b\r\n\r\n",
        "x\n\n\r\r\ny",
    };
    for (const char* t : texts)
        EXPECT_EQ(CSVReader::SplitLines(t), TextServices::RegexSplit(t, CSVReader::LineSplitRegex()))
            << testing::PrintToString(t);
    // Unclosed, doubled and mid-field quotes, where it is least plain whether a comma still
    // splits.
    const char* lines[] = {
        "", ",", "a,b,c", "\"a,b\",c", "a,\"b,c\"", "\"a,b,c", "a\"b,c\"d,e", "\"\",\"\"", "\"x\"\",\"y\"", ",,,",
        "1,\"Meadow, green\",3", "\"\"\"", "a,\"b\"c\"d,e", "\"a\",\"b\",\"c,d\",\"e\"",
    };
    for (const char* l : lines)
        EXPECT_EQ(CSVReader::SplitFields(l), TextServices::RegexSplit(l, CSVReader::FieldSplitRegex())) << l;
}

TEST(CsvParse, ValuesAreUnquotedUnescapedAndTyped) {
    struct Case {
        const char* field;
        CsvValue value;
    };
    // Outer quotes go before the type is chosen, so a quoted 12 is still a number, and every quote
    // at the ends goes, not just one pair. A whole number too large for int32_t, such as
    // 99999999999, becomes a float. A backslash that does not begin a line break escape is
    // dropped.
    const Case cases[] = {
        {"12", 12}, {"\"12\"", 12}, {" 12 ", 12}, {"-3", -3}, {"1.5", 1.5f}, {"word", std::string("word")},
        {"\"a,b\"", std::string("a,b")}, {"line\\nbreak", std::string("line\nbreak")},
        {"\"\"\"quoted\"\"\"", std::string("quoted")}, {"a\"b", std::string("a\"b")}, {"back\\slash", std::string("backslash")},
        {"\"\\n\"x\"\\n\"", std::string("\n\"x\"\n")}, {"\"\\\"\"", std::string("")}, {"", std::string("")},
        {"99999999999", 99999999999.0f},
    };
    for (const auto& c : cases) EXPECT_EQ(CSVReader::ParseValue(c.field), c.value) << c.field;
}

TEST(CsvParse, StopRulesHeaderAndShortRows) {
    struct Case {
        const char* name;
        std::string text;
        size_t rows;
    };
    // In the last row \n\r has to count as one break. Taken as two it would leave an empty line,
    // which ends the table, and only two of the four rows would be read.
    const Case cases[] = {
        {"header only", "No,Name", 0},
        {"empty", "", 0},
        {"trailing break adds no row", "No,Name\n1,a\n2,b\n", 2},
        {"blank line ends the table", "No,Name\n1,a\n\n2,b\n", 1},
        {"leading comma ends the table", "No,Name\n1,a\n,b\n3,c", 1},
        {"first field blank but not empty goes on", "No,Name\n1,a\n ,b\n3,c", 3},
        {"mixed line ends", "No,Name\r\n1,a\r2,b\n\r3,c\n4,d", 4},
    };
    for (const auto& c : cases) EXPECT_EQ(CSVReader::ParseData(c.text).size(), c.rows) << c.name;

    auto rows = CSVReader::ParseData("No,Name,Price\n1,\"Sword, long\",12,extra\n2,Short\n3,A,1,\n");
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].size(), 3u);  // the extra field is dropped
    EXPECT_EQ(std::get<std::string>(rows[0].at("Name")), "Sword, long");
    EXPECT_EQ(std::get<int32_t>(rows[0].at("Price")), 12);
    EXPECT_EQ(rows[1].size(), 2u);  // missing trailing column is absent
    EXPECT_FALSE(rows[1].count("Price"));

    // Header names are used exactly as written; a repeated name keeps the later value.
    auto dup = CSVReader::ParseData("No, Name,No\n1,x,2\n");
    ASSERT_EQ(dup.size(), 1u);
    EXPECT_EQ(std::get<int32_t>(dup[0].at("No")), 2);
    EXPECT_TRUE(dup[0].count(" Name"));
}

TEST(CsvEncoding, ByteOrderMarksAndDecoding) {
    // The UTF-32 mark is built with an explicit length because it starts with zero bytes, at which
    // a plain literal would end. A null name means that no mark is found, as with two of the three
    // UTF-8 mark bytes.
    const std::pair<std::string, const char*> marks[] = {
        {"\xEF\xBB\xBFx", "utf-8"}, {"\xFE\xFFx", "utf-16"}, {std::string("\0\0\xFE\xFF", 4), "utf-32"},
        {"+/vx", "utf-7"}, {"\xFF\xFEx", "utf-16"}, {"\xEF\xBB", nullptr}, {"No,", nullptr}, {"", nullptr},
    };
    for (const auto& [bytes, name] : marks) {
        auto e = CSVReader::GetFileEncoding(bytes);
        if (name) {
            ASSERT_TRUE(e) << name;
            EXPECT_STREQ(e->bodyName, name);
        } else {
            EXPECT_FALSE(e);
        }
    }
    EXPECT_EQ(CSVReader::Decode("\xEF\xBB\xBFNo,이름"), "No,이름");
    EXPECT_EQ(CSVReader::Decode("No,\xC7\xD1\xB1\xDB"), "No,한글");  // EUC-KR without a mark
    EXPECT_EQ(CSVReader::Decode("plain ASCII"), "plain ASCII");
    // Another mark is not honoured: read as EUC-KR, mark included (as replacement characters).
    EXPECT_EQ(CSVReader::Decode("\xFF\xFE" "A"), "\xEF\xBF\xBD\xEF\xBF\xBD" "A");
}

class CsvReadTest : public DataFixture {};

TEST_F(CsvReadTest, ReadNewFindsTheFileDecodesItAndReportsMissingFiles) {
    WriteAsset("Table/Utf.csv", "\xEF\xBB\xBFNo,Name\n1,검\n");
    WriteAsset("Table/Euc.csv", "No,Name\n1,\xC7\xD1\n");
    CSVReader* reader = CSVReader::instance();
    ASSERT_NE(reader, nullptr);
    for (const char* file : {"Table/Utf", "Table/Euc"}) {
        // Read right after ReadNew returns, so the callback has to run within the call. Without
        // this flag the checks inside the callback could be skipped unnoticed.
        bool called = false;
        reader->ReadNew(file, [&](const std::vector<CsvRow>* rows) {
            called = true;
            // A failed ASSERT leaves only the callback, which is enough to keep a null list from
            // being read below it.
            ASSERT_NE(rows, nullptr);
            ASSERT_EQ(rows->size(), 1u);
            EXPECT_EQ(rows->at(0).count("No"), 1u) << file;  // the mark is not part of the name
        });
        EXPECT_TRUE(called);
    }
    bool called = false;
    reader->ReadNew("Table/Nothing", [&](const std::vector<CsvRow>* rows) {
        called = true;
        EXPECT_EQ(rows, nullptr);
    });
    EXPECT_TRUE(called);
    EXPECT_TRUE(Logged("[W] no file Table/Nothing (file: " + DataFolder::Root() + "/Table/Nothing.csv)"));
}

}  // namespace
}  // namespace sk::game
