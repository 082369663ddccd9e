package org.chartview;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertDoesNotThrow;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertSame;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.io.IOException;
import java.util.ArrayList;
import java.util.List;
import java.util.Map;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.function.Executable;

/** A host's session through the binding: events, touches, listeners, calls, failures. */
class ChartViewSessionTest {
  // Bars whose JSON text is not as a serialiser would write it again: the host gets it back
  // as sent, byte for byte, an emoji (a surrogate pair in Java), its escaped form, an escaped
  // NUL and the spacing included.
  static final String FIRST_BAR = "{\"xLabel\":\"a\uD83D\uDE00\",\"y\":3}";
  static final String SECOND_BAR =
      "{\"xLabel\":\"two\", \"y\":8 ,\"note\":\"\\ud83d\\ude00 \\u0000 caf\u00e9 \u65e5\u672c\"}";
  static final String THIRD_BAR = "{\"xLabel\":3,\"y\":5,\"color1\":[0,100,255]}";
  static final String CHART = "{\"otherKey\":{\"chartType\":\"usual\",\"bars\":[" + FIRST_BAR + ","
      + SECOND_BAR + "," + THIRD_BAR + "]}}";
  // On content of 300 x 200 the bars span x 50 to 114.7, 116.7 to 181.3 and 183.3 to 248; the
  // second rises from y 150 to 39.
  static final double FIRST_X = 82, SECOND_X = 150, THIRD_X = 215, ON_BARS_Y = 120;

  static String selected(String bar) { return "{\"data\":" + bar + "}"; }

  static ChartView chartShown(Recorder recorder) {
    ChartView view = Recorder.startedView(recorder, 300, 200);
    view.sendEvent("barChartSetData", CHART);
    view.advance(250);
    return view;
  }

  @Test
  void startUpAnnouncesTheViewToTheHost() {
    Recorder recorder = new Recorder();
    Recorder.startedView(recorder, 300, 200).close();
    assertEquals(List.of(Recorder.CHART_INITIALIZED), recorder.hostEvents);
    assertTrue(recorder.logged("sent chart-initialized event"), recorder.log.toString());
  }

  @Test
  void aDragSendsEachBarUnderTheFingerAsSentThenTouchUp() {
    Recorder recorder = new Recorder();
    try (ChartView view = chartShown(recorder)) {
      assertTrue(recorder.logged("first call to chart"), recorder.log.toString());
      view.touch(ChartView.TOUCH_BEGAN, SECOND_X, ON_BARS_Y);
      view.touch(ChartView.TOUCH_MOVED, FIRST_X, ON_BARS_Y);
      view.touch(ChartView.TOUCH_MOVED, THIRD_X, ON_BARS_Y);
      view.touch(ChartView.TOUCH_ENDED, THIRD_X, ON_BARS_Y);
      assertEquals(List.of(Recorder.CHART_INITIALIZED, selected(SECOND_BAR), selected(FIRST_BAR),
                       selected(THIRD_BAR), Recorder.TOUCH_UP),
          recorder.hostEvents);
      // The log's pretty-printed record carries the host's text unchanged too.
      assertTrue(recorder.log.stream().anyMatch(line -> line.contains("a\uD83D\uDE00")),
          "no log entry holds the emoji as sent");
      // Without a listener nothing is delivered.
      view.setHostEventListener(null);
      view.touch(ChartView.TOUCH_BEGAN, SECOND_X, ON_BARS_Y);
      assertEquals(5, recorder.hostEvents.size());
    }
  }

  // The first finger down owns the gesture: a second one selects nothing and its lift sends no
  // "touch-up". The ids differ only above 32 bits, so that they stay two fingers only if they
  // reach the view whole.
  @Test
  void aSecondFingerMovesNothingAndItsLiftEndsNothing() {
    long first = 5, second = 5 + (1L << 32);
    Recorder recorder = new Recorder();
    try (ChartView view = chartShown(recorder)) {
      view.touch(first, ChartView.TOUCH_BEGAN, SECOND_X, ON_BARS_Y);
      view.touch(second, ChartView.TOUCH_BEGAN, THIRD_X, ON_BARS_Y);
      view.touch(second, ChartView.TOUCH_MOVED, FIRST_X, ON_BARS_Y);
      assertEquals(1, view.selectedBar());
      view.touch(second, ChartView.TOUCH_ENDED, FIRST_X, ON_BARS_Y);
      assertEquals(1, view.selectedBar());
      view.touch(first, ChartView.TOUCH_MOVED, THIRD_X, ON_BARS_Y);
      view.touch(first, ChartView.TOUCH_ENDED, THIRD_X, ON_BARS_Y);
      assertEquals(List.of(Recorder.CHART_INITIALIZED, selected(SECOND_BAR), selected(THIRD_BAR),
                       Recorder.TOUCH_UP),
          recorder.hostEvents);
    }
  }

