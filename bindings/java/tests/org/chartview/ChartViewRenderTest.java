package org.chartview;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;

/** The binding's pixels against the C interface's for the same session. */
class ChartViewRenderTest {
  // 301 x 301 for content of 300 x 200: the content is scaled by 301/300, so its top and bottom
  // edges fall inside pixel rows 50 and 250, whose pixels are left translucent: where
  // premultiplied and straight colours differ.
  static final int WIDTH = 301, HEIGHT = 301;
  static final int TOP_EDGE_ROW = 50, BOTTOM_EDGE_ROW = 250;

  @Test
  void pixelsAreTheCInterfacesStraightAlphaArgbForTheSameSession(@TempDir Path dir)
      throws Exception {
    Path fields = dir.resolve("fields.json");
    Path raw = dir.resolve("frame.rgba");
    Files.writeString(fields, ChartViewSessionTest.CHART, StandardCharsets.UTF_8);
    Process reference = new ProcessBuilder(System.getProperty("chartview.renderReference"), "300",
        "200", fields.toString(), String.valueOf(ChartViewSessionTest.SECOND_X),
        String.valueOf(ChartViewSessionTest.ON_BARS_Y), String.valueOf(WIDTH),
        String.valueOf(HEIGHT), raw.toString())
                            .inheritIO()
                            .start();
    assertEquals(0, reference.waitFor());
    byte[] rgba = Files.readAllBytes(raw);
    assertEquals(WIDTH * HEIGHT * 4, rgba.length);

    int[] argb = new int[WIDTH * HEIGHT];
    try (ChartView view = ChartViewSessionTest.chartShown(new Recorder())) {
      view.touch(
          ChartView.TOUCH_BEGAN, ChartViewSessionTest.SECOND_X, ChartViewSessionTest.ON_BARS_Y);
      view.render(argb, WIDTH, HEIGHT);
    }

    List<String> wrong = new ArrayList<>();
    int translucent = 0, transparent = 0;
    for (int i = 0; i < argb.length; ++i) {
      int r = rgba[4 * i] & 0xFF, g = rgba[4 * i + 1] & 0xFF, b = rgba[4 * i + 2] & 0xFF;
      int a = rgba[4 * i + 3] & 0xFF;
      int pixel = argb[i];
      boolean same = a == pixel >>> 24;
      if (a == 0) {
        ++transparent;
        same &= pixel == 0;
      } else {
        // Straight colour: premultiplied again by its alpha, each component gives back the
        // C interface's byte.
        translucent += a < 255 ? 1 : 0;
        same &= premultiplied(pixel >> 16 & 0xFF, a) == r
            && premultiplied(pixel >> 8 & 0xFF, a) == g && premultiplied(pixel & 0xFF, a) == b;
      }
      if (!same && wrong.size() < 5) {
        wrong.add(String.format("(%d, %d): got %08x for premultiplied rgba %d %d %d %d", i % WIDTH,
            i / WIDTH, pixel, r, g, b, a));
      }
    }
    assertEquals(List.of(), wrong);
    // Above and below the content, 50 rows each, nothing is drawn.
    assertEquals(2 * 50 * WIDTH, transparent);
    assertTrue(translucent >= 2 * WIDTH, "the edges left " + translucent + " translucent pixels");
    // The edge rows are the chart's white background, partly covered: straight white, not the
    // grey that premultiplied white read as straight colour would be (the red pointer line
    // crosses the top one).
    for (int row : new int[] {TOP_EDGE_ROW, BOTTOM_EDGE_ROW}) {
      int white = 0;
      for (int x = 0; x < WIDTH; ++x) {
        int pixel = argb[row * WIDTH + x];
        int alpha = pixel >>> 24;
        assertTrue(alpha > 0 && alpha < 255, String.format("(%d, %d) is %08x", x, row, pixel));
        white += (pixel & 0xFFFFFF) == 0xFFFFFF ? 1 : 0;
      }
      assertTrue(white > WIDTH - 20, "row " + row + " has " + white + " white pixels");
    }
  }

  static int premultiplied(int component, int alpha) {
    return (int) Math.round(component * alpha / 255.0);
  }
}
