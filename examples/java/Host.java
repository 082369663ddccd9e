import org.chartview.ChartView;

/** The least Java host: a chart, a tap on its second bar, the host-bound events printed. */
class Host {
  public static void main(String[] args) {
    try (ChartView view = new ChartView(640, 960, false, 160, 0)) {
      view.setHostEventListener(System.out::println);
      view.start();
      view.sendEvent("barChartSetData",
          "{\"otherKey\":{\"bars\":[{\"xLabel\":1,\"y\":3},{\"xLabel\":2,\"y\":8}]}}");
      view.advance(250); // the chart is built 200 ms after its event
      view.touch(ChartView.TOUCH_BEGAN, 480, 800); // on the second bar
    }
  }
}