  // A screen reader refreshes when a chart is built: the listener gets the summary of each
  // build, and the reads answer from inside listeners with the view as it is then.
  @Test
  void theBuildListenerHearsEveryBuildAndReadsAnswerInsideListeners() {
    Recorder recorder = new Recorder();
    try (ChartView view = Recorder.startedView(recorder, 300, 200)) {
      List<String> built = new ArrayList<>();
      List<Integer> countsInside = new ArrayList<>();
      view.setBuildListener(summary -> {
        built.add(summary);
        countsInside.add(view.accessibleCount());
        assertEquals(summary, view.accessibleSummary());
      });
      List<Integer> selectedInside = new ArrayList<>();
      view.setHostEventListener(event -> {
        if (event.startsWith("{\"data\":"))
          selectedInside.add(view.selectedBar());
      });
      view.sendEvent("barChartSetData", CHART);
      view.advance(250);
      assertEquals(1, built.size(), built.toString());
      assertEquals(view.accessibleSummary(), built.get(0));
      assertTrue(built.get(0).contains("\"count\":3"), built.get(0));
      // Inside the host event of a bar's record, the selection is that bar already.
      view.touch(ChartView.TOUCH_BEGAN, SECOND_X, ON_BARS_Y);
      view.touch(ChartView.TOUCH_ENDED, SECOND_X, ON_BARS_Y);
      assertEquals(List.of(1), selectedInside);
      view.call("appendData", "[4]");
      view.resize(320, 200);
      assertEquals(3, built.size(), built.toString());
      assertTrue(built.get(1).contains("\"count\":4"), built.get(1));
      assertEquals(List.of(3, 4, 4), countsInside);
      // A refused record builds nothing.
      view.sendEvent("barChartSetData", "{\"otherKey\":{\"bars\":7}}");
      view.advance(250);
      assertEquals(3, built.size(), built.toString());
      view.setBuildListener(null);
      view.resize(300, 200);
      assertEquals(3, built.size());
    }
  }

  @Test
  void aListenerFailureIsThrownOnceTheViewHasFinishedTheCall() {
    Recorder recorder = new Recorder();
    try (ChartView view = chartShown(recorder)) {
      // A checked exception, as a Kotlin listener may throw one.
      IOException hostFailure = new IOException("the host could not take the bar");
      RuntimeException logFailure = new IllegalStateException("the log is full");
      view.setHostEventListener(event -> {
        recorder.hostEvents.add(event);
        throw ChartViewSessionTest.<RuntimeException>sneaky(hostFailure);
      });
      view.setLogListener(line -> {
        recorder.log.add(line);
        throw logFailure;
      });
      recorder.log.clear();

      Exception thrown =
          assertThrows(Exception.class, () -> view.touch(ChartView.TOUCH_BEGAN, SECOND_X, 120));
      assertSame(hostFailure, thrown);
      assertArrayEquals(new Throwable[] {logFailure}, thrown.getSuppressed());
      // The selected value is logged after the host has the bar: the call ran to its end.
      assertEquals(List.of("8"), recorder.log);

      recorder.listenTo(view);
      view.touch(ChartView.TOUCH_ENDED, SECOND_X, 120);
      assertEquals(List.of(Recorder.CHART_INITIALIZED, selected(SECOND_BAR), Recorder.TOUCH_UP),
          recorder.hostEvents);
    }
  }

