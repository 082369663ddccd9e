package org.chartview;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertNotEquals;
import static org.junit.jupiter.api.Assertions.assertSame;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.nio.file.Files;
import java.nio.file.Path;
import java.time.Instant;
import java.time.ZoneId;
import java.time.ZoneOffset;
import java.time.format.DateTimeFormatter;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import java.util.Locale;
import java.util.SimpleTimeZone;
import java.util.TimeZone;
import java.util.concurrent.Callable;
import java.util.concurrent.ExecutorService;
import java.util.concurrent.Executors;
import java.util.concurrent.Future;
import java.util.function.Consumer;
import java.util.stream.Collectors;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;

/** What a host sets on a view: its time zone and its fonts; and the library's version. */
class ChartViewSettingsTest {
  static final long FIRST_BAR_MS = 1417794600000L; // 2014-12-05 15:50 UTC

  // A night of 80 five-minute bars: a sleep chart labels them with clock times.
  static final String NIGHT = night(FIRST_BAR_MS);

  static String night(long firstBarMs) {
    StringBuilder bars = new StringBuilder();
    for (int i = 0; i < 80; ++i) {
      bars.append(i == 0 ? "" : ",")
          .append("{\"xLabel\":")
          .append(firstBarMs + 300_000L * i)
          .append(",\"y\":")
          .append(1 + i % 3)
          .append('}');
    }
    return "{\"otherKey\":{\"chartType\":\"sleep\",\"bars\":[" + bars + "]}}";
  }

  // 2014-11-02 03:30 UTC, 11:30pm in New York, whose clocks fall back from 2am to 1am at 06:00
  // UTC, between bar 29 and bar 30.
  static final long FALL_BACK_NIGHT_MS = 1414899000000L;

  // The clock time of bar `index` of that night at `offset`, as the view writes it: "1:55am".
  static String clockOf(int index, ZoneId zone) {
    return DateTimeFormatter.ofPattern("h:mma", Locale.ROOT)
        .withZone(zone)
        .format(Instant.ofEpochMilli(FALL_BACK_NIGHT_MS + 300_000L * index))
        .toLowerCase(Locale.ROOT);
  }

  // What a screen reader hears for each bar of that night, in the zone `setZone` gives the view.
  static List<String> nightLabels(Consumer<ChartView> setZone) {
    try (ChartView view = new ChartView(300, 200, false, 160, 0)) {
      setZone.accept(view);
      view.start();
      view.sendEvent("barChartSetData", night(FALL_BACK_NIGHT_MS));
      view.advance(250);
      List<String> labels = new ArrayList<>();
      for (int i = 0; i < view.accessibleCount(); ++i) {
        labels.add(view.accessibleNode(i).label());
      }
      assertEquals(80, labels.size());
      return labels;
    }
  }

  static String clockIn(String label) { return label.substring(0, label.indexOf(',')); }

  // Where the platform knows the zone and the library may not (a phone without a zone
  // database), the view takes its offsets from a java.util.TimeZone: the same labels as the
  // database's, summer time's end included.
  @Test
  void aHostsTimeZoneGivesTheClockOfItsOffsets() {
    String newYork = "America/New_York";
    List<String> named = nightLabels(view -> view.setTimeZone(newYork));
    List<String> hosts = nightLabels(view -> view.setTimeZone(TimeZone.getTimeZone(newYork)));
    assertEquals(named, hosts);
    assertEquals(List.of(clockOf(28, ZoneId.of(newYork)), clockOf(29, ZoneId.of(newYork)),
                     clockOf(30, ZoneId.of(newYork))),
        List.of(clockIn(hosts.get(28)), clockIn(hosts.get(29)), clockIn(hosts.get(30))));
    assertEquals(List.of("1:50am", "1:55am", "1:00am"),
        List.of(clockIn(hosts.get(28)), clockIn(hosts.get(29)), clockIn(hosts.get(30))));

    // An offset no zone of the database has, copied when set: changing the zone afterwards
    // changes nothing.
    int oddMs = -(3 * 3600 + 13 * 60) * 1000;
    List<String> odd = nightLabels(view -> {
      SimpleTimeZone zone = new SimpleTimeZone(oddMs, "Host/Odd");
      view.setTimeZone(zone);
      zone.setRawOffset(0);
    });
    for (int i = 0; i < odd.size(); ++i) {
      assertEquals(clockOf(i, ZoneOffset.ofTotalSeconds(oddMs / 1000)), clockIn(odd.get(i)),
          odd.get(i));
    }

    // Null goes back to the named zone.
    List<String> tokyo = nightLabels(view -> view.setTimeZone("Asia/Tokyo"));
    assertEquals(clockOf(0, ZoneId.of("Asia/Tokyo")), clockIn(tokyo.get(0)));
    assertEquals(tokyo, nightLabels(view -> {
      view.setTimeZone("Asia/Tokyo");
      view.setTimeZone(TimeZone.getTimeZone(newYork));
      view.setTimeZone((TimeZone) null);
    }));
  }

