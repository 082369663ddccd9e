#include "fonts/plain_shaping.h"

#include <hb-ot.h>
#include <hb.h>

#include <memory>

namespace chartview {

namespace {

struct SetRelease {
  void operator()(hb_set_t* set) const { hb_set_destroy(set); }
};
using SetHandle = std::unique_ptr<hb_set_t, SetRelease>;

SetHandle makeSet() {
  hb_set_t* set = hb_set_create();
  return SetHandle(hb_set_allocation_successful(set) ? set : nullptr);
}

bool hasTable(hb_face_t* face, hb_tag_t tag) {
  hb_blob_t* blob = hb_face_reference_table(face, tag);
  const bool present = hb_blob_get_length(blob) > 0;
  hb_blob_destroy(blob);
  return present;
}

// Tables with which HarfBuzz shapes by other rules than the OpenType lookups read below.
bool shapesByOtherTables(hb_face_t* face) {
  for (const hb_tag_t tag :
       {HB_TAG('k', 'e', 'r', 'n'), HB_TAG('m', 'o', 'r', 'x'), HB_TAG('m', 'o', 'r', 't'),
        HB_TAG('k', 'e', 'r', 'x'), HB_TAG('t', 'r', 'a', 'k')}) {
    if (hasTable(face, tag)) return true;
  }
  return false;
}

// The lookups of one table that can apply to left-to-right text of no script: those of the
// plan shapeText's buffers get (no language, the default shapers), less the fraction
// features, which HarfBuzz applies only around a fraction slash, and no plain character is
// one. False when they could not be worked out whole.
bool lookupsOfPlainText(hb_face_t* face, hb_tag_t table, hb_set_t* lookups) {
  hb_segment_properties_t text = HB_SEGMENT_PROPERTIES_DEFAULT;
  text.direction = HB_DIRECTION_LTR;
  text.script = HB_SCRIPT_COMMON;
  const hb_feature_t noFractions[] = {{HB_TAG('f', 'r', 'a', 'c'), 0, 0, HB_FEATURE_GLOBAL_END},
                                      {HB_TAG('n', 'u', 'm', 'r'), 0, 0, HB_FEATURE_GLOBAL_END},
                                      {HB_TAG('d', 'n', 'o', 'm'), 0, 0, HB_FEATURE_GLOBAL_END}};
  hb_shape_plan_t* plan = hb_shape_plan_create_cached(face, &text, noFractions, 3, nullptr);
  if (plan == hb_shape_plan_get_empty()) return false;
  hb_ot_shape_plan_collect_lookups(plan, table, lookups);
  hb_shape_plan_destroy(plan);
  return hb_set_allocation_successful(lookups);
}

// Whether a positioning lookup adjusts pairs of glyphs and nothing else (type 2, or
// extensions of type 2), read from the table's bytes: such a lookup can change a plain
// text only through two neighbours, which are tried one pair at a time below.
bool adjustsPairsOnly(hb_blob_t* gpos, unsigned lookup) {
  unsigned length = 0;
  const auto* bytes = reinterpret_cast<const unsigned char*>(hb_blob_get_data(gpos, &length));
  bool inside = true;
  const auto u16 = [&](std::size_t at) -> unsigned {
    if (at + 2 > length) {
      inside = false;
      return 0;
    }
    return bytes[at] << 8 | bytes[at + 1];
  };
  const std::size_t list = u16(8);
  if (!inside || lookup >= u16(list)) return false;
  const std::size_t table = list + u16(list + 2 + 2 * std::size_t{lookup});
  const unsigned type = u16(table), subtables = u16(table + 4);
  if (type == 2) return inside;
  if (type != 9 || subtables == 0) return false;
  for (unsigned i = 0; i < subtables; ++i) {
    const std::size_t extension = table + u16(table + 6 + 2 * std::size_t{i});
    if (u16(extension) != 1 || u16(extension + 2) != 2) return false;
  }
  return inside;
}

}  // namespace

PlainShaping::PlainShaping(const FontFace& source) : unitsPerEm_(source.unitsPerEm()) {
  hb_font_t* font = source.shaper();
  hb_face_t* face = hb_font_get_face(font);
  // Glyphs some lookup may change, and glyphs only pair adjustments read.
  const SetHandle ruled = makeSet(), paired = makeSet(), lookups = makeSet();
  if (!ruled || !paired || !lookups || shapesByOtherTables(face)) return;
  hb_blob_t* gpos = hb_face_reference_table(face, HB_OT_TAG_GPOS);
  bool whole = true;
  for (const hb_tag_t table : {HB_OT_TAG_GSUB, HB_OT_TAG_GPOS}) {
    hb_set_clear(lookups.get());
    whole = whole && lookupsOfPlainText(face, table, lookups.get());
    for (hb_codepoint_t lookup = HB_SET_VALUE_INVALID;
         whole && hb_set_next(lookups.get(), &lookup);) {
      hb_set_t* into =
          table == HB_OT_TAG_GPOS && adjustsPairsOnly(gpos, lookup) ? paired.get() : ruled.get();
      hb_ot_layout_lookup_collect_glyphs(face, table, lookup, into, into, into, into);
    }
  }
  hb_blob_destroy(gpos);
  if (!whole || !hb_set_allocation_successful(ruled.get()) ||
      !hb_set_allocation_successful(paired.get())) {
    return;
  }
  hb_unicode_funcs_t* unicode = hb_unicode_funcs_get_default();
  for (char32_t c = 0x20; c < 0x7F; ++c) {
    if (hb_unicode_script(unicode, c) != HB_SCRIPT_COMMON) continue;
    hb_codepoint_t glyph = 0;
    // The font set takes a character from this face only where FreeType maps it too.
    if (!source.covers(c) || !hb_font_get_nominal_glyph(font, c, &glyph) || glyph == 0) continue;
    if (hb_set_has(ruled.get(), glyph)) continue;
    ascii_[c] = {true, glyph, hb_font_get_glyph_h_advance(font, glyph)};
  }
  leavePairsAlone(font, paired.get());
}

// Each pair of plain characters, one of which a pair adjustment reads, is shaped as two
// characters: where HarfBuzz moves either, the sign or point of the two stops being plain
// (a number keeps its digits), or both when they are alike. Every pair left is laid out by
// advances whatever surrounds it, so every text of plain characters is.
void PlainShaping::leavePairsAlone(hb_font_t* font, const hb_set_t* paired) {
  hb_buffer_t* buffer = hb_buffer_create();
  const auto movedApart = [&](char32_t a, char32_t b) {
    const std::uint32_t pair[2] = {a, b};
    hb_buffer_clear_contents(buffer);
    hb_buffer_add_codepoints(buffer, pair, 2, 0, 2);
    hb_buffer_set_direction(buffer, HB_DIRECTION_LTR);
    hb_buffer_set_script(buffer, HB_SCRIPT_COMMON);
    hb_buffer_set_flags(buffer,
                        static_cast<hb_buffer_flags_t>(HB_BUFFER_FLAG_BOT | HB_BUFFER_FLAG_EOT));
    if (!hb_buffer_allocation_successful(buffer) ||
        !hb_shape_full(font, buffer, nullptr, 0, nullptr)) {
      return true;
    }
    unsigned count = 0;
    const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &count);
    const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer, &count);
    if (count != 2) return true;
    for (unsigned g = 0; g < 2; ++g) {
      const Glyph& expected = ascii_[pair[g]];
      if (info[g].codepoint != expected.index || pos[g].x_advance != expected.advance ||
          pos[g].x_offset != 0 || pos[g].y_offset != 0 || pos[g].y_advance != 0) {
        return true;
      }
    }
    return false;
  };
  const auto isDigit = [](char32_t c) { return c >= U'0' && c <= U'9'; };
  // A pair that stays plain stays so whatever else leaves: one pass tries every pair.
  for (char32_t a = 0x20; a < 0x7F; ++a) {
    for (char32_t b = 0x20; b < 0x7F; ++b) {
      if (!ascii_[a].plain || !ascii_[b].plain ||
          !(hb_set_has(paired, ascii_[a].index) || hb_set_has(paired, ascii_[b].index)) ||
          !movedApart(a, b)) {
        continue;
      }
      if (isDigit(a) == isDigit(b)) {
        ascii_[a].plain = ascii_[b].plain = false;
      } else {
        ascii_[isDigit(a) ? b : a].plain = false;
      }
    }
  }
  hb_buffer_destroy(buffer);
}

bool PlainShaping::isPlain(char c) const {
  const auto byte = static_cast<unsigned char>(c);
  return byte < ascii_.size() && ascii_[byte].plain;
}

bool PlainShaping::shape(std::string_view text, std::uint32_t face, ShapedText& out) const {
  for (const char c : text) {
    if (!isPlain(c)) return false;
  }
  out.glyphs.clear();
  out.glyphs.reserve(text.size());
  // The same sums in the same order as shapeText makes of HarfBuzz's advances.
  const double em = 1 / unitsPerEm_;
  double pen = 0;
  for (const char c : text) {
    const Glyph& g = ascii_[static_cast<unsigned char>(c)];
    out.glyphs.push_back({g.index, face, pen, 0});
    pen += g.advance * em;
  }
  out.width = pen;
  return true;
}

}  // namespace chartview
