package org.chartview;

import java.nio.charset.StandardCharsets;

/** Texts across the native boundary, which takes and gives UTF-8 in byte arrays. */
final class Utf8 {
  private Utf8() {}

  static String text(byte[] utf8) { return new String(utf8, StandardCharsets.UTF_8); }

  /**
   * The text as UTF-8, or null for null. The C interface takes NUL-terminated UTF-8, so a NUL
   * character would cut the text short, and a lone surrogate has no UTF-8 form: both are
   * refused rather than sent changed.
   */
  static byte[] utf8(String text) {
    if (text == null) {
      return null;
    }
    int length = text.length();
    for (int i = 0; i < length; ++i) {
      char c = text.charAt(i);
      if (c == 0) {
        throw new IllegalArgumentException(
            "a text holds a NUL character (at " + i + "), which the view cannot take");
      }
      if (Character.isHighSurrogate(c) && i + 1 < length
          && Character.isLowSurrogate(text.charAt(i + 1))) {
        ++i;
      } else if (Character.isSurrogate(c)) {
        throw new IllegalArgumentException(
            "a text holds a lone surrogate (at " + i + "), which has no UTF-8 form");
      }
    }
    return text.getBytes(StandardCharsets.UTF_8);
  }
}
