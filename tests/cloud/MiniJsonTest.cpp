// MiniJson: the writer's wire rules, the lenient reader, and its refusals of broken texts.
#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include "cloud/MiniJson.h"

namespace tarvane {

TEST(MiniJson, WritesCompactTextWithItsOwnEscapes) {
    Json o = Json::object();
    o["a"] = "x\"y";
    o["n"] = 3;
    EXPECT_EQ(MiniJson::Write(o), R"({"a":"x\"y","n":3})");

    struct Case {
        Json value;
        std::string text;
    };
    // Newlines and tabs are written as spaces, so they do not survive a round trip, while slashes
    // and accented letters go out as they are. 9007199254740993 is 2^53 + 1, which a double cannot
    // hold, so integers must be written without passing through one.
    const Case cases[] = {
        {"line\nbreak\ttab", R"("line break tab")"},
        {"back\\slash/", R"("back\\slash/")"},
        {"canción", "\"canción\""},
        {int64_t(-2147483648), "-2147483648"},
        {int64_t(9007199254740993), "9007199254740993"},
        {1.5, "1.5"},
        {true, "true"},
        {nullptr, "null"},
        {Json::object(), "{}"},
        // A list travels as its text, even when a string in it is not UTF-8.
        {Json::array({1, "a\xff"}), "\"[1,\\\"a\xff\\\"]\""},
    };
    for (const Case& c : cases) EXPECT_EQ(MiniJson::Write(c.value), c.text) << c.text;
}

TEST(MiniJson, KeepsInsertionOrderBothWays) {
    Json o = Json::object();
    o["z"] = 1;
    o["a"] = 2;
    o["m"] = "s";
    std::string text = MiniJson::Write(o);
    EXPECT_EQ(text, R"({"z":1,"a":2,"m":"s"})");
    // The reader turns 1 into the double 1.0, so the text only matches if the writer prints whole
    // doubles without a fraction.
    EXPECT_EQ(MiniJson::Write(MiniJson::Parse(text)), text);
}

TEST(MiniJson, ReadsObjectsArraysAndLiterals) {
    Json o = MiniJson::Parse(R"( {"ok": true, "n": 12} )");
    ASSERT_TRUE(o.is_object());
    EXPECT_TRUE(o["ok"].get<bool>());
    // Whole numbers are read as floating point too, so callers must not expect an integer type.
    EXPECT_TRUE(o["n"].is_number_float());
    EXPECT_EQ(o["n"].get<double>(), 12.0);

    Json a = MiniJson::Parse("[1 , 2 ,3]");
    ASSERT_EQ(a.size(), 3u);
    EXPECT_EQ(a[2].get<double>(), 3.0);

    EXPECT_TRUE(MiniJson::Parse("{}").is_object());
    EXPECT_TRUE(MiniJson::Parse("{}").empty());
    EXPECT_TRUE(MiniJson::Parse("[ ]").is_array());
    EXPECT_TRUE(MiniJson::Parse("null").is_null());
    // A repeated key keeps the last value; separators are not checked.
    EXPECT_EQ(MiniJson::Parse(R"({"k":1,"k":2})")["k"].get<double>(), 2.0);
    EXPECT_EQ(MiniJson::Parse("[1;2]").size(), 2u);
    EXPECT_EQ(MiniJson::Parse("-1.25e2").get<double>(), -125.0);
    // A leading plus is accepted, though standard JSON does not allow it.
    EXPECT_EQ(MiniJson::Parse("+7").get<double>(), 7.0);
}

TEST(MiniJson, DecodesEscapes) {
    struct Case {
        std::string text, want;
    };
    const Case cases[] = {
        {R"("\u00e9")", "é"},
        {R"("a\nb\tc")", "a\nb\tc"},
        {R"("\r\b\f")", "\r\b\f"},
        {R"("\"\\\/")", "\"\\/"},
        {R"("\q")", "q"},
        {R"("\u20AC")", "€"},
        {R"("\ud83d\ude97")", "🚗"},         // a surrogate pair is one character
        {R"("\ud83dx")", "\xEF\xBF\xBDx"},  // a lone high surrogate
        {R"("\ude97")", "\xEF\xBF\xBD"},    // a lone low surrogate
        {R"("\ud83d\u0041")",
         "\xEF\xBF\xBD"
         "A"},
    };
    for (const Case& c : cases) EXPECT_EQ(MiniJson::Parse(c.text).get<std::string>(), c.want) << c.text;
}

TEST(MiniJson, RefusesBrokenTexts) {
    // The leniency has limits: text after the first value, an unquoted key, an unfinished string
    // or escape, and a number too large for a double (1e999) are all errors.
    const char* bad[] = {
        "",  " ",     "{",     "[1,2",  R"({"a":)", R"("abc)", R"("\u12")", R"("\uzzzz")", "-",     "1.2.3",
        "e", "{1:2}", "[1] x", "{} {}", "truex",    "1e999",   "@",         R"({"a" 1)",   R"("\)",
    };
    for (const char* text : bad) EXPECT_THROW(MiniJson::Parse(text), MiniJson::ParseError) << text;
}

TEST(MiniJson, CapsNesting) {
    // Builds balanced brackets, so a depth of 3 gives [[[]]]. Only the depth can be at fault:
    // MaxDepth levels pass and one more is refused.
    auto nested = [](int depth) { return std::string(size_t(depth), '[') + std::string(size_t(depth), ']'); };
    EXPECT_NO_THROW(MiniJson::Parse(nested(MiniJson::MaxDepth)));
    EXPECT_THROW(MiniJson::Parse(nested(MiniJson::MaxDepth + 1)), MiniJson::ParseError);
    // Far deeper than the stack could take: an error, not a crash.
    EXPECT_THROW(MiniJson::Parse(std::string(1000000, '{')), MiniJson::ParseError);
}

TEST(MiniJson, NumbersIgnoreTheLocale) {
    const char* old = std::setlocale(LC_NUMERIC, nullptr);
    // The name is copied because later setlocale calls may overwrite the string old points to.
    std::string saved = old ? old : "C";
    // Both locales write decimals with a comma, where a locale-aware parser would stop 2.5 at the
    // point. If neither is installed, this part is passed over.
    if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") || std::setlocale(LC_NUMERIC, "es_ES.UTF-8")) {
        EXPECT_EQ(MiniJson::Parse("2.5").get<double>(), 2.5);
        EXPECT_EQ(MiniJson::Write(Json(2.5)), "2.5");
    }
    // The locale belongs to the whole process, so it is put back for the tests that follow.
    std::setlocale(LC_NUMERIC, saved.c_str());
    EXPECT_EQ(MiniJson::Parse("2.5").get<double>(), 2.5);
}

}  // namespace tarvane
