// Here: which lookups of a face's substitution and positioning tables can read a plain
// character, and each pair a kerning lookup may read tried once, as texts bring it.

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
    return static_cast<unsigned>(bytes[at] << 8 | bytes[at + 1]);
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
  // A lookup that passes over some kinds of glyph pairs the glyphs on either side of one
  // it passes over: with every plain glyph a base glyph (HarfBuzz takes a glyph the face
  // leaves unclassed for one), a pair adjustment reads two plain glyphs only where they
  // stand side by side.
  hb_unicode_funcs_t* unicode = hb_unicode_funcs_get_default();
  for (char32_t c = 0x20; c < 0x7F; ++c) {
    if (hb_unicode_script(unicode, c) != HB_SCRIPT_COMMON) continue;
    hb_codepoint_t glyph = 0;
    // The font set takes a character from this face only where FreeType maps it too.
    if (!source.covers(c) || !hb_font_get_nominal_glyph(font, c, &glyph) || glyph == 0) continue;
    if (hb_set_has(ruled.get(), glyph)) continue;
    const hb_ot_layout_glyph_class_t kind = hb_ot_layout_get_glyph_class(face, glyph);
    if (kind != HB_OT_LAYOUT_GLYPH_CLASS_BASE_GLYPH &&
        kind != HB_OT_LAYOUT_GLYPH_CLASS_UNCLASSIFIED) {
      continue;
    }
    ascii_[c] = {true, hb_set_has(paired.get(), glyph) != 0, glyph,
                 hb_font_get_glyph_h_advance(font, glyph)};
  }
  font_ = hb_font_reference(font);
}

PlainShaping::~PlainShaping() {
  hb_buffer_destroy(buffer_);
  hb_font_destroy(font_);
}

bool PlainShaping::isPlain(char c) const {
  const auto byte = static_cast<unsigned char>(c);
  return byte < ascii_.size() && ascii_[byte].plain;
}

// Two plain characters that a pair adjustment may read are shaped by HarfBuzz as a text of
// their own, once: whether it moves either of them is what it does to them wherever they
// stand side by side, since all that adjustment reads is the two.
bool PlainShaping::apart(unsigned char a, unsigned char b) const {
  if (!ascii_[a].paired && !ascii_[b].paired) return true;
  std::uint8_t& known = pairs_[(a - kFirst) * kCount + (b - kFirst)];
  if (known != kUnknown) return known == kApart;
  known = kMoved;  // also when HarfBuzz cannot tell, out of memory
  if (!buffer_) buffer_ = hb_buffer_create();
  const std::uint32_t pair[2] = {a, b};
  hb_buffer_clear_contents(buffer_);
  hb_buffer_add_codepoints(buffer_, pair, 2, 0, 2);
  hb_buffer_set_direction(buffer_, HB_DIRECTION_LTR);
  hb_buffer_set_script(buffer_, HB_SCRIPT_COMMON);
  hb_buffer_set_flags(buffer_,
                      static_cast<hb_buffer_flags_t>(HB_BUFFER_FLAG_BOT | HB_BUFFER_FLAG_EOT));
  if (!hb_buffer_allocation_successful(buffer_) ||
      !hb_shape_full(font_, buffer_, nullptr, 0, nullptr) ||
      !hb_buffer_allocation_successful(buffer_)) {
    return false;
  }
  unsigned count = 0;
  const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer_, &count);
  const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer_, &count);
  if (count != 2) return false;
  for (unsigned g = 0; g < 2; ++g) {
    const Glyph& expected = ascii_[pair[g]];
    if (info[g].codepoint != expected.index || pos[g].x_advance != expected.advance ||
        pos[g].x_offset != 0 || pos[g].y_offset != 0 || pos[g].y_advance != 0) {
      return false;
    }
  }
  known = kApart;
  return true;
}

bool PlainShaping::shape(std::string_view text, std::uint32_t face, ShapedText& out) const {
  // Most texts that are not plain are told by their characters alone, before any pair.
  for (const char c : text) {
    if (!isPlain(c)) return false;
  }
  for (std::size_t i = 1; i < text.size(); ++i) {
    if (!apart(static_cast<unsigned char>(text[i - 1]), static_cast<unsigned char>(text[i]))) {
      return false;
    }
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
