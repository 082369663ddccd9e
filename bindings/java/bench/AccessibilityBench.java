import java.util.Arrays;
import java.util.SplittableRandom;
import org.chartview.AccessibleNode;
import org.chartview.ChartView;

/**
 * What a screen reader's bridge costs a Java host on a chart of a million bars: the node under a
 * finger (accessibleAt), one node as its value class (accessibleNode: the C call, the text across
 * JNI and its reading) and a host's selection, each the median over batches after a warm-up.
 *
 *   java -Djava.library.path=LIB_DIR -cp chartview.jar:AccessibilityBench.jar AccessibilityBench
 *       [BARS]
 */
final class AccessibilityBench {
  private static final double WIDTH = 1080, HEIGHT = 1920;
  private static final int BATCHES = 15, CALLS = 20_000;

  interface Call {
    long run(int i);
  }

  public static void main(String[] args) {
    int bars = args.length > 0 ? Integer.parseInt(args[0]) : 1_000_000;
    StringBuilder fields = new StringBuilder("{\"otherKey\":{\"chartType\":\"usual\",\"bars\":[");
    for (int i = 0; i < bars; ++i) {
      fields.append(i == 0 ? "" : ",").append("{\"xLabel\":").append(i + 1);
      fields.append(",\"y\":").append(1 + i % 100).append('}');
    }
    fields.append("]}}");

    try (ChartView view = new ChartView(WIDTH, HEIGHT, false, 420, 0)) {
      view.start();
      view.sendEvent("barChartSetData", fields.toString());
      view.advance(250);
      if (view.accessibleCount() != bars) {
        throw new IllegalStateException("the chart holds " + view.accessibleCount() + " bars");
      }
      SplittableRandom random = new SplittableRandom(11);
      double[] xs = random.doubles(4096, 0, WIDTH).toArray();
      double[] ys = random.doubles(4096, 0, HEIGHT).toArray();
      int[] indices = random.ints(4096, 0, bars).toArray();

      System.out.printf(
          "%d bars, %d batches of %d calls, median ns a call%n", bars, BATCHES, CALLS);
      report("accessibleAt", i -> view.accessibleAt(xs[i & 4095], ys[i & 4095]));
      report("accessibleNode", i -> {
        AccessibleNode node = view.accessibleNode(indices[i & 4095]);
        return node.label().length();
      });
      report("accessibleCount", i -> view.accessibleCount());
      report("selectBar", i -> {
        view.selectBar(indices[i & 4095]);
        return 0;
      });
    }
  }

  private static void report(String name, Call call) {
    long sink = 0;
    for (int i = 0; i < 5 * CALLS; ++i) {
      sink += call.run(i); // warm-up: the JIT compiles the path
    }
    double[] perCall = new double[BATCHES];
    for (int b = 0; b < BATCHES; ++b) {
      long start = System.nanoTime();
      for (int i = 0; i < CALLS; ++i) {
        sink += call.run(i);
      }
      perCall[b] = (System.nanoTime() - start) / (double) CALLS;
    }
    Arrays.sort(perCall);
    System.out.printf("%-16s %8.0f  (min %.0f, max %.0f)%s%n", name, perCall[BATCHES / 2],
        perCall[0], perCall[BATCHES - 1], sink == 42 ? " " : "");
  }
}
