package org.chartview;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import java.util.Map;
import java.util.stream.Collectors;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.function.Executable;
import org.junit.jupiter.api.io.TempDir;

/**
 * What a screen reader's bridge and a host's selection see through the binding: the summary,
 * the nodes, the node under a point and the selection's host events, against the C interface's
 * for the same calls.
 */
class ChartViewAccessibilityTest {
  static final String SELECTED_SECOND =
      ChartViewSessionTest.selected(ChartViewSessionTest.SECOND_BAR);
  static final String SELECTED_THIRD =
      ChartViewSessionTest.selected(ChartViewSessionTest.THIRD_BAR);

  @Test
  void aJavaHostReadsTheNodesAndMovesTheSelectionWithTheEventsOfATouch() {
    Recorder recorder = new Recorder();
    try (ChartView view = ChartViewSessionTest.chartShown(recorder)) {
      String summary = view.accessibleSummary();
      assertTrue(summary.startsWith("{\"role\":\"chart\",\"chartType\":\"usual\",\"count\":3,"
                     + "\"valueRange\":[3,8],\"units\":\"km.\","),
          summary);
      assertEquals(3, view.accessibleCount());

      AccessibleNode second = view.accessibleNode(1);
      assertEquals(1, second.index());
      assertEquals("bar", second.role());
      assertEquals("two d., 8 km., 2 of 3", second.label());
      assertEquals(8, second.value());
      assertFalse(second.selected());
      // The bar as drawn: x 116.67 to 181.33, rising from y 150 to 150 - 8 x 13.89.
      assertEquals(116.67, second.left(), 0.01);
      assertEquals(181.33, second.right(), 0.01);
      assertEquals(38.89, second.top(), 0.01);
      assertEquals(150, second.bottom(), 0.01);
      // The emoji of the first bar's label crosses as the same characters.
      assertEquals("a\uD83D\uDE00 d., 3 km., 1 of 3", view.accessibleNode(0).label());

      // Explore by touch: the node under the finger, edges included, none in the gap.
      double gap = (view.accessibleNode(0).right() + second.left()) / 2;
      assertEquals(1, view.accessibleAt(ChartViewSessionTest.SECOND_X, 120));
      assertEquals(1, view.accessibleAt(second.left(), second.top()));
      assertEquals(1, view.accessibleAt(second.right(), second.bottom()));
      assertEquals(-1, view.accessibleAt(gap, 120), "the gap");
      assertEquals(-1, view.accessibleAt(ChartViewSessionTest.SECOND_X, 20), "above the bar");
      assertEquals(-1, view.accessibleAt(-1e300, 120), "far off the chart");

      recorder.hostEvents.clear();
      recorder.log.clear();
      assertEquals(-1, view.selectedBar());
      view.selectBar(1);
      assertEquals(1, view.selectedBar());
      assertTrue(view.accessibleNode(1).selected());
      assertFalse(view.accessibleNode(2).selected());
      view.selectBar(2);
      view.clearSelection();
      view.clearSelection(); // nothing selected: nothing sent
      assertEquals(-1, view.selectedBar());
      assertEquals(
          List.of(SELECTED_SECOND, SELECTED_THIRD, Recorder.TOUCH_UP), recorder.hostEvents);
      // The selection text, as a touch writes it.
      assertEquals(List.of("8", "5"), recorder.log);

      // A touch over a host's selection takes it over and ends it with its own touch-up.
      view.selectBar(1);
      view.touch(ChartView.TOUCH_BEGAN, ChartViewSessionTest.THIRD_X, 120);
      view.touch(ChartView.TOUCH_ENDED, ChartViewSessionTest.THIRD_X, 120);
      assertEquals(-1, view.selectedBar());
      assertEquals(List.of(SELECTED_SECOND, SELECTED_THIRD, Recorder.TOUCH_UP, SELECTED_SECOND,
                       SELECTED_THIRD, Recorder.TOUCH_UP),
          recorder.hostEvents);
    }
  }