  // What the zone throws, the call that asked it throws, once the view is done with it; the
  // view stays usable and goes on to the named zone once the host's is taken away.
  @Test
  void aZoneThatThrowsHasItsExceptionThrownByTheCallThatAskedIt() {
    RuntimeException thrown = new IllegalStateException("no zone data");
    TimeZone failing = new SimpleTimeZone(3600_000, "Host/Failing") {
      private static final long serialVersionUID = 1;

      @Override
      public int getOffset(long date) {
        throw thrown;
      }
    };
    Recorder recorder = new Recorder();
    try (ChartView view = new ChartView(300, 200, false, 160, 0)) {
      view.setLogListener(recorder.log::add);
      view.setTimeZone(failing);
      view.start();
      view.sendEvent("barChartSetData", night(FALL_BACK_NIGHT_MS));
      assertSame(thrown, assertThrows(IllegalStateException.class, () -> view.advance(250)));
      assertEquals(80, view.accessibleCount());
      // A read of a label asks the zone again.
      assertSame(thrown, assertThrows(IllegalStateException.class, () -> view.accessibleNode(0)));
      view.setTimeZone((TimeZone) null);
      view.resize(300, 200);
      assertEquals(clockOf(0, ZoneOffset.UTC), clockIn(view.accessibleNode(0).label()));
    }
  }

  // The log lines of one build of the night in `zone` that carry clock times.
  static List<String> timeLabelLines(String zone) {
    Recorder recorder = new Recorder();
    try (ChartView view = new ChartView(300, 200, false, 160, 0)) {
      view.setLogListener(recorder.log::add);
      view.setTimeZone(zone);
      view.start();
      view.sendEvent("barChartSetData", NIGHT);
      view.advance(250);
    }
    return recorder.log.stream()
        .filter(line -> line.matches("(label:\t)?[0-9:]+[ap]m\t.*"))
        .collect(Collectors.toList());
  }

  // The first bar's label as the view writes it: "12:50am", without a leading zero.
  static String firstLabel(String zone) {
    String text = DateTimeFormatter.ofPattern("hh:mma", Locale.ROOT)
                      .withZone(ZoneId.of(zone))
                      .format(Instant.ofEpochMilli(FIRST_BAR_MS))
                      .toLowerCase(Locale.ROOT);
    return text.startsWith("0") ? text.substring(1) : text;
  }

  @Test
  void twoViewsOnTwoThreadsEachShowTheClockOfTheirOwnZone() throws Exception {
    String[] zones = {"Asia/Tokyo", "America/New_York"};
    List<List<String>> alone = new ArrayList<>();
    for (String zone : zones) {
      List<String> lines = timeLabelLines(zone);
      assertTrue(lines.size() >= 3, zone + ": " + lines);
      assertEquals(firstLabel(zone) + "\tnil", lines.get(0), zone);
      alone.add(lines);
    }
    assertNotEquals(alone.get(0), alone.get(1));

    // At once, build after build: neither view's zone leaks into the other's labels.
    ExecutorService threads = Executors.newFixedThreadPool(2);
    try {
      List<Future<List<String>>> runs = new ArrayList<>();
      for (int z = 0; z < zones.length; ++z) {
        String zone = zones[z];
        List<String> expected = alone.get(z);
        Callable<List<String>> builds = () -> {
          List<String> wrong = new ArrayList<>();
          for (int i = 0; i < 40; ++i) {
            List<String> lines = timeLabelLines(zone);
            if (!lines.equals(expected)) {
              wrong.add(lines.toString());
            }
          }
          return wrong;
        };
        runs.add(threads.submit(builds));
      }
      for (int i = 0; i < zones.length; ++i) {
        assertEquals(List.of(), runs.get(i).get(), zones[i]);
      }
    } finally {
      threads.shutdownNow();
    }
  }

