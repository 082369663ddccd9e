package org.chartview;

import static org.chartview.Results.INVALID_ARGUMENT;
import static org.chartview.Results.OK;
import static org.chartview.Results.check;
import static org.chartview.Results.failureOf;
import static org.chartview.Utf8.text;
import static org.chartview.Utf8.utf8;

import java.nio.ByteBuffer;
import java.util.TimeZone;

/**
 * One chart view: the bar chart a host app embeds, over the C host interface of libchartview.
 *
 * <p>The host creates a view of its content size, sets its listeners, starts it, sends it
 * runtime events as JSON text, hands it touches in content coordinates and the passing of time,
 * and has it draw into an {@code int[]} of packed, not premultiplied, 0xAARRGGBB pixels, in
 * place into a direct {@link ByteBuffer} of premultiplied RGBA or BGRA bytes, or as calls on a
 * {@link DrawTarget} over the host's own canvas.
 *
 * <p>Threads: a view is meant to be used from one thread at a time; calls from several threads
 * are serialised, never run at once. Listeners run on the calling thread, inside the call that
 * caused them. Views share nothing: many may run at once, each on its own thread.
 *
 * <p>Failures: a call the view refuses throws {@link IllegalArgumentException} (a null or
 * invalid argument), {@link IllegalStateException} (the view cannot take the call now, or it is
 * closed), {@link UnsupportedOperationException} (the native library was built without what the
 * call needs: one without its renderer draws no pixels and takes no font files) or
 * {@link OutOfMemoryError}, with the interface's text for the result; any other failure inside
 * the view throws a {@link RuntimeException}. An exception thrown by a listener is
 * held until the view has finished the call, which then throws it (a second one is added to it
 * as suppressed); the view stays usable.
 *
 * <p>Re-entry: {@link #sendEvent}, {@link #touch} and {@link #call} made from inside a listener
 * of the same view are queued and run, in order, before the running call returns. The reads,
 * which change nothing ({@link #selectedBar}, {@link #accessibleSummary},
 * {@link #accessibleCount}, {@link #accessibleNode} and {@link #accessibleAt}), answer at once
 * from inside a listener too, from the view as it is at that moment: inside the host-event
 * listener of a bar's record, selectedBar gives that bar's index. Any other call from inside a
 * listener throws {@link IllegalStateException}.
 *
 * <p>Accessibility: {@link #accessibleSummary}, {@link #accessibleNode} and {@link #accessibleAt}
 * describe the chart on screen from its state, one {@link AccessibleNode} per bar, for a screen
 * reader's bridge; {@link #selectBar} and {@link #clearSelection} move the selection as a touch
 * does, with the same host-bound events.
 *
 * <p>A view holds native memory, over a megabyte: close it when done. One that is never closed
 * is freed by a daemon thread of the binding once the garbage collector finds it unreachable,
 * which native memory does not hasten.
 *
 * <p>The binding is Java 8 and uses only what Android has from API level 24 on.
 */
public final class ChartView implements AutoCloseable {
  public static final int TOUCH_BEGAN = 0, TOUCH_MOVED = 1, TOUCH_ENDED = 2, TOUCH_CANCELED = 3;

  /**
   * The byte order of a pixel that {@link #render(ByteBuffer, int, int, int, int)} writes, in
   * memory: R, G, B, A (an ARGB_8888 android.graphics.Bitmap's) or B, G, R, A; colours
   * premultiplied by alpha.
   */
  public static final int PIXEL_RGBA8888 = 0, PIXEL_BGRA8888 = 1;

  /** Receives a host-bound event: the JSON text of a record such as {"message":"touch-up"}. */
  public interface HostEventListener {
    void onHostEvent(String eventJson);
  }

  /** Receives a text of the view's: a console log entry, or the reason a record was refused. */
  public interface TextListener {
    void onText(String text);
  }

  // Which of the native callbacks to set.
  private static final int HOST_EVENTS = 0, LOG = 1, REJECTIONS = 2, BUILDS = 3;

  private static final int ENVIRONMENT_DEVICE = 0, ENVIRONMENT_SIMULATOR = 1;

