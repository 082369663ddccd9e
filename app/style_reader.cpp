// The style read with simdjson's DOM parser, the text being short and read once: the first
// fault met ends the reading and gives its reason.

#include "app/style_reader.h"

#include <simdjson.h>

#include <array>
#include <cmath>
#include <optional>

namespace chartview {

namespace {

namespace dom = simdjson::dom;

// Thrown inside the reader only, with the reason the host reads in the log.
struct StyleError {
  std::string reason;
};

std::string inQuotes(std::string_view key) {
  return "\"" + std::string(key) + "\"";
}

std::string_view stringOf(const dom::element& value, std::string_view key,
                          std::string_view choices) {
  std::string_view text;
  if (value.get_string().get(text) != simdjson::SUCCESS) {
    throw StyleError{inQuotes(key) + " must be a string: " + std::string(choices)};
  }
  return text;
}

// [r, g, b] or [r, g, b, a], each 0..255; a colour without alpha is opaque.
Color colourOf(const dom::element& value, const std::string& key) {
  dom::array parts;
  if (value.get_array().get(parts) != simdjson::SUCCESS ||
      (parts.size() != 3 && parts.size() != 4)) {
    throw StyleError{inQuotes(key) + " must be [r, g, b] or [r, g, b, a]"};
  }
  std::array<double, 4> c{0, 0, 0, 255};
  std::size_t i = 0;
  for (const dom::element part : parts) {
    double number = 0;
    if (!part.is_number() || part.get_double().get(number) != simdjson::SUCCESS) {
      throw StyleError{inQuotes(key) + " must hold numbers 0..255"};
    }
    if (!(number >= 0 && number <= 255)) {
      throw StyleError{inQuotes(key) + " has a component outside 0..255"};
    }
    c[i++] = number;
  }
  Color colour = Color::rgb255(c[0], c[1], c[2]);
  colour.a = static_cast<float>(c[3] / 255);
  return colour;
}

void readColours(const dom::element& value, ChartPalette& palette) {
  dom::object colours;
  if (value.get_object().get(colours) != simdjson::SUCCESS) {
    throw StyleError{"\"colors\" must be an object"};
  }
  for (const dom::key_value_pair field : colours) {
    const std::string_view name = field.key;
    const std::string key = "colors." + std::string(name);
    if (name == "background") {
      palette.background = colourOf(field.value, key);
    } else if (name == "text") {
      palette.text = colourOf(field.value, key);
    } else if (name == "grid") {
      palette.grid = colourOf(field.value, key);
    } else if (name == "axis") {
      palette.axis = colourOf(field.value, key);
    } else if (name == "pointer") {
      palette.pointer = colourOf(field.value, key);
    } else if (name == "zones") {
      dom::array zones;
      if (field.value.get_array().get(zones) != simdjson::SUCCESS || zones.size() != 4) {
        throw StyleError{"\"colors.zones\" must be a list of four colours"};
      }
      std::size_t i = 0;
      for (const dom::element zone : zones) {
        palette.zones[i] = colourOf(zone, key + "[" + std::to_string(i) + "]");
        ++i;
      }
    } else {
      throw StyleError{"unknown key " + inQuotes(key)};
    }
  }
}

ChartStyle readStyle(std::string_view json) {
  dom::parser parser;
  dom::element root;
  if (parser.parse(json.data(), json.size()).get(root) != simdjson::SUCCESS) {
    throw StyleError{"the style is not JSON"};
  }
  dom::object fields;
  if (root.get_object().get(fields) != simdjson::SUCCESS) {
    throw StyleError{"the style must be a JSON object"};
  }
  ChartStyle style;
  std::optional<dom::element> colours;
  for (const dom::key_value_pair field : fields) {
    const std::string_view key = field.key;
    if (key == "theme") {
      const std::string_view theme = stringOf(field.value, key, "\"light\" or \"dark\"");
      if (theme == "light") {
        style.palette = lightPalette();
      } else if (theme == "dark") {
        style.palette = darkPalette();
      } else {
        throw StyleError{"\"theme\" must be \"light\" or \"dark\""};
      }
    } else if (key == "colors") {
      colours = field.value;
    } else if (key == "clock") {
      const std::string_view clock = stringOf(field.value, key, "\"12h\" or \"24h\"");
      if (clock == "12h") {
        style.clock = ClockFormat::TwelveHour;
      } else if (clock == "24h") {
        style.clock = ClockFormat::TwentyFourHour;
      } else {
        throw StyleError{"\"clock\" must be \"12h\" or \"24h\""};
      }
    } else if (key == "labels") {
      const std::string_view labels = stringOf(field.value, key, "\"spec\" or \"fit\"");
      if (labels == "spec") {
        style.labels = LabelPlacement::Spec;
      } else if (labels == "fit") {
        style.labels = LabelPlacement::Fit;
      } else {
        throw StyleError{"\"labels\" must be \"spec\" or \"fit\""};
      }
    } else {
      throw StyleError{"unknown key " + inQuotes(key)};
    }
  }
  // The colours lie over the theme, wherever the theme stands in the text.
  if (colours) readColours(*colours, style.palette);
  return style;
}

}  // namespace

std::variant<ChartStyle, std::string> readChartStyle(std::string_view json) {
  try {
    return readStyle(json);
  } catch (const StyleError& e) {
    return e.reason;
  }
}

}  // namespace chartview