  @Test
  void refusalsAreTheBindingsUsualExceptions() {
    Recorder recorder = new Recorder();
    try (ChartView view = Recorder.startedView(recorder, 300, 200)) {
      // Before any chart: an empty model, and no selection to make.
      assertTrue(view.accessibleSummary().contains("\"chartType\":\"none\",\"count\":0"));
      assertEquals(0, view.accessibleCount());
      assertEquals(-1, view.accessibleAt(100, 100));
      assertThrows(IllegalArgumentException.class, () -> view.accessibleNode(0));
      assertThrows(IllegalStateException.class, () -> view.selectBar(0));

      view.sendEvent("barChartSetData", ChartViewSessionTest.CHART);
      view.advance(250);
      String outOfRange = "an argument is out of range";
      for (int index : new int[] {3, -1, Integer.MIN_VALUE}) {
        assertEquals(outOfRange,
            assertThrows(IllegalArgumentException.class, () -> view.accessibleNode(index))
                .getMessage(),
            "node " + index);
        assertEquals(outOfRange,
            assertThrows(IllegalArgumentException.class, () -> view.selectBar(index)).getMessage(),
            "select " + index);
      }
      for (double bad : new double[] {Double.NaN, Double.POSITIVE_INFINITY}) {
        assertEquals(outOfRange,
            assertThrows(IllegalArgumentException.class, () -> view.accessibleAt(bad, 100))
                .getMessage());
        assertThrows(IllegalArgumentException.class, () -> view.accessibleAt(100, bad));
      }
      assertEquals(-1, view.selectedBar(), "a refused selection selects nothing");

      // From inside a listener the selection is not the listener's to change: the view says
      // so and stays usable. The reads answer there, with the bar the event is about.
      Map<String, Executable> refused =
          Map.ofEntries(Map.entry("selectBar", () -> view.selectBar(0)),
              Map.entry("clearSelection", view::clearSelection));
      List<String> inside = new ArrayList<>();
      List<AccessibleNode> readInside = new ArrayList<>();
      view.setHostEventListener(event -> {
        recorder.hostEvents.add(event);
        refused.forEach((name, call) -> {
          assertThrows(IllegalStateException.class, call, name);
          inside.add(name);
        });
        int selected = view.selectedBar();
        if (selected >= 0) {
          readInside.add(view.accessibleNode(selected));
        }
      });
      view.selectBar(2);
      inside.sort(null);
      assertEquals(List.of("clearSelection", "selectBar"), inside);
      assertEquals(1, readInside.size());
      assertEquals(2, readInside.get(0).index());
      assertTrue(readInside.get(0).selected());
      assertEquals(2, view.selectedBar());

      // A sleep chart takes no selection; its build ends the one shown with touch-up.
      recorder.hostEvents.clear();
      view.sendEvent("barChartSetData", ChartViewSettingsTest.NIGHT);
      view.advance(250);
      assertEquals(List.of(Recorder.TOUCH_UP), recorder.hostEvents);
      assertThrows(IllegalStateException.class, () -> view.selectBar(0));
      assertThrows(IllegalStateException.class, view::clearSelection);
      assertEquals(-1, view.selectedBar());
      // Its nodes are read as a person hears the clock under the bars.
      assertTrue(
          view.accessibleNode(0).label().startsWith(ChartViewSettingsTest.firstLabel("UTC") + ", "),
          view.accessibleNode(0).label());
    }
  }