  @Test
  void aListenerMayAnswerAtOnceAndItsAnswerRunsBeforeTheCallReturns() {
    Recorder recorder = new Recorder();
    ChartView view = new ChartView(300, 200, false, 160, 0);
    view.setLogListener(recorder.log::add);
    view.setHostEventListener(event -> {
      recorder.hostEvents.add(event);
      if (event.equals(Recorder.CHART_INITIALIZED)) {
        view.sendEvent("barChartSetData", CHART);
      } else if (event.equals(selected(SECOND_BAR))) {
        view.touch(ChartView.TOUCH_ENDED, SECOND_X, ON_BARS_Y);
        view.call("zoomIn", null);
      }
    });
    try (view) {
      view.start();
      assertTrue(recorder.logged("LISTENER"), "the data event was not sent before start returned");
      view.advance(250);
      assertTrue(recorder.logged("first call to chart"));
      int logged = recorder.log.size();
      view.touch(ChartView.TOUCH_BEGAN, SECOND_X, ON_BARS_Y);
      assertEquals(List.of(Recorder.CHART_INITIALIZED, selected(SECOND_BAR), Recorder.TOUCH_UP),
          recorder.hostEvents);
      // The selected value, then the zoom's new factor: the queued call ran after the touch.
      assertEquals(List.of("8", "2"), recorder.log.subList(logged, recorder.log.size()));
    }
  }

  @Test
  void callsFromInsideAListenerThatTheViewCannotTakeThrowThereAndLeaveItUsable() {
    Recorder recorder = new Recorder();
    try (ChartView view = chartShown(recorder)) {
      Map<String, Executable> refused = Map.ofEntries(Map.entry("advance", () -> view.advance(1)),
          Map.entry("close", view::close),
          Map.entry("setLogListener", () -> view.setLogListener(null)),
          Map.entry("render", () -> view.render(new int[4], 2, 2)),
          Map.entry("resize", () -> view.resize(600, 400)),
          Map.entry("nextDeadline", view::nextDeadline),
          Map.entry("needsRender", view::needsRender));
      List<String> inside = new ArrayList<>();
      view.setHostEventListener(event -> {
        recorder.hostEvents.add(event);
        refused.forEach((name, call) -> {
          Throwable thrown = assertThrows(IllegalStateException.class, call, name);
          inside.add(name + ": " + thrown.getMessage());
        });
      });
      view.touch(ChartView.TOUCH_BEGAN, SECOND_X, ON_BARS_Y);
      inside.sort(null);
      assertEquals(List.of("advance: the view cannot take this call now",
                       "close: the view cannot take this call now",
                       "needsRender: the view cannot take this call now",
                       "nextDeadline: the view cannot take this call now",
                       "render: the view cannot take this call now",
                       "resize: the view cannot take this call now",
                       "setLogListener: the view cannot take this call now"),
          inside);
      // Nothing of that reached the view: it is open, logging and takes the next call.
      assertTrue(recorder.log.contains("8"));
      view.setHostEventListener(recorder.hostEvents::add);
      view.touch(ChartView.TOUCH_ENDED, SECOND_X, ON_BARS_Y);
      assertEquals(Recorder.TOUCH_UP, recorder.hostEvents.get(recorder.hostEvents.size() - 1));
    }
  }

  @Test
  void aRefusedRecordGivesItsReasonAndTheChartStays() {
    Recorder recorder = new Recorder();
    try (ChartView view = chartShown(recorder)) {
      view.setRejectionListener(recorder.rejections::add);
      view.sendEvent("barChartSetData", "{\"otherKey\":{\"bars\":[}}");
      view.advance(250);
      assertEquals(1, recorder.rejections.size(), recorder.rejections.toString());
      String reason = recorder.rejections.get(0);
      assertTrue(reason.startsWith("not valid JSON"), reason);
      assertTrue(recorder.log.contains("rejected barChartSetData: " + reason));
      view.touch(ChartView.TOUCH_BEGAN, SECOND_X, ON_BARS_Y);
      assertEquals(selected(SECOND_BAR), recorder.hostEvents.get(recorder.hostEvents.size() - 1));
      // Without a listener the reason goes to the log alone.
      view.setRejectionListener(null);
      view.sendEvent("barChartSetData", "[]");
      view.advance(250);
      assertEquals(1, recorder.rejections.size());
    }
  }

  @Test
  void theNextDeadlineIsWhenTheViewHasSomethingToDo() {
    Recorder recorder = new Recorder();
    try (ChartView view = Recorder.startedView(recorder, 300, 200)) {
      // The loading indicator shows its next frame 50 ms on.
      assertEquals(50, view.nextDeadline());
      view.sendEvent("barChartSetData", CHART);
      view.advance(250);
      assertEquals(-1, view.nextDeadline(), "nothing pending once the chart is shown");
      view.sendEvent("barChartSetData", CHART);
      assertEquals(450, view.nextDeadline(), "the event's handling, 200 ms after it");
      view.advance(199);
      assertFalse(recorder.logged("next call to chart"), "rebuilt before its deadline");
      view.advance(1);
      assertTrue(recorder.logged("next call to chart"), "not rebuilt at its deadline");
    }
  }