  static {
    System.loadLibrary("chartview_jni");
    NativeView.startFreeingDropped();
  }

  // Read by the native library, inside each native call of this view: see NativeView.
  private final NativeView nativeView;
  private HostEventListener hostEventListener;
  private TextListener logListener;
  private TextListener rejectionListener;
  private TextListener buildListener;
  private TextMeasurer textMeasurer;
  // What a draw hands its target, kept for the next draw: read and replaced by the native side.
  private double[] drawPoints = new double[0];
  private int[] drawPixels = new int[0];
  // The first exception a listener threw during the running call; later ones are suppressed
  // into it.
  private Throwable listenerFailure;
  private final double[] doubleResult = new double[1];
  private final int[] intResult = new int[1];
  private final byte[][] textResult = new byte[1][];

  /**
   * Creates a view of contentWidth x contentHeight content units (above 0, at most 16384), in
   * the simulator (where the app feeds itself test data) or on a device, with the display's
   * density in dpi and the wall-clock time at view time 0 in seconds since 1970. Nothing runs
   * until {@link #start}.
   */
  public ChartView(double contentWidth, double contentHeight, boolean simulator, double densityDpi,
      double epochSeconds) {
    long[] created = new long[1];
    check(nativeCreate(contentWidth, contentHeight,
        simulator ? ENVIRONMENT_SIMULATOR : ENVIRONMENT_DEVICE, densityDpi, epochSeconds, created));
    nativeView = new NativeView(this, created[0]);
  }

  /** The library's version, "MAJOR.MINOR.PATCH". */
  public static String version() { return text(nativeVersion()); }

  /** Sets who receives host-bound events; null stops their delivery. */
  public synchronized void setHostEventListener(HostEventListener listener) {
    setCallback(HOST_EVENTS, listener != null);
    hostEventListener = listener;
  }

  /** Sets who receives console log entries; null stops the log (and its formatting). */
  public synchronized void setLogListener(TextListener listener) {
    setCallback(LOG, listener != null);
    logListener = listener;
  }

  /** Sets who receives the reason each time a data event is refused; null stops them. */
  public synchronized void setRejectionListener(TextListener listener) {
    setCallback(REJECTIONS, listener != null);
    rejectionListener = listener;
  }

  /**
   * Sets who is told after every build of a chart (the first, and each one again: new data, a
   * resize, an appended bar, a style), once the chart built is the one shown, with what
   * {@link #accessibleSummary} gives for it then: where a screen reader's bridge refreshes its
   * nodes. A refused record builds nothing and tells nothing. Null stops it.
   */
  public synchronized void setBuildListener(TextListener listener) {
    setCallback(BUILDS, listener != null);
    buildListener = listener;
  }

  /** Sets the view's IANA time zone, such as "Europe/Berlin", from the next build of a chart. */
  public synchronized void setTimeZone(String ianaName) {
    byte[] name = utf8(ianaName);
    run(() -> nativeSetTimeZone(name));
  }

  /**
   * Takes the clock times the view shows (a sleep chart's time labels) from {@code zone}'s
   * {@link TimeZone#getOffset(long)}, instead of the named zone, from the next build of a
   * chart: for a system without a zone database of its own, such as Android, whose zones the
   * platform knows. The view keeps a copy of the zone as it is now, so later changes to
   * {@code zone} change nothing, and holds every zone given until it is closed (a chart built
   * with one keeps asking it until the next build). The zone is asked on the thread of the
   * view's call that needs it (a build, an accessibility read), inside that call; an exception
   * it throws is thrown by that call once the view has finished it, as a listener's is, and
   * the moment it was asked for shows in UTC. Null returns to the named zone (the process's TZ,
   * or the one {@link #setTimeZone(String)} set) from the next build.
   *
   * @throws IllegalStateException from inside a listener
   */
  public synchronized void setTimeZone(TimeZone zone) {
    TimeZone copy = zone == null ? null : (TimeZone) zone.clone();
    run(() -> nativeSetTimeZoneOffsets(copy));
  }

