package org.chartview;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import org.junit.jupiter.api.Test;

/** A host's style: it draws at once, and one the view refuses throws and changes nothing. */
class ChartViewStyleTest {
  static int[] pixels(ChartView view) {
    int[] argb = new int[300 * 200];
    view.render(argb, 300, 200);
    return argb;
  }

  @Test
  void aStyleRedrawsTheChartShownAndARefusedOneThrowsAndChangesNothing() {
    Recorder recorder = new Recorder();
    try (ChartView view = Recorder.startedView(recorder, 300, 200)) {
      view.sendEvent("barChartSetData", ChartViewSessionTest.CHART);
      view.advance(250);
      int[] light = pixels(view);
      assertEquals(0xFFFFFFFF, light[0]);

      view.setStyle("{\"theme\":\"dark\"}");
      int[] dark = pixels(view);
      assertEquals(0xFF141414, dark[0]);

      Throwable thrown = assertThrows(
          IllegalArgumentException.class, () -> view.setStyle("{\"colors\":{\"text\":[0,0,256]}}"));
      assertEquals("an argument is out of range", thrown.getMessage());
      assertTrue(recorder.logged("style refused: \"colors.text\" has a component outside 0..255"),
          recorder.log.toString());
      assertArrayEquals(dark, pixels(view));
      assertThrows(IllegalArgumentException.class, () -> view.setStyle(null));

      view.setStyle("{}");
      assertArrayEquals(light, pixels(view));
    }
  }
}