  @Test
  void fontsComeFromFilesOnlyWhenTheyAreFonts(@TempDir Path dir) throws Exception {
    // A name beyond ASCII: the path crosses as UTF-8 and the log names it as given.
    Path notAFont = dir.resolve("n\u00e3o \u00e9 fonte \uD83D\uDE00.ttf");
    Files.writeString(notAFont, "not a font");
    Recorder recorder = new Recorder();
    try (ChartView view = new ChartView(300, 200, false, 160, 0)) {
      recorder.listenTo(view);
      Throwable thrown = assertThrows(
          IllegalArgumentException.class, () -> view.setFonts(notAFont.toString(), null));
      assertEquals("an argument is out of range", thrown.getMessage());
      assertEquals(1, recorder.log.size(), recorder.log.toString());
      assertTrue(recorder.log.get(0).contains(notAFont.toString()), recorder.log.get(0));

      // Other faces than the built-in ones, from a package the tests install.
      Path fonts = Path.of("/usr/share/fonts/truetype/noto");
      view.setFonts(fonts.resolve("NotoSans-Regular.ttf").toString(),
          fonts.resolve("NotoSans-Bold.ttf").toString());
      view.start();
      view.sendEvent("barChartSetData", ChartViewSessionTest.CHART);
      view.advance(250);
      assertTrue(recorder.logged("first call to chart"));
    }
  }

  // Eight bars labelled in Arabic, which the built-in faces lack, drawn with `face` added as the
  // fallback.
  static int[] arabicLabelsDrawnWith(String face) {
    StringBuilder bars = new StringBuilder();
    for (int i = 0; i < 8; ++i) {
      bars.append(i == 0 ? "" : ",").append("{\"xLabel\":\"\u0633\u0644\u0627\u0645\",\"y\":5}");
    }
    int[] argb = new int[300 * 200];
    try (ChartView view = new ChartView(300, 200, false, 160, 0)) {
      view.addFallbackFont(face);
      view.start();
      view.sendEvent(
          "barChartSetData", "{\"otherKey\":{\"chartType\":\"usual\",\"bars\":[" + bars + "]}}");
      view.advance(250);
      view.render(argb, 300, 200);
    }
    return argb;
  }

  @Test
  void aFallbackFontDrawsWhatTheViewsFacesLack(@TempDir Path dir) throws Exception {
    // Two Arabic faces give two pictures; the same face twice the same: what is drawn is the
    // face the host added, before any the desktop would find.
    String noto = "/usr/share/fonts/truetype/noto/NotoSansArabic-Regular.ttf";
    String kacst = "/usr/share/fonts/truetype/kacst/KacstBook.ttf";
    int[] withNoto = arabicLabelsDrawnWith(noto);
    assertArrayEquals(withNoto, arabicLabelsDrawnWith(noto));
    assertFalse(Arrays.equals(withNoto, arabicLabelsDrawnWith(kacst)));

    Path notAFont = dir.resolve("n\u00e3o \u00e9 fonte.ttf");
    Files.writeString(notAFont, "not a font");
    try (ChartView view = new ChartView(300, 200, false, 160, 0)) {
      for (String refused :
          new String[] {null, notAFont.toString(), dir.resolve("none.ttf").toString()}) {
        assertThrows(IllegalArgumentException.class,
            () -> view.addFallbackFont(refused), String.valueOf(refused));
      }
      view.start();
      assertThrows(IllegalStateException.class, () -> view.addFallbackFont(noto));
    }
  }

  @Test
  void theVersionIsTheProjects() {
    assertEquals(System.getProperty("chartview.version"), ChartView.version());
  }
}