  /**
   * How many threads read a data event's long list of bars: 1 for the calling thread only
   * (the library starts none), more for up to that many (at most four are used), 0 for the
   * library's choice, where a view starts. They run only inside {@link #advance}, while an
   * event's handling runs. A negative number is refused.
   */
  public synchronized void setReaderThreads(int threads) {
    run(() -> nativeSetReaderThreads(threads));
  }

  /** Replaces the built-in font faces by font files, before {@link #start}; null keeps one. */
  public synchronized void setFonts(String regularPath, String boldPath) {
    byte[] regular = utf8(regularPath), bold = utf8(boldPath);
    run(() -> nativeSetFonts(regular, bold));
  }

  /**
   * Adds the font file at {@code path} as a fallback face, before {@link #start}: characters the
   * view's faces lack are taken from the fallback faces in the order they were added, then from
   * those the desktop's font configuration finds, where there is one. A phone has none: there
   * the labels in scripts such as Arabic, Hebrew or Chinese, or emoji, need this.
   *
   * @throws IllegalArgumentException for null, or a file that is not a usable font
   * @throws IllegalStateException after {@link #start}
   */
  public synchronized void addFallbackFont(String path) {
    byte[] pathBytes = utf8(path);
    run(() -> nativeAddFallbackFont(pathBytes));
  }

  /**
   * Sets how the charts look, from a JSON object with the optional keys "theme" ("light" or
   * "dark"), "colors" ("background", "text", "grid", "axis", "pointer": [r, g, b] or [r, g, b,
   * a] in 0..255, and "zones": four of those), "clock" ("12h" or "24h") and "labels" ("spec"
   * or "fit"); "{}" is the default. A chart shown is built again at once. A key it does not
   * know, a value of the wrong type or a colour outside 0..255 throws
   * IllegalArgumentException, with the reason in the log, and changes nothing.
   */
  public synchronized void setStyle(String json) {
    byte[] style = utf8(json);
    run(() -> nativeSetStyle(style));
  }

  /** Runs the app's start-up once; it ends by sending {"message":"chart-initialized"}. */
  public synchronized void start() { run(() -> nativeStart()); }

  /**
   * Sends the runtime event {@code name} with the JSON text of its fields, such as
   * {"otherKey":{"bars":[...],"chartType":"usual"}}. The app handles it 200 ms of view time
   * later; a record it refuses is reported to the log and the rejection listener, not thrown.
   */
  public synchronized void sendEvent(String name, String fieldsJson) {
    byte[] nameBytes = utf8(name), fields = utf8(fieldsJson);
    run(() -> nativeSendEvent(nameBytes, fields));
  }

  /** Delivers a touch in {@code phase} (one of the TOUCH_ constants) at content x, y. */
  public synchronized void touch(int phase, double x, double y) {
    run(() -> nativeTouch(phase, x, y));
  }

  /**
   * Delivers a touch of the finger {@code pointerId} (any number the host keeps for one finger
   * while it is down, such as android.view.MotionEvent.getPointerId's; {@link #touch(int,
   * double, double)} is pointer 0) in {@code phase} at content x, y. The first finger down owns
   * the gesture until it ends or is cancelled; a finger that comes down while another owns it
   * is ignored until it lifts: it selects nothing and its end sends no {"message":"touch-up"}.
   */
  public synchronized void touch(long pointerId, int phase, double x, double y) {
    run(() -> nativeTouchPointer(pointerId, phase, x, y));
  }

  /**
   * Runs an operation of the chart on screen: "zoomIn" and "zoomOut" (no arguments), or
   * "appendData" with argsJson "[value]", one bar more. argsJson is a JSON array of numbers, or
   * null for none.
   */
  public synchronized void call(String operation, String argsJson) {
    byte[] operationBytes = utf8(operation), args = utf8(argsJson);
    run(() -> nativeCall(operationBytes, args));
  }

  /** Moves the view's clock forward, running every timer that falls due on the way. */
  public synchronized void advance(double milliseconds) { run(() -> nativeAdvance(milliseconds)); }

