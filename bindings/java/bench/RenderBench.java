import java.awt.Graphics2D;
import java.awt.image.BufferedImage;
import java.nio.ByteBuffer;
import java.util.Arrays;
import org.chartview.ChartView;
import org.chartview.DrawTarget;

/**
 * What a frame costs a Java host, drawn into an int[] (through the binding's staging buffer and
 * unpremultiplied), in place into a direct ByteBuffer, as calls on a DrawTarget that draws
 * nothing (what the calls cost to cross) and on the example's Graphics2D target over a
 * BufferedImage, on a phone-sized frame with a chart of 12 bars and the pointer line shown: the
 * median over batches after a warm-up.
 *
 *   java -Djava.library.path=LIB_DIR -cp chartview.jar:RenderBench.jar RenderBench [WIDTH HEIGHT]
 */
final class RenderBench {
  private static final int BATCHES = 15, FRAMES = 40;

  public static void main(String[] args) {
    int width = args.length > 1 ? Integer.parseInt(args[0]) : 1080;
    int height = args.length > 1 ? Integer.parseInt(args[1]) : 1920;
    StringBuilder fields = new StringBuilder("{\"otherKey\":{\"chartType\":\"usual\",\"bars\":[");
    for (int i = 0; i < 12; ++i) {
      fields.append(i == 0 ? "" : ",").append("{\"xLabel\":").append(i + 1);
      fields.append(",\"y\":").append(1 + i * 7 % 13).append('}');
    }
    fields.append("]}}");

    try (ChartView view = new ChartView(width / 2.625, height / 2.625, false, 420, 0)) {
      view.start();
      view.sendEvent("barChartSetData", fields.toString());
      view.advance(250);
      view.touch(ChartView.TOUCH_BEGAN, width / 2.625 / 2, height / 2.625 / 2);
      int[] argb = new int[width * height];
      ByteBuffer pixels = ByteBuffer.allocateDirect(width * height * 4);
      System.out.printf("%d x %d pixels, %d batches of %d frames, median ms a frame%n", width,
          height, BATCHES, FRAMES);
      report("render(int[])", () -> view.render(argb, width, height));
      report("render(ByteBuffer)",
          () -> view.render(pixels, width, height, width * 4, ChartView.PIXEL_RGBA8888));
      DrawTarget nothing = new NoDrawing();
      report("draw(no drawing)", () -> view.draw(width, height, nothing));
      BufferedImage image = new BufferedImage(width, height, BufferedImage.TYPE_INT_ARGB_PRE);
      report("draw(Graphics2D)", () -> {
        Graphics2D g = image.createGraphics();
        view.draw(width, height, new Graphics2DTarget(g));
        g.dispose();
      });
    }
  }

  private static void report(String name, Runnable frame) {
    for (int i = 0; i < FRAMES; ++i) {
      frame.run(); // warm-up
    }
    double[] perFrame = new double[BATCHES];
    for (int b = 0; b < BATCHES; ++b) {
      long start = System.nanoTime();
      for (int i = 0; i < FRAMES; ++i) {
        frame.run();
      }
      perFrame[b] = (System.nanoTime() - start) / 1e6 / FRAMES;
    }
    Arrays.sort(perFrame);
    System.out.printf("%-20s %7.3f  (min %.3f, max %.3f)%n", name, perFrame[BATCHES / 2],
        perFrame[0], perFrame[BATCHES - 1]);
  }

  // Takes every call and draws nothing.
  private static final class NoDrawing implements DrawTarget {
    @Override
    public void save() {}
    @Override
    public void restore() {}
    @Override
    public void clipRect(double x, double y, double w, double h) {}
    @Override
    public void fillRect(double x, double y, double w, double h, int argb) {}
    @Override
    public void fillRectGradient(double x, double y, double w, double h, int top, int bottom) {}
    @Override
    public void strokeLine(double x1, double y1, double x2, double y2, double w, int argb) {}
    @Override
    public void strokePolyline(double[] xy, int points, double w, int argb) {}
    @Override
    public void drawText(String text, double x, double y, double anchorX, double anchorY,
        double size, boolean bold, int argb) {}
    @Override
    public void drawImage(int[] argb, int iw, int ih, double x, double y, double w, double h) {}
    @Override
    public void beginLayer(int layer, long revision) {}
    @Override
    public void endLayer(int layer) {}
  }
}
