package org.chartview;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertSame;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.awt.Graphics2D;
import java.awt.geom.Rectangle2D;
import java.awt.image.BufferedImage;
import java.awt.image.DataBufferInt;
import java.io.IOException;
import java.lang.reflect.Proxy;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.HashMap;
import java.util.HashSet;
import java.util.List;
import java.util.Map;
import java.util.Set;
import java.util.function.Consumer;
import org.junit.jupiter.api.Test;

/**
 * Frames drawn through a DrawTarget: the example's Graphics2D target onto a BufferedImage
 * against the view's own render, and what a target that fails or calls the view gets.
 */
class ChartViewDrawTest {
  static final int WIDTH = 540, HEIGHT = 960;

  static String sample(String name) throws IOException {
    return Files.readString(
        Path.of(System.getProperty("chartview.sourceDir"), "examples", "data", name + ".json"),
        StandardCharsets.UTF_8);
  }

  // The example's target, a class of the default package, which no named package can import.
  static DrawTarget graphics2DTarget(Graphics2D g) throws ReflectiveOperationException {
    return (DrawTarget) Class.forName("Graphics2DTarget")
        .getConstructor(Graphics2D.class)
        .newInstance(g);
  }

  // A target that hands every call on and keeps where each text lies, with room around it for
  // either font: the view's own render sets its texts in its own font.
  static final class TextBoxes {
    final List<Rectangle2D> boxes = new ArrayList<>();

    DrawTarget around(DrawTarget inner, TextMeasurer measurer) {
      return (DrawTarget) Proxy.newProxyInstance(DrawTarget.class.getClassLoader(),
          new Class<?>[] {DrawTarget.class}, (proxy, method, args) -> {
            if (method.getName().equals("drawText")) {
              double x = (double) args[1], y = (double) args[2];
              double size = (double) args[5];
              double[] m = measurer.measure((String) args[0], size, (boolean) args[6]);
              double left = x - (double) args[3] * m[0], top = y - (double) args[4] * (m[1] + m[2]);
              boxes.add(new Rectangle2D.Double(
                  left - size, top - size, m[0] + 2 * size, m[1] + m[2] + 2 * size));
            }
            return method.invoke(inner, args);
          });
    }

    boolean holds(int x, int y) {
      for (Rectangle2D b : boxes) {
        if (b.intersects(x, y, 1, 1))
          return true;
      }
      return false;
    }
  }

  // How close a drawn frame is to the rendered one, outside the texts, in premultiplied levels.
  static final class Closeness {
    int compared, within, drawn, drawnWithin;

    double share() { return within / (double) compared; }
    double drawnShare() { return drawnWithin / (double) drawn; }

    @Override
    public String toString() {
      return String.format("%d of %d pixels within %d levels (%.4f); of the %d drawn on the"
              + " background, %d (%.4f)",
          within, compared, LEVELS, share(), drawn, drawnWithin, drawnShare());
    }
  }

  static final int LEVELS = 4;

  static int premultiplied(int argb) {
    int a = argb >>> 24;
    int r = Math.round((argb >> 16 & 0xFF) * a / 255f),
        g = Math.round((argb >> 8 & 0xFF) * a / 255f);
    int b = Math.round((argb & 0xFF) * a / 255f);
    return a << 24 | r << 16 | g << 8 | b;
  }

  static int largestDifference(int p, int q) {
    int most = 0;
    for (int shift = 0; shift < 32; shift += 8) {
      most = Math.max(most, Math.abs((p >>> shift & 0xFF) - (q >>> shift & 0xFF)));
    }
    return most;
  }