  @Test
  void aNodeIsReadFromItsJsonWhateverTheOrderOfItsKeysAndTheEscapesOfItsLabel() {
    AccessibleNode expected = new AccessibleNode(7, "point", -2.5, 1e-7, 1.5e300, 40,
        "\"q\" \\ /\n\t\u0001 caf\u00e9 \uD83D\uDE00", -780.25, true);
    String[] texts = {
        "{\"index\":7,\"role\":\"point\",\"bounds\":[-2.5,1e-07,1.5e+300,40],\"label\":"
            + "\"\\\"q\\\" \\\\ \\/\\n\\t\\u0001 caf\u00e9 \\ud83d\\ude00\",\"value\":-780.25,"
            + "\"selected\":true}",
        // Other order, spaces, keys a later library may add.
        " { \"selected\" : true , \"value\":-780.25, \"extra\":{\"a\":[1,\"]\",null,false]},"
            + "\"label\":\"\\\"q\\\" \\\\ /\\n\\t\\u0001 caf\\u00E9 \uD83D\uDE00\",\"role\":\"point\","
            + "\"bounds\":[ -2.5 , 0.0000001 , 15e299 , 4e1 ],\"index\":7.0 } "};
    for (String text : texts) {
      assertEquals(expected, AccessibleNode.fromJson(text), text);
    }
    String whole = texts[0];
    String[] malformed = {"", whole.substring(0, whole.length() - 1), whole + "x",
        whole.replace("\"index\":7", "\"index\":-7"), whole.replace("\"index\":7", "\"index\":7.5"),
        whole.replace("\"index\":7,", ""), whole.replace("true", "1"),
        whole.replace("40]", "40,1]"), whole.replace("\\u0001", "\\u00g1"),
        whole.replace("\\u0001", "\\u00\uFF11\uFF11"), whole.replace("\\n", "\\x"),
        whole.replace("\"point\"", "5")};
    for (String text : malformed) {
      assertThrows(RuntimeException.class, () -> AccessibleNode.fromJson(text), text);
    }
  }

  // The charts the binding and the C interface are compared on; empty for none sent.
  static final Map<String, String> CHARTS =
      Map.of("no chart", "", "usual", ChartViewSessionTest.CHART, "percent",
          "{\"otherKey\":{\"chartType\":\"percent\",\"yName\":\"%\",\"bars\":[{\"xLabel\":\"Jan\","
              + "\"y\":42},{\"xLabel\":\"Feb\",\"y\":120},{\"xLabel\":\"Mar\",\"y\":0}]}}",
          "sleep", ChartViewSettingsTest.NIGHT, "of no type",
          "{\"otherKey\":{\"chartType\":\"Sleep\",\"bars\":[{\"y\":2},{\"y\":-1}]}}");

  @Test
  void aJavaHostSeesWhatTheCInterfaceGivesForTheSameCalls(@TempDir Path dir) throws Exception {
    for (Map.Entry<String, String> chart : CHARTS.entrySet()) {
      Path fields = dir.resolve(chart.getKey().replace(' ', '-') + ".json");
      Files.writeString(fields, chart.getValue(), StandardCharsets.UTF_8);
      List<String> script = scriptFor(chart.getValue().isEmpty() ? null : fields);
      List<String> c = referenceTranscript(script);
      List<String> java = javaTranscript(script);
      assertEquals(
          c.stream().map(ChartViewAccessibilityTest::asJavaSees).collect(Collectors.toList()), java,
          chart.getKey());
      // Not two empty transcripts: every call's outcome is there.
      assertTrue(java.stream().filter(line -> line.contains(" -> ")).count() >= 20,
          chart.getKey() + ": " + java);
    }
  }

  // Every node, each one's edges and the gap after it, the places around the chart, and the
  // selection made, moved, cleared, taken over by a touch and ended by a rebuild.
  static List<String> scriptFor(Path fields) {
    List<String> script = new ArrayList<>();
    List<AccessibleNode> nodes = new ArrayList<>();
    try (ChartView view = new ChartView(300, 200, false, 160, 0)) {
      view.start();
      if (fields != null) {
        script.addAll(List.of("event", fields.toString()));
        try {
          view.sendEvent("barChartSetData", Files.readString(fields, StandardCharsets.UTF_8));
        } catch (IOException unreadable) {
          throw new IllegalStateException(unreadable);
        }
        view.advance(250);
      }
      for (int i = 0; i < Math.min(view.accessibleCount(), 5); ++i) {
        nodes.add(view.accessibleNode(i));
      }
    }
    script.addAll(List.of("summary", "count", "node", "-1", "node", "100", "selected"));
    for (AccessibleNode node : nodes) {
      String index = String.valueOf(node.index());
      double centreX = (node.left() + node.right()) / 2, centreY = (node.top() + node.bottom()) / 2;
      script.addAll(List.of("node", index, "at", number(centreX), number(centreY), "at",
          number(node.left()), number(node.top()), "at", number(node.right()),
          number(node.bottom()), "at", number(Math.nextUp(node.right())), number(centreY), "at",
          number(centreX), number(node.top() - 1)));
    }
    script.addAll(List.of("at", "NaN", "100", "at", "100", "Infinity", "at", "-5", "100"));
    script.addAll(List.of("select", "1", "selected", "node", "1", "select", "2", "select", "100",
        "select", "-1", "selected", "clear", "clear", "selected", "select", "0"));
    script.addAll(
        List.of("touch", "0", "215", "120", "selected", "touch", "2", "215", "120", "selected"));
    script.addAll(List.of("select", "1"));
    if (fields != null) {
      script.addAll(List.of("event", fields.toString()));
    }
    script.addAll(List.of("selected", "summary"));
    return script;
  }

