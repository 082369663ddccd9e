// Here: each character's script, with neutrals taking their neighbours', the cut into runs,
// and each run shaped by HarfBuzz in visual order with the whole text as its context.

#include "fonts/text_shaper.h"

#include <hb.h>

#include <new>

#include "fonts/bidi.h"

namespace chartview {

namespace {

// A half-open range of characters, from start up to but not including end, in the text's logical
// order.
struct Run {
  std::size_t start, end;
  std::uint8_t level;
  std::uint32_t face;
  hb_script_t script;
};

bool isScriptNeutral(hb_script_t s) {
  return s == HB_SCRIPT_COMMON || s == HB_SCRIPT_INHERITED || s == HB_SCRIPT_UNKNOWN;
}

// Each character's script, with punctuation, digits and marks taking the script of the
// text around them (what comes before, or else what follows), as shapers expect.
std::vector<hb_script_t> scriptsOf(std::u32string_view text) {
  hb_unicode_funcs_t* unicode = hb_unicode_funcs_get_default();
  std::vector<hb_script_t> scripts(text.size());
  // For "1a," this loop gives common, Latin, Latin, and the pass after it turns the leading digit
  // Latin. A text of neutrals alone stays common.
  hb_script_t current = HB_SCRIPT_COMMON;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const hb_script_t s = hb_unicode_script(unicode, text[i]);
    if (!isScriptNeutral(s)) current = s;
    scripts[i] = isScriptNeutral(s) ? current : s;
  }
  // Neutrals before the first real script take it.
  std::size_t first = 0;
  while (first < text.size() && isScriptNeutral(scripts[first])) ++first;
  if (first < text.size()) {
    for (std::size_t i = 0; i < first; ++i) scripts[i] = scripts[first];
  }
  return scripts;
}

// Runs cover the text without gaps. With one face and script, levels 0, 0, 1, 1 give the ranges 0
// to 2 and 2 to 4. The levels and scripts must be at least as long as faceOf.
std::vector<Run> runsOf(std::span<const std::uint32_t> faceOf, std::span<const std::uint8_t> levels,
                        const std::vector<hb_script_t>& scripts) {
  std::vector<Run> runs;
  for (std::size_t i = 0; i < faceOf.size(); ++i) {
    if (!runs.empty() && runs.back().level == levels[i] && runs.back().face == faceOf[i] &&
        runs.back().script == scripts[i]) {
      runs.back().end = i + 1;
    } else {
      runs.push_back({i, i + 1, levels[i], faceOf[i], scripts[i]});
    }
  }
  return runs;
}

}  // namespace

ShapedText shapeText(std::u32string_view text, std::span<const std::uint32_t> faceOf,
                     std::span<const std::uint8_t> levels,
                     std::span<const std::unique_ptr<FontFace>> faces, hb_buffer_t* buffer) {
  ShapedText shaped;
  shaped.glyphs.reserve(text.size());  // one glyph a character, as a rule
  const std::vector<Run> runs = runsOf(faceOf, levels, scriptsOf(text));
  std::vector<std::uint8_t> runLevels;
  runLevels.reserve(runs.size());
  for (const Run& r : runs) runLevels.push_back(r.level);

  const auto* codepoints = reinterpret_cast<const std::uint32_t*>(text.data());
  const int length = static_cast<int>(text.size());
  double pen = 0;
  for (const std::size_t r : visualOrder(runLevels)) {
    const Run& run = runs[r];
    const FontFace& face = *faces[run.face];
    hb_buffer_clear_contents(buffer);
    hb_buffer_add_codepoints(buffer, codepoints, length, static_cast<unsigned>(run.start),
                             static_cast<int>(run.end - run.start));
    hb_buffer_set_direction(buffer, run.level % 2 ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
    hb_buffer_set_script(buffer, run.script);
    unsigned flags = HB_BUFFER_FLAG_DEFAULT;
    if (run.start == 0) flags |= HB_BUFFER_FLAG_BOT;
    if (run.end == text.size()) flags |= HB_BUFFER_FLAG_EOT;
    hb_buffer_set_flags(buffer, static_cast<hb_buffer_flags_t>(flags));
    // Out of memory, HarfBuzz drops characters or leaves the buffer unshaped and says so
    // only here: a text shaped in part would be shown as if whole.
    if (!hb_buffer_allocation_successful(buffer) ||
        !hb_shape_full(face.shaper(), buffer, nullptr, 0, nullptr) ||
        !hb_buffer_allocation_successful(buffer)) {
      hb_buffer_clear_contents(buffer);
      throw std::bad_alloc();
    }

    unsigned count = 0;
    const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &count);
    const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer, &count);
    const double em = 1 / face.unitsPerEm();
    for (unsigned g = 0; g < count; ++g) {
      shaped.glyphs.push_back(
          {info[g].codepoint, run.face, pen + pos[g].x_offset * em, -pos[g].y_offset * em});
      pen += pos[g].x_advance * em;
    }
  }
  shaped.width = pen;
  return shaped;
}

}  // namespace chartview
