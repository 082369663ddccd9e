package org.chartview;

import java.util.Objects;

/**
 * One element of the chart on screen as a screen reader hears it: a bar (or a point of the line
 * graph), with its place among the nodes, its bounds in content coordinates, the label a person
 * would hear ("4 d., 780 km., 4 of 12"), its value and whether it is the selected one.
 *
 * <p>Immutable: a node describes the chart at the moment it was asked for; after the chart
 * changes (a rebuild, a selection) ask again. {@link ChartView#accessibleNode} gives one.
 *
 * <p>A plain final class rather than a record, so that Android builds that do not desugar
 * records take it as it is.
 */
public final class AccessibleNode {
  private final int index;
  private final String role;
  private final double left, top, right, bottom;
  private final String label;
  private final double value;
  private final boolean selected;

  /**
   * A node as the view describes it. Bounds are content coordinates with left &lt;= right and
   * top &lt;= bottom (y grows downwards).
   */
  public AccessibleNode(int index, String role, double left, double top, double right,
      double bottom, String label, double value, boolean selected) {
    this.index = index;
    this.role = Objects.requireNonNull(role, "role");
    this.left = left;
    this.top = top;
    this.right = right;
    this.bottom = bottom;
    this.label = Objects.requireNonNull(label, "label");
    this.value = value;
    this.selected = selected;
  }

  /** The node's place, from 0: the bar's index in the chart record's bars. */
  public int index() { return index; }

  /** "bar", or "point" for a marker of the line graph. */
  public String role() { return role; }

  /** The left edge in content coordinates. */
  public double left() { return left; }

  /** The top edge in content coordinates. */
  public double top() { return top; }

  /** The right edge in content coordinates. */
  public double right() { return right; }

  /** The bottom edge in content coordinates. */
  public double bottom() { return bottom; }

  /** What a screen reader says for the node: column label or clock time, value, place. */
  public String label() { return label; }

  /** The bar's value, as the chart record gave it. */
  public double value() { return value; }

  /** Whether the node is the selected bar. */
  public boolean selected() { return selected; }

  @Override
  public boolean equals(Object other) {
    if (this == other) {
      return true;
    }
    if (!(other instanceof AccessibleNode)) {
      return false;
    }
    AccessibleNode node = (AccessibleNode) other;
    return index == node.index && role.equals(node.role) && Double.compare(left, node.left) == 0
        && Double.compare(top, node.top) == 0 && Double.compare(right, node.right) == 0
        && Double.compare(bottom, node.bottom) == 0 && label.equals(node.label)
        && Double.compare(value, node.value) == 0 && selected == node.selected;
  }

  @Override
  public int hashCode() {
    return Objects.hash(index, role, left, top, right, bottom, label, value, selected);
  }

  @Override
  public String toString() {
    return "AccessibleNode[index=" + index + ", role=" + role + ", bounds=[" + left + ", " + top
        + ", " + right + ", " + bottom + "], label=" + label + ", value=" + value
        + ", selected=" + selected + "]";
  }

  /**
   * Reads the node's JSON as the C interface writes it:
   * {"index":3,"role":"bar","bounds":[x0,y0,x1,y1],"label":"...","value":780,"selected":false}.
   * Keys may come in any order and unknown ones are passed over, so that a later library that
   * says more about a node is still read; a missing key or a value of another kind is a failure
   * of the view, not of the host.
   */
  static AccessibleNode fromJson(String json) { return new NodeReader(json).node(); }

  // Just enough JSON for one node: an object of numbers, texts, booleans, null and arrays of
  // numbers. Android has a JSON reader and desktop Java none, and the binding depends on nothing.
  private static final class NodeReader {
    // The escapes of one letter, and what each stands for.
    private static final String ESCAPED = "\"\\/bfnrt", UNESCAPED = "\"\\/\b\f\n\r\t";

    private final String text;
    private int at;

    NodeReader(String text) { this.text = text; }