  // The frame of `view` drawn through the example's target against its render(int[]).
  static Closeness drawnAgainstRendered(ChartView view, int width, int height) throws Exception {
    int[] rendered = new int[width * height];
    view.render(rendered, width, height);
    BufferedImage image = new BufferedImage(width, height, BufferedImage.TYPE_INT_ARGB_PRE);
    Graphics2D g = image.createGraphics();
    DrawTarget target = graphics2DTarget(g);
    TextBoxes texts = new TextBoxes();
    TextMeasurer measurer =
        (TextMeasurer) Class.forName("Graphics2DTarget").getField("MEASURER").get(null);
    view.draw(width, height, texts.around(target, measurer));
    g.dispose();
    int[] drawn = ((DataBufferInt) image.getRaster().getDataBuffer()).getData();

    // The background: the colour most pixels of the render have.
    Map<Integer, Integer> counts = new HashMap<>();
    for (int p : rendered) counts.merge(p, 1, Integer::sum);
    int background = counts.entrySet().stream().max(Map.Entry.comparingByValue()).get().getKey();

    Closeness c = new Closeness();
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        if (texts.holds(x, y))
          continue;
        int r = rendered[y * width + x];
        boolean close = largestDifference(premultiplied(r), drawn[y * width + x]) <= LEVELS;
        ++c.compared;
        c.within += close ? 1 : 0;
        if (r != background) {
          ++c.drawn;
          c.drawnWithin += close ? 1 : 0;
        }
      }
    }
    return c;
  }

  static ChartView sampleShown(String name) throws IOException {
    ChartView view = new ChartView(WIDTH, HEIGHT, false, 160, 1710000000);
    view.setTimeZone("UTC");
    view.start();
    view.sendEvent("barChartSetData", "{\"otherKey\":" + sample(name) + "}");
    view.advance(400);
    return view;
  }

  // A finger on Saturday's bar (on the percent chart, on its place), so the pointer line is
  // drawn too.
  static final double FINGER_X = 405, FINGER_Y = 700;

  // Each sample's frame, pixel for pixel and fitted into a buffer of another shape, and the
  // start-up screen's loading indicator, an image. Java2D's edges are not Cairo's, so a few
  // pixels along fractional edges differ by more; a colour off by a few levels, a rectangle
  // off by a pixel, a missing pointer line or image leaves several percent of the drawn
  // pixels out.
  @Test
  void theExamplesTargetOntoABufferedImageIsTheRenderOutsideTheTexts() throws Exception {
    String[] samples = {"usual-week", "percent-zones", "sleep-night", null};
    int[][] sizes = {{WIDTH, HEIGHT}, {700, 900}};
    for (String name : samples) {
      for (int[] size : sizes) {
        ChartView view;
        if (name == null) {
          view = new ChartView(WIDTH, HEIGHT, false, 160, 0);
          view.start();
          view.advance(100);
        } else {
          view = sampleShown(name);
          view.touch(ChartView.TOUCH_BEGAN, FINGER_X, FINGER_Y);
        }
        try {
          Closeness c = drawnAgainstRendered(view, size[0], size[1]);
          String what = (name == null ? "the loading screen" : name) + " at " + size[0] + " x "
              + size[1] + ": " + c;
          assertTrue(c.drawn > 1000, what);
          assertTrue(c.share() >= 0.995 && c.drawnShare() >= 0.995, what);
        } finally {
          view.close();
        }
      }
    }
  }

  // Records the calls a target gets, by name, and does what a case's `onCall` does with each
  // (a class of its own, not a proxy, so that a checked exception leaves it as it is).
  static final class Calls {
    final List<String> names = new ArrayList<>();
    final List<Object[]> args = new ArrayList<>();

    DrawTarget target(Consumer<String> onCall) {
      return new DrawTarget() {
        void called(String name, Object... a) {
          names.add(name);
          args.add(a);
          onCall.accept(name);
        }
        @Override
        public void save() {
          called("save");
        }
        @Override
        public void restore() {
          called("restore");
        }
        @Override
        public void clipRect(double x, double y, double w, double h) {
          called("clipRect", x, y, w, h);
        }
        @Override
        public void fillRect(double x, double y, double w, double h, int argb) {
          called("fillRect", x, y, w, h, argb);
        }
        @Override
        public void fillRectGradient(double x, double y, double w, double h, int top, int bottom) {
          called("fillRectGradient", x, y, w, h, top, bottom);
        }
        @Override
        public void strokeLine(double x1, double y1, double x2, double y2, double w, int argb) {
          called("strokeLine", x1, y1, x2, y2, w, argb);
        }
        @Override
        public void strokePolyline(double[] xy, int points, double w, int argb) {
          called("strokePolyline", xy, points, w, argb);
        }
        @Override
        public void drawText(String text, double x, double y, double anchorX, double anchorY,
            double size, boolean bold, int argb) {
          called("drawText", text, x, y, anchorX, anchorY, size, bold, argb);
        }
        @Override
        public void drawImage(int[] argb, int iw, int ih, double x, double y, double w, double h) {
          called("drawImage", argb, iw, ih, x, y, w, h);
        }
        @Override
        public void beginLayer(int layer, long revision) {
          called("beginLayer", layer, revision);
        }
        @Override
        public void endLayer(int layer) {
          called("endLayer", layer);
        }
      };
    }
  }

  @SuppressWarnings("serial") // never serialised
  static final class TargetFailure extends IOException {
    TargetFailure() { super("the host's canvas is gone"); }
  }

  @Test
  void aTargetsExceptionEndsTheFrameForItAndDrawThrowsIt() throws Exception {
    try (ChartView view = sampleShown("usual-week")) {
      TargetFailure failure = new TargetFailure();
      Calls calls = new Calls();
      DrawTarget failing = calls.target(name -> {
        if (name.equals("fillRect")) {
          // A checked exception, as a Kotlin target may throw: draw throws it as it is.
          throw ChartViewDrawTest.<RuntimeException>sneaky(failure);
        }
      });
      Throwable thrown = assertThrows(Throwable.class, () -> view.draw(WIDTH, HEIGHT, failing));
      assertSame(failure, thrown);
      assertEquals("fillRect", calls.names.get(calls.names.size() - 1),
          "the target was called after it threw: " + calls.names);
      // The view draws on, for the next target.
      Calls next = new Calls();
      view.draw(WIDTH, HEIGHT, next.target(name -> {}));
      assertTrue(next.names.contains("drawText") && next.names.contains("strokeLine"),
          next.names.toString());
      assertFalse(view.needsRender());
    }
  }

  @Test
  void aTargetCannotCallTheViewItDraws() throws Exception {
    try (ChartView view = sampleShown("usual-week")) {
      double deadline = view.nextDeadline();
      List<Runnable> intoTheView = List.of(()
                                               -> view.advance(1),
          ()
              -> view.touch(ChartView.TOUCH_BEGAN, 1, 1),
          ()
              -> view.render(new int[4], 2, 2),
          () -> view.draw(2, 2, new Calls().target(name -> {})), view::close);
      for (Runnable call : intoTheView) {
        assertThrows(
            IllegalStateException.class, () -> view.draw(WIDTH, HEIGHT, new Calls().target(name -> {
              if (name.equals("fillRect"))
                call.run();
            })));
      }
      assertEquals(deadline, view.nextDeadline());
      view.render(new int[4], 2, 2); // still open
    }
  }

  @Test
  void drawRefusesATargetOrSizeItCannotDraw() throws Exception {
    DrawTarget target = new Calls().target(name -> {});
    Object[][] cases = {{null, 10, 10}, {target, 0, 10}, {target, 10, -1}, {target, 32768, 10},
        {target, 10, 32768}};
    ChartView view = sampleShown("usual-week");
    for (Object[] c : cases) {
      assertThrows(IllegalArgumentException.class,
          () -> view.draw((int) c[1], (int) c[2], (DrawTarget) c[0]), Arrays.toString(c));
    }
    view.close();
    assertThrows(IllegalStateException.class, () -> view.draw(10, 10, target));
  }

  // Layer 0, the chart, keeps its revision while only the pointer line moves over it; layer 1
  // follows the finger. The revisions cross as the bits they are.
  @Test
  void layersComeInOrderWithTheirRevisions() throws Exception {
    try (ChartView view = sampleShown("usual-week")) {
      view.touch(ChartView.TOUCH_BEGAN, FINGER_X, FINGER_Y);
      long[] first = layerRevisions(view);
      view.touch(ChartView.TOUCH_MOVED, 100, FINGER_Y);
      long[] second = layerRevisions(view);
      assertEquals(first[0], second[0]);
      assertTrue(first[1] != second[1], first[1] + " and " + second[1]);
    }
  }

  static long[] layerRevisions(ChartView view) {
    Calls calls = new Calls();
    view.draw(WIDTH, HEIGHT, calls.target(name -> {}));
    List<String> layers = new ArrayList<>();
    long[] revisions = new long[2];
    for (int i = 0; i < calls.names.size(); ++i) {
      String name = calls.names.get(i);
      if (name.endsWith("Layer")) {
        int layer = (int) calls.args.get(i)[0];
        layers.add(name + " " + layer);
        if (name.equals("beginLayer"))
          revisions[layer] = (long) calls.args.get(i)[1];
      }
    }
    assertEquals(List.of("beginLayer 0", "endLayer 0", "beginLayer 1", "endLayer 1"), layers);
    return revisions;
  }

  static ChartView measuredBy(TextMeasurer measurer, Recorder recorder) throws IOException {
    ChartView view = new ChartView(WIDTH, HEIGHT, false, 160, 1710000000);
    recorder.listenTo(view);
    view.setTextMeasurer(measurer);
    view.start();
    view.sendEvent("barChartSetData", "{\"otherKey\":" + sample("usual-week") + "}");
    return view;
  }

  @Test
  void everyTextDrawnWasMeasuredByTheHostsMeasurer() throws Exception {
    TextMeasurer fonts =
        (TextMeasurer) Class.forName("Graphics2DTarget").getField("MEASURER").get(null);
    Set<String> measured = new HashSet<>();
    Recorder recorder = new Recorder();
    try (ChartView view = measuredBy((text, size, bold) -> {
      assertTrue(size > 0, text + " at " + size);
      measured.add(text);
      return fonts.measure(text, size, bold);
    }, recorder)) {
      view.advance(400);
      Calls calls = new Calls();
      view.draw(WIDTH, HEIGHT, calls.target(name -> {}));
      Set<String> drawn = new HashSet<>();
      for (int i = 0; i < calls.names.size(); ++i) {
        if (calls.names.get(i).equals("drawText"))
          drawn.add((String) calls.args.get(i)[0]);
      }
      assertTrue(drawn.contains("Thu"), drawn.toString());
      drawn.removeAll(measured);
      assertEquals(Set.of(), drawn, "drawn, never measured");
      assertFalse(recorder.logged("text measurer"), recorder.log.toString());
      // Before start only, as the fonts.
      assertThrows(IllegalStateException.class, () -> view.setTextMeasurer(null));
    }
  }

  // A measurer that fails for one text has that text measured by the view's own rule, with a
  // line in the log; the chart is built all the same. What it throws, the call throws.
  @Test
  void aTextTheMeasurerFailsIsMeasuredBuiltIn() throws Exception {
    RuntimeException thrown = new IllegalStateException("no font for Thu");
    Object[][] cases = {
        {"throws", null, "text measurer failed, measured built in:"},
        {"gives null", null, "text measurer failed, measured built in:"},
        {"gives two numbers", new double[] {10, 8}, "text measurer failed, measured built in:"},
        {"gives NaN", new double[] {Double.NaN, 8, 2}, "text measurer gave no usable size"},
        {"gives a negative ascent", new double[] {10, -8, 2}, "text measurer gave no usable size"},
    };
    for (Object[] c : cases) {
      Recorder recorder = new Recorder();
      try (ChartView view = measuredBy((text, size, bold) -> {
        if (!text.equals("Thu"))
          return new double[] {text.length() * size / 2, size, size / 4};
        if (c[0].equals("throws"))
          throw thrown;
        return (double[]) c[1];
      }, recorder)) {
        if (c[0].equals("throws")) {
          assertSame(thrown, assertThrows(RuntimeException.class, () -> view.advance(400)));
        } else {
          view.advance(400);
        }
        assertTrue(recorder.logged((String) c[2]), c[0] + ": " + recorder.log);
        assertEquals(7, view.accessibleCount(), (String) c[0]);
      }
    }
  }

  @SuppressWarnings("unchecked")
  static <T extends Throwable> T sneaky(Throwable t) throws T {
    throw(T) t;
  }
}
