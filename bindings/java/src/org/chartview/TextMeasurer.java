package org.chartview;

/**
 * Measures the view's texts with the host's own fonts, so that the host's font lays the chart
 * out: set by {@link ChartView#setTextMeasurer} before {@link ChartView#start}.
 */
public interface TextMeasurer {
  /**
   * The width, ascent and descent of {@code text} at {@code size}, bold or not, in content units
   * (the units of size), as {width, ascent, descent}. A result that is null, shorter than three,
   * or holds a number that is negative or not finite has that text measured by the view's
   * built-in rule instead, with one log line; so does an exception, which the call that caused
   * the measuring then throws.
   */
  double[] measure(String text, double size, boolean bold);
}
