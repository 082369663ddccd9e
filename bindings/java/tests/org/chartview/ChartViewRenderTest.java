package org.chartview;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.nio.ByteBuffer;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;

/** The binding's pixels against the C interface's for the same session, and its refusals. */
class ChartViewRenderTest {
  // 301 x 301 for content of 300 x 200: the content is scaled by 301/300, so its top and bottom
  // edges fall inside pixel rows 50 and 250, whose pixels are left translucent: where
  // premultiplied and straight colours differ.
  static final int WIDTH = 301, HEIGHT = 301;
  static final int TOP_EDGE_ROW = 50, BOTTOM_EDGE_ROW = 250;

  // The session's frame of WIDTH x HEIGHT as the C interface draws it, in `format`.
  static byte[] referencePixels(Path dir, int format) throws Exception {
    Path fields = dir.resolve("fields.json");
    Path raw = dir.resolve("frame-" + format + ".raw");
    Files.writeString(fields, ChartViewSessionTest.CHART, StandardCharsets.UTF_8);
    Process reference = new ProcessBuilder(System.getProperty("chartview.renderReference"), "300",
        "200", fields.toString(), String.valueOf(ChartViewSessionTest.SECOND_X),
        String.valueOf(ChartViewSessionTest.ON_BARS_Y), String.valueOf(WIDTH),
        String.valueOf(HEIGHT), raw.toString(), String.valueOf(format))
                            .inheritIO()
                            .start();
    assertEquals(0, reference.waitFor());
    byte[] pixels = Files.readAllBytes(raw);
    assertEquals(WIDTH * HEIGHT * 4, pixels.length);
    return pixels;
  }

  // The same session through the binding, up to its render.
  static ChartView sessionTouched() {
    ChartView view = ChartViewSessionTest.chartShown(new Recorder());
    view.touch(
        ChartView.TOUCH_BEGAN, ChartViewSessionTest.SECOND_X, ChartViewSessionTest.ON_BARS_Y);
    return view;
  }

  @Test
  void pixelsAreTheCInterfacesStraightAlphaArgbForTheSameSession(@TempDir Path dir)
      throws Exception {
    byte[] rgba = referencePixels(dir, ChartView.PIXEL_RGBA8888);
    int[] argb = new int[WIDTH * HEIGHT];
    try (ChartView view = sessionTouched()) {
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

  @Test
  void aDirectBufferGetsTheCInterfacesBytesInEitherOrder(@TempDir Path dir) throws Exception {
    // Rows padded past their pixels, a buffer that held something else, a position that is
    // not 0: the rows' pixels are the C interface's all the same, and the position stays.
    final int stride = WIDTH * 4 + 12;
    for (int format : new int[] {ChartView.PIXEL_RGBA8888, ChartView.PIXEL_BGRA8888}) {
      byte[] expected = referencePixels(dir, format);
      ByteBuffer pixels = ByteBuffer.allocateDirect(stride * HEIGHT);
      for (int i = 0; i < pixels.capacity(); ++i) pixels.put(i, (byte) 0x5A);
      pixels.position(7);
      try (ChartView view = sessionTouched()) {
        view.render(pixels, WIDTH, HEIGHT, stride, format);
      }
      assertEquals(7, pixels.position());
      byte[] row = new byte[WIDTH * 4];
      for (int y = 0; y < HEIGHT; ++y) {
        pixels.duplicate().position(y * stride).get(row);
        assertArrayEquals(Arrays.copyOfRange(expected, y * row.length, (y + 1) * row.length), row,
            "format " + format + ", row " + y);
      }
    }
    // The two orders are not the same bytes: the red pointer line is in both.
    assertFalse(Arrays.equals(referencePixels(dir, ChartView.PIXEL_RGBA8888),
        referencePixels(dir, ChartView.PIXEL_BGRA8888)));
  }

  @Test
  void aBufferOrSizeTheViewCannotDrawIntoIsRefusedUnwritten() {
    final int w = 8, h = 4, stride = w * 4, size = stride * h;
    ByteBuffer direct = ByteBuffer.allocateDirect(size + 1);
    ByteBuffer misaligned = direct.duplicate().position(1).slice();
    Object[][] cases = {
        {"null", null, w, h, stride, ChartView.PIXEL_RGBA8888},
        {"heap buffer", ByteBuffer.allocate(size), w, h, stride, ChartView.PIXEL_RGBA8888},
        {"read-only", direct.asReadOnlyBuffer(), w, h, stride, ChartView.PIXEL_RGBA8888},
        {"a byte short", ByteBuffer.allocateDirect(size - 1), w, h, stride,
            ChartView.PIXEL_RGBA8888},
        {"misaligned", misaligned, w, h, stride, ChartView.PIXEL_RGBA8888},
        {"stride below the row", direct, w, h, stride - 4, ChartView.PIXEL_RGBA8888},
        {"stride not of whole pixels", direct, w - 1, h, stride - 2, ChartView.PIXEL_RGBA8888},
        {"no width", direct, 0, h, stride, ChartView.PIXEL_RGBA8888},
        {"negative height", direct, w, -h, stride, ChartView.PIXEL_RGBA8888},
        {"unknown format", direct, w, h, stride, 2},
        {"negative format", direct, w, h, stride, -1},
    };
    try (ChartView view = sessionTouched()) {
      for (Object[] c : cases) {
        ByteBuffer pixels = (ByteBuffer) c[1];
        assertThrows(IllegalArgumentException.class,
            ()
                -> view.render(pixels, (int) c[2], (int) c[3], (int) c[4], (int) c[5]),
            (String) c[0]);
      }
      for (int i = 0; i < direct.capacity(); ++i) {
        assertEquals(0, direct.get(i), "byte " + i + " written");
      }
      view.render(direct, w, h, stride, ChartView.PIXEL_BGRA8888);
    }
  }

  static int premultiplied(int component, int alpha) {
    return (int) Math.round(component * alpha / 255.0);
  }
}