  /** The view time at which something next happens by itself, or -1 when nothing is pending. */
  public synchronized double nextDeadline() {
    run(() -> nativeNextDeadline(doubleResult));
    return doubleResult[0];
  }

  /** Whether a render now would draw something else than the last render did. */
  public synchronized boolean needsRender() {
    run(() -> nativeNeedsRender(intResult));
    return intResult[0] != 0;
  }

  /**
   * Draws the view into {@code argb}, width x height pixels row after row, each packed as
   * 0xAARRGGBB and not premultiplied: what android.graphics.Bitmap.setPixels and a
   * BufferedImage of TYPE_INT_ARGB take. The content is scaled by one factor to fit and centred;
   * what lies outside it is transparent.
   *
   * @throws IllegalArgumentException unless argb holds exactly width x height pixels
   */
  public synchronized void render(int[] argb, int width, int height) {
    if (argb == null || (long) width * height != argb.length) {
      throw new IllegalArgumentException("render needs an int[] of exactly width x height (" + width
          + " x " + height + ") pixels, got " + (argb == null ? "null" : argb.length + ""));
    }
    run(() -> nativeRender(argb, width, height));
  }

  /**
   * Draws the view in place into the direct buffer {@code pixels}, with no copy on the way:
   * width x height pixels from the buffer's first byte (its position and limit are neither
   * read nor changed), {@code stride} bytes from one row to the next (a multiple of 4, at least
   * 4 x width), each in {@code format} ({@link #PIXEL_RGBA8888} or {@link #PIXEL_BGRA8888}),
   * premultiplied: what android.graphics.Bitmap.copyPixelsFromBuffer takes. The content is
   * scaled and centred as by {@link #render(int[], int, int)}.
   *
   * @throws IllegalArgumentException for a buffer that is null, not direct, read-only or of
   *     fewer than stride x height bytes, or for a size, stride or format out of range
   */
  public synchronized void render(
      ByteBuffer pixels, int width, int height, int stride, int format) {
    if (pixels == null || !pixels.isDirect() || pixels.isReadOnly()) {
      throw new IllegalArgumentException("render needs a direct, writable ByteBuffer, got "
          + (pixels == null           ? "null"
                  : pixels.isDirect() ? "a read-only one"
                                      : "a heap buffer"));
    }
    if ((long) stride * height > pixels.capacity()) {
      throw new IllegalArgumentException("render needs stride x height (" + stride + " x " + height
          + ") bytes, the buffer holds " + pixels.capacity());
    }
    run(() -> nativeRenderInto(pixels, width, height, stride, format));
  }

  /**
   * Draws the view as it is at its current time as calls on {@code target}, for a target of
   * width x height pixels (each 1 to 32767): the frame that {@link #render(int[], int, int)}
   * would give, as drawing calls (see {@link DrawTarget}), made before this returns, on this
   * thread. Drawing changes nothing in the view; it counts as a render for {@link #needsRender}.
   *
   * <p>An exception thrown by the target ends the frame for it: the target is called no more,
   * and draw throws that exception once the view has finished the call (a later failure of the
   * call is added to it as suppressed). The view stays usable.
   *
   * @throws IllegalArgumentException for a null target or a size out of range
   * @throws IllegalStateException from inside a listener, or from a target's call on this view
   */
  public synchronized void draw(int width, int height, DrawTarget target) {
    if (target == null) {
      throw new IllegalArgumentException("draw needs a DrawTarget, got null");
    }
    run(() -> nativeDraw(width, height, target));
  }

  /**
   * Has the host's fonts measure every text of the view from now on, for its layout and the
   * screen reader's bounds: each text's width, ascent and descent come from {@code measurer}
   * (see {@link TextMeasurer}); null goes back to the view's own fonts. Before {@link #start}.
   * The measurer is called on the thread of the call that lays a text out, inside that call.
   *
   * @throws IllegalStateException after {@link #start}, or from inside a listener
   */
  public synchronized void setTextMeasurer(TextMeasurer measurer) {
    run(() -> nativeSetTextMeasurer(measurer != null));
    textMeasurer = measurer;
  }

