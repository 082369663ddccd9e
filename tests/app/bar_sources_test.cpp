#include "app/bar_sources.h"

#include <gtest/gtest.h>
#include <simdjson.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace chartview {
namespace {

namespace dom = simdjson::dom;

constexpr std::size_t kDepth = 64;  // the reader's nesting limit

bool isSpace(char c) {
  return c == ' ' || c == '\n' || c == '\r' || c == '\t';
}

// `otherKey.bars` as the validating parse reads it, each element written out in full.
std::optional<std::vector<std::string>> parsedBars(std::string_view json) {
  dom::parser parser;
  EXPECT_EQ(parser.allocate(std::max<std::size_t>(json.size(), 64), kDepth), simdjson::SUCCESS);
  dom::element root;
  if (parser.parse(json.data(), json.size()).get(root) != simdjson::SUCCESS) {
    ADD_FAILURE() << "not valid JSON: " << json;
    return std::nullopt;
  }
  dom::array list;
  if (root["otherKey"]["bars"].get_array().get(list) != simdjson::SUCCESS) return std::nullopt;
  std::vector<std::string> out;
  for (const dom::element item : list) out.push_back(simdjson::to_string(item));
  return out;
}

// The texts the scanner finds for the list's elements.
std::optional<std::vector<std::string_view>> scannedBars(std::string_view json) {
  const auto count = findBarSources(json, {});
  if (!count) return std::nullopt;
  std::vector<Bar> bars(*count);
  EXPECT_EQ(findBarSources(json, bars), count);
  std::vector<std::string_view> texts;
  for (const Bar& bar : bars) texts.push_back(json.substr(bar.source.offset, bar.source.length));
  return texts;
}

// Each span, parsed on its own, is the element the validating parse found at its place; the
// spans follow one another, without whitespace at either end.
void expectAgreement(std::string_view json) {
  SCOPED_TRACE(json);
  const auto parsed = parsedBars(json);
  const auto scanned = scannedBars(json);
  ASSERT_EQ(parsed.has_value(), scanned.has_value());
  if (!parsed) return;
  ASSERT_EQ(parsed->size(), scanned->size());
  const char* previousEnd = json.data();
  for (std::size_t i = 0; i < parsed->size(); ++i) {
    const std::string_view span = (*scanned)[i];
    SCOPED_TRACE("element " + std::to_string(i) + ": " + std::string(span));
    ASSERT_FALSE(span.empty());
    EXPECT_FALSE(isSpace(span.front()) || isSpace(span.back()));
    EXPECT_GE(span.data(), previousEnd);
    previousEnd = span.data() + span.size();
    dom::parser parser;
    dom::element alone;
    ASSERT_EQ(parser.parse(span.data(), span.size()).get(alone), simdjson::SUCCESS);
    EXPECT_EQ(simdjson::to_string(alone), (*parsed)[i]);
  }
}

// The scanner relies on these two rules of the validating parse's key lookup.
TEST(BarSources, ValidatingParseComparesUnescapedKeysAndTheFirstWins) {
  dom::parser parser;
  dom::element root;
  ASSERT_EQ(parser.parse(std::string_view(R"({"b\u0061rs":1,"bars":2,"bars":3})")).get(root),
            simdjson::SUCCESS);
  EXPECT_EQ(simdjson::to_string(root["bars"]), "1");
  ASSERT_EQ(parser.parse(std::string_view(R"({"bars":4,"b\u0061rs":5})")).get(root),
            simdjson::SUCCESS);
  EXPECT_EQ(simdjson::to_string(root["bars"]), "4");
}

TEST(BarSources, AgreeWithTheValidatingParse) {
  const char* const cases[] = {
      R"({"otherKey":{"bars":[{"y":1},{"y":2,"xLabel":"b"}]}})",
      " \n{ \"otherKey\" :\t{ \"bars\"\r\n: [ {\"y\" : 1 } ,\n {\"y\":2}\t] } }\n ",
      // Escaped keys name the same member as plain ones; the first of equal keys counts.
      R"({"otherKey":{"b\u0061rs":[{"y":1}],"bars":[{"y":2}]}})",
      R"({"otherKey":{"bars":[{"y":1}],"b\u0061rs":[{"y":2}]}})",
      R"({"\u006fther\u004Bey":{"bars":[{"y":3}]},"otherKey":{"bars":[{"y":4}]}})",
      R"({"otherKey":{"bars":[{"y":1}],"bars":[{"y":2},{"y":3}]}})",
      R"({"otherKey":{"x":1},"otherKey":{"bars":[{"y":1}]}})",
      R"({"otherKey":null,"otherKey":{"bars":[{"y":1}]}})",
      R"({"otherKey":{"bars":null,"bars":[{"y":1}]}})",
      // Keys that only look like the name.
      R"({"otherKey":{"bars ":[{"y":1}],"Bars":[{"y":2}],"bar\u0073\u0000":[{"y":3}],)"
      R"("b\\ars":[{"y":4}],"\"bars":[{"y":5}],"bars\"":[{"y":6}],"bars":[{"y":7}]}})",
      R"({"\ud83d\ude00otherKey":{"bars":[{"y":1}]},"other\u004bey\n":0,"otherKey":{"bars":[2]}})",
      // Brackets, quotes and backslashes inside strings, and nested containers.
      R"({"otherKey":{"bars":[{"y":1,"t":"]},{\"\\"},{"y":2,"t":"\\\\"},"a\"b,c]",)"
      R"({"n":{"m":[[],{},[[{"k":"}"}]]]}},"\\"]}})",
      R"({"otherKey":{"bars":[1, -2.5e+3 ,true,false,null,"s",[1,[2]],{},"",0]}})",
      R"({"otherKey":{"bars":[{"t":"é\u00e9\ud83d\ude00 \/\b\f\n\r\t"}]}})",
      R"({"otherKey":{"bars":[]}})",
      "{\"otherKey\":{\"bars\":[ \n\t\r ]}}",
      // Siblings before the list, some holding what looks like it.
      R"({"a":[{"bars":[1]}],"b":"{\"otherKey\":","otherKey":{"x":{"bars":[9]},)"
      R"("s":"\"bars\":[8]","n":-0.5E-7,"t":true,"bars":[{"y":7}]}})",
      // No list.
      R"({})",
      R"({"otherKey":{}})",
      R"({"otherKey":null})",
      R"({"otherKey":{"bars":null}})",
      R"({"otherKey":{"bars":{"0":{"y":1}}}})",
      R"({"otherKey":{"bars":"[]"}})",
      R"({"otherKey":{"bars":3}})",
      R"({"otherKey":[{"bars":[1]}]})",
      R"({"otherKey":"{\"bars\":[1]}"})",
      R"({"bars":[1],"x":{"otherKey":{"bars":[1]}}})",
      R"([{"otherKey":{"bars":[1]}}])",
      R"("otherKey")",
      R"(7)",
  };
  for (const char* json : cases) expectAgreement(json);
}

