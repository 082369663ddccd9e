package org.chartview;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertDoesNotThrow;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertSame;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.io.IOException;
import java.util.ArrayList;
import java.util.List;
import java.util.Map;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.function.Executable;

/** A host's session through the binding: events, touches, listeners, failures. */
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
  void callsFromInsideAListenerThatTheViewCannotTakeThrowThereAndLeaveItUsable() {
    Recorder recorder = new Recorder();
    try (ChartView view = chartShown(recorder)) {
      List<String> inside = new ArrayList<>();
      Map<String, Executable> refused = Map.of("advance",
          ()
              -> view.advance(1),
          "close", view::close, "setLogListener",
          () -> view.setLogListener(null), "render", () -> view.render(new int[4], 2, 2));
      view.setHostEventListener(event -> {
        recorder.hostEvents.add(event);
        refused.forEach((name, call)
                            -> inside.add(name + ": "
                                + assertThrows(IllegalStateException.class, call).getMessage()));
      });
      view.touch(ChartView.TOUCH_BEGAN, SECOND_X, ON_BARS_Y);
      inside.sort(null);
      assertEquals(List.of("advance: the view cannot take this call now",
                       "close: the view cannot take this call now",
                       "render: the view cannot take this call now",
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
  void refusedArgumentsThrowWithTheInterfacesText() {
    Recorder recorder = new Recorder();
    try (ChartView view = chartShown(recorder)) {
      record Refusal(
          String what, Class<? extends Throwable> type, String message, Executable call) {}
      String nullText = "a required pointer argument is NULL";
      String rangeText = "an argument is out of range";
      List<Refusal> refusals =
          List.of(new Refusal("create zero width", IllegalArgumentException.class, rangeText,
                      () -> new ChartView(0, 10, false, 160, 0)),
              new Refusal("create NaN dpi", IllegalArgumentException.class, rangeText,
                  () -> new ChartView(10, 10, false, Double.NaN, 0)),
              new Refusal("create huge", IllegalArgumentException.class, rangeText,
                  () -> new ChartView(1e6, 10, true, 160, 0)),
              new Refusal("send null name", IllegalArgumentException.class, nullText,
                  () -> view.sendEvent(null, "{}")),
              new Refusal("send null fields", IllegalArgumentException.class, nullText,
                  () -> view.sendEvent("barChartSetData", null)),
              new Refusal("touch phase 4", IllegalArgumentException.class, rangeText,
                  () -> view.touch(4, 1, 1)),
              new Refusal("touch infinite x", IllegalArgumentException.class, rangeText,
                  () -> view.touch(ChartView.TOUCH_MOVED, Double.POSITIVE_INFINITY, 1)),
              new Refusal("advance backwards", IllegalArgumentException.class, rangeText,
                  () -> view.advance(-1)),
              new Refusal("render zero width", IllegalArgumentException.class, rangeText,
                  () -> view.render(new int[0], 0, 5)),
              new Refusal("render beyond Cairo", IllegalArgumentException.class, rangeText,
                  () -> view.render(new int[40000], 40000, 1)),
              new Refusal("start again", IllegalStateException.class,
                  "the view cannot take this call now", view::start));
      for (Refusal refusal : refusals) {
        Throwable thrown = assertThrows(refusal.type(), refusal.call(), refusal.what());
        assertEquals(refusal.message(), thrown.getMessage(), refusal.what());
      }
      // Texts that cannot cross as UTF-8 unchanged are refused before they reach the view.
      String[] unsendable = {"{\"a\":\"\uD83D\"}", "{\"a\":\"\uDE00\uD83D\"}", "{}\u0000{}"};
      for (String text : unsendable) {
        assertThrows(
            IllegalArgumentException.class, () -> view.sendEvent("barChartSetData", text), text);
      }
      // A buffer of another size than width x height.
      for (int[] buffer : new int[][] {null, new int[5], new int[7]}) {
        assertThrows(IllegalArgumentException.class, () -> view.render(buffer, 3, 2));
      }
      // None of it reached the app: one chart was built, and the view draws.
      assertEquals(1, recorder.log.stream().filter("LISTENER" ::equals).count());
      assertDoesNotThrow(() -> view.render(new int[6], 3, 2));
    }
  }

  @Test
  void aClosedViewRefusesEveryCallAndClosesAgainQuietly() {
    ChartView view = new ChartView(300, 200, false, 160, 0);
    view.close();
    Map<String, Executable> calls = Map.of("setHostEventListener",
        ()
            -> view.setHostEventListener(null),
        "setLogListener",
        ()
            -> view.setLogListener(null),
        "start", view::start, "sendEvent",
        ()
            -> view.sendEvent("barChartSetData", CHART),
        "touch",
        ()
            -> view.touch(ChartView.TOUCH_BEGAN, 1, 1),
        "advance", () -> view.advance(1), "render", () -> view.render(new int[1], 1, 1));
    calls.forEach(
        (name, call)
            -> assertEquals("the view is closed",
                assertThrows(IllegalStateException.class, call, name).getMessage(), name));
    assertDoesNotThrow(view::close);
  }

  // Throws a checked exception from code that does not declare it, as Kotlin code may.
  @SuppressWarnings("unchecked")
  static <T extends Throwable> T sneaky(Throwable failure) throws T {
    throw(T) failure;
  }
}