  @Test
  void aFrameIsDueOnlyWhenItWouldDrawSomethingElse() {
    Recorder recorder = new Recorder();
    try (ChartView view = chartShown(recorder)) {
      int[] frame = new int[300 * 200];
      assertTrue(view.needsRender(), "before the first render");
      view.render(frame, 300, 200);
      assertFalse(view.needsRender(), "right after a render");
      view.advance(1000);
      assertFalse(view.needsRender(), "after an idle advance");
      view.touch(ChartView.TOUCH_BEGAN, SECOND_X, ON_BARS_Y);
      assertTrue(view.needsRender(), "the pointer stands at the finger");
      view.render(frame, 300, 200);
      assertFalse(view.needsRender());
    }
  }

  @Test
  void operationsByNameReachTheChart() {
    Recorder recorder = new Recorder();
    try (ChartView view = chartShown(recorder)) {
      view.call("zoomIn", null);
      assertEquals("2", recorder.log.get(recorder.log.size() - 1), "the zoom factor");
      view.call("zoomOut", "[]");
      assertEquals("1", recorder.log.get(recorder.log.size() - 1), "the zoom factor");
      // A fourth bar, of 7: where the bars were three, now four share the width.
      view.call("appendData", "[7]");
      view.touch(ChartView.TOUCH_BEGAN, 230, ON_BARS_Y);
      assertEquals("7", recorder.log.get(recorder.log.size() - 1), "the selected value");
    }
  }

  @Test
  void aResizedViewBuildsItsChartAgainAtTheNewSize() {
    Recorder recorder = new Recorder();
    try (ChartView view = chartShown(recorder)) {
      view.resize(600, 400);
      view.touch(ChartView.TOUCH_BEGAN, 2 * SECOND_X, 2 * ON_BARS_Y);
      view.touch(ChartView.TOUCH_MOVED, 2 * THIRD_X, 2 * ON_BARS_Y);
      assertEquals(List.of(selected(SECOND_BAR), selected(THIRD_BAR)),
          recorder.hostEvents.subList(1, recorder.hostEvents.size()));
      int[] frame = new int[600 * 400];
      view.render(frame, 600, 400);
      assertEquals(0xFFFFFFFF, frame[0], "the content fills the new size: no transparent margin");
    }
  }

  record Refusal(String what, Class<? extends Throwable> type, String message, Executable call) {}