TEST(BarSources, SpansAreTheItemsTextsAsWritten) {
  const std::string_view json =
      "{\"otherKey\":{\"bars\":[ {\"a\" : 1}  ,\n\t\"x y \" , 12.5e3 ,[ ] ,\r\nnull,{ }]}}";
  const auto texts = scannedBars(json);
  ASSERT_TRUE(texts.has_value());
  EXPECT_EQ(*texts, (std::vector<std::string_view>{"{\"a\" : 1}", "\"x y \"", "12.5e3", "[ ]",
                                                   "null", "{ }"}));
}

// Strings and escapes that begin in one block of the scan and end in the next, at every offset.
TEST(BarSources, EscapesAcrossBlockBoundaries) {
  for (std::size_t run = 0; run < 140; ++run) {
    const std::string pad(run, 'a');
    const std::string json = R"({"otherKey":{"bars":[{"k":")" + pad + R"(\"]\\\\"},")" + pad +
                             R"(\\",)" + std::string(run % 3, ' ') + R"([1,"x]\"}"],{")" + pad +
                             R"(":"\\\"\\"}]}})";
    expectAgreement(json);
  }
}

TEST(BarSources, CountsTheWholeListButFillsOnlyTheBarsGiven) {
  const std::string_view json = R"({"otherKey":{"bars":[{"y":1},{"y":2},{"y":3}]}})";
  std::vector<Bar> two(2);
  EXPECT_EQ(findBarSources(json, two), 3u);
  EXPECT_EQ(json.substr(two[1].source.offset, two[1].source.length), R"({"y":2})");
  std::vector<Bar> five(5);
  EXPECT_EQ(findBarSources(json, five), 3u);
  EXPECT_EQ(json.substr(five[2].source.offset, five[2].source.length), R"({"y":3})");
  EXPECT_EQ(five[3].source.length, 0u);
}

// Not JSON after all: the scan gives up instead of making up a list. The text is copied to a
// buffer of its exact size, so that a sanitized build catches a read past its end.
TEST(BarSources, CutTextEndsTheScanAtItsEnd) {
  const std::string full =
      R"({"a":["x]","\\"],"otherKey":{"s":"\"","bars":[{"t":"]\"}"},[1,{"u":[]}],"\\",3]},"z":1})";
  const std::size_t listEnd = full.find(R"(3])") + 1;
  const auto whole = findBarSources(full, {});
  ASSERT_EQ(whole, 4u);
  for (std::size_t length = 0; length < full.size(); ++length) {
    SCOPED_TRACE(length);
    const auto exact = std::make_unique<char[]>(length);
    std::copy_n(full.data(), length, exact.get());
    const auto found = findBarSources(std::string_view(exact.get(), length), {});
    EXPECT_EQ(found, length > listEnd ? whole : std::nullopt);
  }
}

TEST(BarSources, MalformedListsGiveNone) {
  const char* const cases[] = {
      R"({"otherKey":{"bars":[{"y":"1}]}})", R"({"otherKey":{"bars":[1,,2]}})",
      R"({"otherKey":{"bars":[1,]}})",       R"({"otherKey":{"bars":[,]}})",
      R"({"otherKey":{"bars":[{"y":[1]}})",  R"({"otherKey":{"a" "bars":[1]}})",
      R"({"otherKey":{"a":1 "bars":[1]}})",  R"({"otherKey" {"bars":[1]}})",
      R"({"otherKey":{"bars\":[1]}})",
  };
  for (const char* json : cases) EXPECT_EQ(findBarSources(json, {}), std::nullopt) << json;
}

}  // namespace
}  // namespace chartview