  /** Sets a new content size; the chart on screen is built again for it, at its zoom. */
  public synchronized void resize(double contentWidth, double contentHeight) {
    run(() -> nativeResize(contentWidth, contentHeight));
  }

  /**
   * The chart on screen as a screen reader hears it, worked out from the chart's state: one JSON
   * object such as {"role":"chart","chartType":"usual","count":12,"valueRange":[0,780],
   * "units":"km.","label":"Usual bar chart, 12 bars, values from 0 to 780 km."}. chartType is
   * "usual", "sleep", "percent" or "none"; valueRange is null without bars; a sleep chart adds
   * "timeSpan":[first, last], its first and last clock times. Before the first chart the count
   * is 0, chartType "none" and the label "No chart is shown".
   */
  public synchronized String accessibleSummary() {
    run(() -> nativeAccessibleSummary(textResult));
    return takeText();
  }

  /** The number of nodes: one per bar of the chart on screen, 0 before the first chart. */
  public synchronized int accessibleCount() {
    run(() -> nativeAccessibleCount(intResult));
    return intResult[0];
  }

  /**
   * Node {@code index} (from 0) of the chart on screen: the bar's bounds in content coordinates,
   * its label as a person would hear it, its value and whether it is selected.
   *
   * @throws IllegalArgumentException for an index that is negative or from the count on
   */
  public synchronized AccessibleNode accessibleNode(int index) {
    run(() -> nativeAccessibleNode(index, textResult));
    return AccessibleNode.fromJson(takeText());
  }

  /**
   * The index of the node under content point x, y, edges included, or -1 where there is none
   * (a gap between bars, above a bar, off the chart): what explore-by-touch asks at every move
   * of the finger, so an empty place is an answer rather than an exception.
   *
   * @throws IllegalArgumentException for a coordinate that is not finite
   */
  public synchronized int accessibleAt(double x, double y) {
    run(() -> {
      int result = nativeAccessibleAt(x, y, intResult);
      if (result == INVALID_ARGUMENT && Double.isFinite(x) && Double.isFinite(y)) {
        intResult[0] = -1;
        return OK;
      }
      return result;
    });
    return intResult[0];
  }

  /**
   * Selects bar {@code index} as a touch would: the pointer line at the bar's centre, the bar's
   * record to the host-event listener, the selection text to the log. It stays until
   * {@link #clearSelection}, another selectBar, a touch on the chart, or a rebuild of the chart
   * (which sends {"message":"touch-up"}).
   *
   * @throws IllegalStateException on a sleep chart, a chart of no type, before the first chart,
   *     or from inside a listener
   * @throws IllegalArgumentException for an index that is negative or from the bar count on
   */
  public synchronized void selectBar(int index) { run(() -> nativeSelectBar(index)); }

  /**
   * Ends the selection made by {@link #selectBar} or a touch: the pointer removed and
   * {"message":"touch-up"} to the host, once; nothing when nothing is selected.
   *
   * @throws IllegalStateException as for selectBar
   */
  public synchronized void clearSelection() { run(() -> nativeClearSelection()); }

  /** The index of the selected bar, or -1 when none is. */
  public synchronized int selectedBar() {
    run(() -> nativeSelectedBar(intResult));
    return intResult[0];
  }

  /**
   * Frees the view; its listeners are not called again. A second close does nothing.
   *
   * @throws IllegalStateException when called from inside one of the view's own listeners
   */
  @Override
  public synchronized void close() {
    if (nativeView.address == 0) {
      return;
    }
    check(nativeView.destroy());
    nativeView.forget();
  }

  private void open() {
    if (nativeView.address == 0) {
      throw new IllegalStateException("the view is closed");
    }
  }

  private void setCallback(int which, boolean on) { run(() -> nativeSetCallback(which, on)); }

  // One native method of this view: it reads the native view's address itself (see
  // NativeView), and gives the C interface's result.
  @FunctionalInterface
  private interface NativeCall {
    int run();
  }