  // A double as a text that reads back as the same double, in C as in Java.
  static String number(double value) { return Double.toString(value); }

  static final Map<String, Integer> ARGUMENTS = Map.of("event", 1, "touch", 3, "summary", 0,
      "count", 0, "node", 1, "at", 2, "select", 1, "clear", 0, "selected", 0);

  static List<String> referenceTranscript(List<String> script) throws Exception {
    List<String> command = new ArrayList<>(
        List.of(System.getProperty("chartview.accessibilityReference"), "300", "200"));
    command.addAll(script);
    Process reference =
        new ProcessBuilder(command).redirectError(ProcessBuilder.Redirect.INHERIT).start();
    byte[] output = reference.getInputStream().readAllBytes();
    assertEquals(0, reference.waitFor(), "the C reference failed");
    return new String(output, StandardCharsets.UTF_8).lines().collect(Collectors.toList());
  }

  static List<String> javaTranscript(List<String> script) throws IOException {
    List<String> lines = new ArrayList<>();
    try (ChartView view = new ChartView(300, 200, false, 160, 0)) {
      view.setHostEventListener(event -> lines.add("host " + event.replace("\n", "\\n")));
      view.setLogListener(text -> lines.add("log " + text.replace("\n", "\\n")));
      view.start();
      for (int at = 0; at < script.size();) {
        int arguments = ARGUMENTS.get(script.get(at));
        List<String> command = script.subList(at, at + 1 + arguments);
        String outcome;
        try {
          outcome = run(view, command);
        } catch (IllegalArgumentException refused) {
          outcome = "invalid-argument";
        } catch (IllegalStateException refused) {
          outcome = "invalid-state";
        }
        lines.add(String.join(" ", command) + " -> " + outcome);
        at += command.size();
      }
    }
    return lines;
  }

  static String run(ChartView view, List<String> command) throws IOException {
    switch (command.get(0)) {
      case "event":
        view.sendEvent(
            "barChartSetData", Files.readString(Path.of(command.get(1)), StandardCharsets.UTF_8));
        view.advance(250);
        return "ok";
      case "touch":
        view.touch(Integer.parseInt(command.get(1)), Double.parseDouble(command.get(2)),
            Double.parseDouble(command.get(3)));
        return "ok";
      case "summary":
        return view.accessibleSummary();
      case "count":
        return String.valueOf(view.accessibleCount());
      case "node":
        return view.accessibleNode(Integer.parseInt(command.get(1))).toString();
      case "at":
        return String.valueOf(view.accessibleAt(
            Double.parseDouble(command.get(1)), Double.parseDouble(command.get(2))));
      case "select":
        view.selectBar(Integer.parseInt(command.get(1)));
        return "ok";
      case "clear":
        view.clearSelection();
        return "ok";
      case "selected":
        return String.valueOf(view.selectedBar());
      default:
        throw new AssertionError("no such command: " + command);
    }
  }

  // A line of the C interface's transcript as the binding gives it: a node as its value class,
  // and a finite point with no node under it as -1 rather than a refused argument.
  static String asJavaSees(String line) {
    String[] parts = line.split(" -> ", 2);
    if (parts.length < 2) {
      return line;
    }
    String[] command = parts[0].split(" ");
    if (command[0].equals("node") && parts[1].startsWith("{")) {
      return parts[0] + " -> " + AccessibleNode.fromJson(parts[1]);
    }
    if (command[0].equals("at") && parts[1].equals("invalid-argument")
        && Double.isFinite(Double.parseDouble(command[1]))
        && Double.isFinite(Double.parseDouble(command[2]))) {
      return parts[0] + " -> -1";
    }
    return line;
  }
}
