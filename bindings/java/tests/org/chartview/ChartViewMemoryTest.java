package org.chartview;

import static org.junit.jupiter.api.Assertions.assertTrue;

import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import org.junit.jupiter.api.Test;

/**
 * Views made and let go of by the ten thousand leave the process's resident memory where it
 * was. Run in a JVM of its own with a fixed, pre-touched heap, so that what grows is native
 * memory: a view that kept even a few kilobytes would show as tens of megabytes here.
 */
class ChartViewMemoryTest {
  static final int VIEWS = 10_000;
  static final long MIB = 1024 * 1024;

  static final int[] FRAME = new int[300 * 200];

  // A view's whole life as a host lives it: listeners (one of which holds the view, to answer
  // its start-up with the chart), a touch, a frame.
  static ChartView livedView() {
    List<String> seen = new ArrayList<>();
    ChartView view = new ChartView(300, 200, false, 160, 0);
    view.setHostEventListener(event -> {
      seen.add(event);
      if (event.equals(Recorder.CHART_INITIALIZED)) {
        view.sendEvent("barChartSetData", ChartViewSessionTest.CHART);
      }
    });
    view.setLogListener(seen::add);
    view.start();
    view.advance(250);
    view.touch(
        ChartView.TOUCH_BEGAN, ChartViewSessionTest.SECOND_X, ChartViewSessionTest.ON_BARS_Y);
    view.render(FRAME, 300, 200);
    view.touch(
        ChartView.TOUCH_ENDED, ChartViewSessionTest.SECOND_X, ChartViewSessionTest.ON_BARS_Y);
    return view;
  }

  static long residentBytes() throws IOException {
    for (String line : Files.readAllLines(Path.of("/proc/self/status"))) {
      if (line.startsWith("VmRSS:")) {
        return Long.parseLong(line.replaceAll("[^0-9]", "")) * 1024;
      }
    }
    throw new IOException("no VmRSS in /proc/self/status");
  }

  static void report(String what, long before, long after, int views) {
    System.out.printf("%s: resident %.1f MiB before, %.1f MiB after %d views: %+.1f MiB, %+.0f"
            + " bytes a view%n",
        what, before / (double) MIB, after / (double) MIB, views, (after - before) / (double) MIB,
        (after - before) / (double) views);
  }

  // The first views load code, fill the JIT's caches and the C library's heap.
  // A leak shows here already, and stops it early.
  static void warmUp() throws IOException {
    long start = residentBytes();
    for (int i = 0; i < 2000 && residentBytes() - start < 256 * MIB; i += 100) {
      for (int j = 0; j < 100; ++j) livedView().close();
    }
  }

  @Test
  void tenThousandViewsCreatedAndClosedLeaveMemoryFlat() throws IOException {
    warmUp();
    // A view holds over a megabyte: one in a hundred kept would be a hundred megabytes. A
    // leak stops the run early, before it takes the machine's memory.
    final long bound = 32 * MIB;
    long before = residentBytes();
    long after = before;
    int made = 0;
    while (made < VIEWS && after - before < bound) {
      for (int i = 0; i < 100; ++i, ++made) livedView().close();
      after = residentBytes();
    }
    report("closed", before, after, made);
    assertTrue(after - before < bound, "resident memory grew by " + (after - before) + " bytes");
  }

  @Test
  void viewsNeverClosedAreFreedOnceUnreachable() throws Exception {
    // Native memory does not prompt a collection: the test collects after every 50 views, about
    // 70 MiB of them, and stops as soon as growth shows that they are not being freed.
    final int dropped = 2000, round = 50;
    final long bound = 256 * MIB;
    warmUp();
    long before = residentBytes();
    long after = before;
    int made = 0;
    while (made < dropped && after - before < bound) {
      for (int i = 0; i < round; ++i, ++made) livedView();
      System.gc();
      // The Cleaner's thread frees what the collection found; on a busy machine it may take a
      // while to get there.
      after = residentBytes();
      for (int wait = 0; wait < 50 && after - before >= bound / 2; ++wait) {
        Thread.sleep(20);
        after = residentBytes();
      }
    }
    report("dropped", before, after, made);
    assertTrue(after - before < bound, "resident memory grew by " + (after - before) + " bytes");
  }
}
