// Here: Roboto's advances for printable ASCII as tables, and the ranges counted wide.

#include "fonts/text_estimate.h"

#include <array>

#include "fonts/utf8.h"

namespace chartview {

namespace {

// Roboto's units: its em square, ascender and descender (the same in both weights).
constexpr double kUnitsPerEm = 2048, kAscender = 1900, kDescender = 500;

// The advances of U+0020 to U+007E, in font units, read from Roboto-Regular.ttf and
// Roboto-Bold.ttf (unhinted).
using AsciiAdvances = std::array<short, 95>;
constexpr AsciiAdvances kRegular = {
    508,  528,  656,  1261, 1151, 1500, 1274, 358,  701,  713,  882,  1162, 403,  566,  540,  845,
    1151, 1151, 1151, 1151, 1151, 1151, 1151, 1151, 1151, 1151, 496,  433,  1041, 1124, 1071, 968,
    1839, 1336, 1276, 1333, 1344, 1164, 1132, 1395, 1461, 557,  1130, 1285, 1103, 1788, 1461, 1409,
    1292, 1409, 1262, 1216, 1222, 1328, 1304, 1817, 1284, 1230, 1227, 543,  841,  543,  856,  924,
    633,  1114, 1150, 1072, 1155, 1086, 712,  1150, 1128, 498,  490,  1038, 498,  1796, 1131, 1168,
    1150, 1164, 694,  1057, 670,  1129, 992,  1539, 1016, 969,  1016, 693,  500,  693,  1393};
constexpr AsciiAdvances kBold = {
    510,  557,  657,  1221, 1175, 1512, 1344, 332,  719,  722,  929,  1118, 501,  795,  596,  766,
    1175, 1175, 1175, 1175, 1175, 1175, 1175, 1175, 1175, 1175, 578,  537,  1043, 1172, 1058, 1020,
    1833, 1379, 1307, 1341, 1332, 1152, 1123, 1395, 1448, 598,  1144, 1301, 1109, 1794, 1447, 1414,
    1322, 1414, 1307, 1259, 1267, 1348, 1339, 1792, 1302, 1267, 1242, 570,  865,  570,  896,  915,
    678,  1098, 1153, 1069, 1155, 1107, 734,  1170, 1147, 543,  533,  1094, 543,  1773, 1147, 1158,
    1153, 1157, 748,  1054, 692,  1147, 1036, 1505, 1043, 1029, 1043, 677,  519,  677,  1329};

constexpr bool isAlphanumeric(char32_t c) {
  return (c >= U'0' && c <= U'9') || (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z');
}

constexpr double meanAlphanumeric(const AsciiAdvances& advances) {
  double sum = 0;
  int count = 0;
  for (char32_t c = 0x20; c < 0x7F; ++c) {
    if (!isAlphanumeric(c)) continue;
    sum += advances[c - 0x20];
    ++count;
  }
  return sum / count;
}

constexpr double kRegularMean = meanAlphanumeric(kRegular), kBoldMean = meanAlphanumeric(kBold);

bool isWide(char32_t c) {
  return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) ||
         (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) ||
         (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
         (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x1F300 && c <= 0x1F64F) ||
         (c >= 0x1F900 && c <= 0x1F9FF) || (c >= 0x20000 && c <= 0x3FFFD);
}

}  // namespace

double TextEstimate::ascent() {
  return kAscender / kUnitsPerEm;
}

double TextEstimate::descent() {
  return kDescender / kUnitsPerEm;
}

double TextEstimate::advance(char32_t c, FontKind font) {
  const bool bold = font == FontKind::Bold;
  if (c < 0x20 || (c >= 0x7F && c < 0xA0)) c = U' ';
  if (c < 0x7F) return (bold ? kBold : kRegular)[c - 0x20] / kUnitsPerEm;
  if (c >= 0x300 && c <= 0x36F) return 0;
  if (isWide(c)) return 1;
  return (bold ? kBoldMean : kRegularMean) / kUnitsPerEm;
}

TextSize TextEstimate::measure(std::string_view text, FontKind font, double size) const {
  double width = 0;
  for (std::size_t i = 0; i < text.size();) width += advance(nextCodepoint(text, i), font);
  return {width * size, (ascent() + descent()) * size};
}

}  // namespace chartview