  @Test
  void refusedArgumentsThrowWithTheInterfacesText() {
    Recorder recorder = new Recorder();
    try (ChartView view = chartShown(recorder)) {
      Class<IllegalArgumentException> argument = IllegalArgumentException.class;
      String isNull = "a required pointer argument is NULL";
      String outOfRange = "an argument is out of range";
      String notNow = "the view cannot take this call now";
      List<Refusal> refusals = List.of(new Refusal("create zero width", argument, outOfRange,
                                           () -> new ChartView(0, 10, false, 160, 0)),
          new Refusal("create NaN dpi", argument, outOfRange,
              () -> new ChartView(10, 10, false, Double.NaN, 0)),
          new Refusal(
              "create huge", argument, outOfRange, () -> new ChartView(1e6, 10, true, 160, 0)),
          new Refusal("send null name", argument, isNull, () -> view.sendEvent(null, "{}")),
          new Refusal(
              "send null fields", argument, isNull, () -> view.sendEvent("barChartSetData", null)),
          new Refusal("touch phase 4", argument, outOfRange, () -> view.touch(4, 1, 1)),
          new Refusal("touch infinite x", argument, outOfRange,
              () -> view.touch(ChartView.TOUCH_MOVED, Double.POSITIVE_INFINITY, 1)),
          new Refusal("advance backwards", argument, outOfRange, () -> view.advance(-1)),
          new Refusal(
              "render zero width", argument, outOfRange, () -> view.render(new int[0], 0, 5)),
          new Refusal("render beyond Cairo", argument, outOfRange,
              () -> view.render(new int[40000], 40000, 1)),
          new Refusal(
              "call unknown operation", argument, outOfRange, () -> view.call("warp", null)),
          new Refusal(
              "call bad arguments", argument, outOfRange, () -> view.call("appendData", "[1,")),
          new Refusal("call null operation", argument, isNull, () -> view.call(null, null)),
          new Refusal("resize NaN", argument, outOfRange, () -> view.resize(Double.NaN, 10)),
          new Refusal("resize huge", argument, outOfRange, () -> view.resize(300, 1e6)),
          new Refusal("time zone unknown", argument, outOfRange,
              () -> view.setTimeZone("Mars/Olympus_Mons")),
          new Refusal("time zone null", argument, isNull, () -> view.setTimeZone((String) null)),
          new Refusal("touch of a finger, phase 4", argument, outOfRange,
              () -> view.touch(3L, 4, 1, 1)),
          new Refusal("reader threads negative", argument, outOfRange,
              () -> view.setReaderThreads(-1)),
          new Refusal("fonts after start", IllegalStateException.class, notNow,
              () -> view.setFonts(null, null)),
          new Refusal("start again", IllegalStateException.class, notNow, view::start));
      for (Refusal refusal : refusals) {
        Throwable thrown = assertThrows(refusal.type(), refusal.call(), refusal.what());
        assertEquals(refusal.message(), thrown.getMessage(), refusal.what());
      }
      // Texts that cannot cross as UTF-8 unchanged are refused before they reach the view.
      String[] unsendable = {"{\"a\":\"\uD83D\"}", "{\"a\":\"\uDE00\uD83D\"}", "{}\u0000{}"};
      for (String text : unsendable) {
        assertThrows(argument, () -> view.sendEvent("barChartSetData", text), text);
      }
      // A buffer of another size than width x height.
      for (int[] buffer : new int[][] {null, new int[5], new int[7]}) {
        assertThrows(argument, () -> view.render(buffer, 3, 2));
      }
      // None of it reached the app: one chart was built, and the view draws.
      assertEquals(1, recorder.log.stream().filter(line -> line.equals("LISTENER")).count());
      assertDoesNotThrow(() -> view.render(new int[6], 3, 2));
    }
  }

  @Test
  void aClosedViewRefusesEveryCallAndClosesAgainQuietly() {
    ChartView view = new ChartView(300, 200, false, 160, 0);
    view.close();
    Map<String, Executable> calls = Map.ofEntries(
        Map.entry("setHostEventListener", () -> view.setHostEventListener(null)),
        Map.entry("setLogListener", () -> view.setLogListener(null)),
        Map.entry("setRejectionListener", () -> view.setRejectionListener(null)),
        Map.entry("setTimeZone", () -> view.setTimeZone("UTC")),
        Map.entry("setReaderThreads", () -> view.setReaderThreads(1)),
        Map.entry("setFonts", () -> view.setFonts(null, null)), Map.entry("start", view::start),
        Map.entry("sendEvent", () -> view.sendEvent("barChartSetData", CHART)),
        Map.entry("touch", () -> view.touch(ChartView.TOUCH_BEGAN, 1, 1)),
        Map.entry("touch of a finger", () -> view.touch(1L, ChartView.TOUCH_BEGAN, 1, 1)),
        Map.entry("setTimeZone(TimeZone)",
            () -> view.setTimeZone(java.util.TimeZone.getTimeZone("UTC"))),
        Map.entry("setBuildListener", () -> view.setBuildListener(null)),
        Map.entry("call", () -> view.call("zoomIn", null)),
        Map.entry("advance", () -> view.advance(1)), Map.entry("nextDeadline", view::nextDeadline),
        Map.entry("render", () -> view.render(new int[1], 1, 1)),
        Map.entry("resize", () -> view.resize(10, 10)),
        Map.entry("accessibleSummary", view::accessibleSummary),
        Map.entry("accessibleCount", view::accessibleCount),
        Map.entry("accessibleNode", () -> view.accessibleNode(0)),
        Map.entry("accessibleAt", () -> view.accessibleAt(1, 1)),
        Map.entry("selectBar", () -> view.selectBar(0)),
        Map.entry("clearSelection", view::clearSelection),
        Map.entry("selectedBar", view::selectedBar));
    calls.forEach((name, call) -> {
      Throwable thrown = assertThrows(IllegalStateException.class, call, name);
      assertEquals("the view is closed", thrown.getMessage(), name);
    });
    assertDoesNotThrow(view::close);
  }

  // Throws a checked exception from code that does not declare it, as Kotlin code may.
  @SuppressWarnings("unchecked")
  static <T extends Throwable> T sneaky(Throwable failure) throws T {
    throw(T) failure;
  }
}
