package org.chartview;

import java.util.ArrayList;
import java.util.List;

/** What a view told its host: host-bound events, log entries and rejection reasons, in order. */
final class Recorder {
  final List<String> hostEvents = new ArrayList<>();
  final List<String> log = new ArrayList<>();
  final List<String> rejections = new ArrayList<>();

  static final String CHART_INITIALIZED = "{\"message\":\"chart-initialized\"}";
  static final String TOUCH_UP = "{\"message\":\"touch-up\"}";

  /** A device view of the content size with every listener recording, started. */
  static ChartView startedView(Recorder recorder, double width, double height) {
    ChartView view = new ChartView(width, height, false, 160, 0);
    recorder.listenTo(view);
    view.start();
    return view;
  }

  void listenTo(ChartView view) {
    view.setHostEventListener(hostEvents::add);
    view.setLogListener(log::add);
  }

  boolean logged(String start) { return log.stream().anyMatch(line -> line.startsWith(start)); }
}