  // Runs one call of the C interface and throws what it gave: a listener's failure first, else
  // the result's. A call made from inside a listener has failures of its own: the running
  // call's are put aside until it is done.
  private void run(NativeCall body) {
    open();
    Throwable outer = listenerFailure;
    listenerFailure = null;
    int result = OK;
    try {
      result = body.run();
    } catch (Throwable undelivered) {
      // A listener failure that the native side could not hand over (out of memory).
      hold(undelivered);
    }
    Throwable failure = listenerFailure;
    listenerFailure = outer;
    if (failure != null) {
      if (result != OK) {
        failure.addSuppressed(failureOf(result));
      }
      throw Results.<RuntimeException>unchecked(failure);
    }
    check(result);
  }

  private void hold(Throwable failure) {
    if (listenerFailure == null) {
      listenerFailure = failure;
    } else if (listenerFailure != failure) {
      listenerFailure.addSuppressed(failure);
    }
  }

  // Called by the native library, inside a call of this view, on its thread.
  private void deliverHostEvent(byte[] json) {
    try {
      HostEventListener listener = hostEventListener;
      if (listener != null) {
        listener.onHostEvent(text(json));
      }
    } catch (Throwable failure) {
      hold(failure);
    }
  }

  private void deliverLog(byte[] line) { deliverText(logListener, line); }

  private void deliverRejection(byte[] reason) { deliverText(rejectionListener, reason); }

  private void deliverBuild(byte[] summary) { deliverText(buildListener, summary); }

  // Called by the native library while a text is laid out: {width, ascent, descent}, or null
  // for the built-in rule.
  private double[] measureText(byte[] utf8, double size, boolean bold) {
    try {
      TextMeasurer measurer = textMeasurer;
      return measurer == null ? null : measurer.measure(text(utf8), size, bold);
    } catch (Throwable failure) {
      hold(failure);
      return null;
    }
  }

  // Called by the native library for a draw target's text; not static, so that the native side
  // needs no reference to the class.
  private String textOf(byte[] utf8) { return text(utf8); }

  private void deliverText(TextListener listener, byte[] utf8) {
    try {
      if (listener != null) {
        listener.onText(text(utf8));
      }
    } catch (Throwable failure) {
      hold(failure);
    }
  }

  // The text a call has just written, no longer held by the view.
  private String takeText() {
    String taken = text(textResult[0]);
    textResult[0] = null;
    return taken;
  }

  private static native int nativeCreate(double contentWidth, double contentHeight, int environment,
      double densityDpi, double epochSeconds, long[] created);

  private static native byte[] nativeVersion();

  private native int nativeSetCallback(int which, boolean on);

  private native int nativeSetTimeZone(byte[] ianaName);

  private native int nativeSetTimeZoneOffsets(TimeZone zone);

  private native int nativeSetReaderThreads(int threads);

  private native int nativeSetFonts(byte[] regularPath, byte[] boldPath);

  private native int nativeAddFallbackFont(byte[] path);

  private native int nativeStart();

  private native int nativeSendEvent(byte[] name, byte[] fieldsJson);

  private native int nativeTouch(int phase, double x, double y);

  private native int nativeTouchPointer(long pointerId, int phase, double x, double y);

  private native int nativeCall(byte[] operation, byte[] argsJson);

  private native int nativeAdvance(double milliseconds);

  private native int nativeNextDeadline(double[] deadline);

  private native int nativeNeedsRender(int[] needs);

  private native int nativeRender(int[] argb, int width, int height);

  private native int nativeRenderInto(
      ByteBuffer pixels, int width, int height, int stride, int format);

  private native int nativeDraw(int width, int height, DrawTarget target);

  private native int nativeSetTextMeasurer(boolean on);

  private native int nativeResize(double contentWidth, double contentHeight);

  private native int nativeAccessibleSummary(byte[][] summary);

  private native int nativeAccessibleCount(int[] count);

  private native int nativeAccessibleNode(int index, byte[][] node);

  private native int nativeAccessibleAt(double x, double y, int[] index);

  private native int nativeSelectBar(int index);

  private native int nativeClearSelection();

  private native int nativeSelectedBar(int[] index);

  private native int nativeSetStyle(byte[] styleJson);
}