    AccessibleNode node() {
      Double index = null, value = null;
      String role = null, label = null;
      double[] bounds = null;
      Boolean selected = null;
      expect('{');
      if (!take('}')) {
        do {
          String key = string();
          expect(':');
          switch (key) {
            case "index":
              index = number();
              break;
            case "role":
              role = string();
              break;
            case "bounds":
              bounds = numbers(4);
              break;
            case "label":
              label = string();
              break;
            case "value":
              value = number();
              break;
            case "selected":
              selected = bool();
              break;
            default:
              skipValue();
          }
        } while (take(','));
        expect('}');
      }
      skipSpace();
      if (at != text.length()) {
        throw malformed("text after the node");
      }
      if (index == null || role == null || bounds == null || label == null || value == null
          || selected == null) {
        throw malformed("a key of the node is missing");
      }
      double whole = index;
      if (whole < 0 || whole > Integer.MAX_VALUE || whole != Math.rint(whole)) {
        throw malformed("the index is not a node's");
      }
      return new AccessibleNode(
          (int) whole, role, bounds[0], bounds[1], bounds[2], bounds[3], label, value, selected);
    }

    private RuntimeException malformed(String what) {
      return new RuntimeException(
          "the view gave a node the binding cannot read (" + what + " at " + at + "): " + text);
    }

    private void skipSpace() {
      while (at < text.length()) {
        char c = text.charAt(at);
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r') {
          break;
        }
        ++at;
      }
    }

    private boolean take(char c) {
      skipSpace();
      if (at < text.length() && text.charAt(at) == c) {
        ++at;
        return true;
      }
      return false;
    }

    private void expect(char c) {
      if (!take(c)) {
        throw malformed("'" + c + "' expected");
      }
    }

    private boolean takeWord(String word) {
      skipSpace();
      if (text.startsWith(word, at)) {
        at += word.length();
        return true;
      }
      return false;
    }

    // The view writes null for a number that is not finite, which never reaches a node of a
    // chart it could draw: NaN keeps it visible rather than a made-up number.
    private double number() {
      if (takeWord("null")) {
        return Double.NaN;
      }
      skipSpace();
      int start = at;
      while (at < text.length() && "+-0123456789.eE".indexOf(text.charAt(at)) >= 0) {
        ++at;
      }
      try {
        return Double.parseDouble(text.substring(start, at));
      } catch (NumberFormatException notANumber) {
        at = start;
        throw malformed("a number expected");
      }
    }

    private double[] numbers(int count) {
      double[] out = new double[count];
      expect('[');
      for (int i = 0; i < count; ++i) {
        if (i > 0) {
          expect(',');
        }
        out[i] = number();
      }
      expect(']');
      return out;
    }

    private boolean bool() {
      if (takeWord("true")) {
        return true;
      }
      if (takeWord("false")) {
        return false;
      }
      throw malformed("true or false expected");
    }

    private String string() {
      expect('"');
      StringBuilder out = new StringBuilder();
      while (at < text.length()) {
        char c = text.charAt(at++);
        if (c == '"') {
          return out.toString();
        }
        if (c != '\\') {
          out.append(c);
          continue;
        }
        if (at >= text.length()) {
          break;
        }
        char escaped = text.charAt(at++);
        int simple = ESCAPED.indexOf(escaped);
        if (simple >= 0) {
          out.append(UNESCAPED.charAt(simple));
          continue;
        }
        if (escaped != 'u') {
          throw malformed("an unknown escape");
        }
        if (at + 4 > text.length()) {
          throw malformed("a short \\u escape");
        }
        int unit = 0;
        for (int end = at + 4; at < end; ++at) {
          char hex = text.charAt(at);
          int digit = Character.digit(hex, 16);
          if (digit < 0 || hex > 'f') { // JSON's hexadecimal digits are ASCII
            throw malformed("a \\u escape that is not hexadecimal");
          }
          unit = unit << 4 | digit;
        }
        // A character beyond the BMP comes as two escapes, one for each half of its pair.
        out.append((char) unit);
      }
      throw malformed("an unterminated text");
    }

    // A value of a key this binding does not know.
    private void skipValue() {
      skipSpace();
      if (at >= text.length()) {
        throw malformed("a value expected");
      }
      char c = text.charAt(at);
      if (c == '"') {
        string();
      } else if (c == '[' || c == '{') {
        char close = c == '[' ? ']' : '}';
        ++at;
        if (!take(close)) {
          do {
            if (close == '}') {
              string();
              expect(':');
            }
            skipValue();
          } while (take(','));
          expect(close);
        }
      } else if (!takeWord("true") && !takeWord("false") && !takeWord("null")) {
        number();
      }
    }
  }
}
