package org.chartview;

import java.lang.ref.Cleaner;
import java.lang.ref.Reference;
import java.nio.charset.StandardCharsets;

/**
 * One chart view: the bar chart a host app embeds, over the C host interface of libchartview.
 *
 * <p>The host creates a view of its content size, sets its listeners, starts it, sends it
 * runtime events as JSON text, hands it touches in content coordinates and the passing of time,
 * and has it draw into an {@code int[]} of packed, not premultiplied, 0xAARRGGBB pixels.
 *
 * <p>Threads: a view is meant to be used from one thread at a time; calls from several threads
 * are serialised, never run at once. Listeners run on the calling thread, inside the call that
 * caused them. Views share nothing: many may run at once, each on its own thread.
 *
 * <p>Failures: a call the view refuses throws {@link IllegalArgumentException} (a null or
 * invalid argument), {@link IllegalStateException} (the view cannot take the call now, or it is
 * closed) or {@link OutOfMemoryError}, with the interface's text for the result; any other
 * failure inside the view throws a {@link RuntimeException}. An exception thrown by a listener is
 * held until the view has finished the call, which then throws it (a second one is added to it
 * as suppressed); the view stays usable.
 *
 * <p>Re-entry: {@link #sendEvent}, {@link #touch} and {@link #call} made from inside a listener
 * of the same view are queued and run, in order, before the running call returns; any other
 * call from inside a listener throws {@link IllegalStateException}.
 *
 * <p>Accessibility: {@link #accessibleSummary}, {@link #accessibleNode} and {@link #accessibleAt}
 * describe the chart on screen from its state, one {@link AccessibleNode} per bar, for a screen
 * reader's bridge; {@link #selectBar} and {@link #clearSelection} move the selection as a touch
 * does, with the same host-bound events.
 *
 * <p>A view holds native memory, over a megabyte: close it when done. One that is never closed
 * is freed by a {@link Cleaner} once the garbage collector finds it unreachable, which native
 * memory does not hasten.
 */
public final class ChartView implements AutoCloseable {
  public static final int TOUCH_BEGAN = 0, TOUCH_MOVED = 1, TOUCH_ENDED = 2, TOUCH_CANCELED = 3;

  /** Receives a host-bound event: the JSON text of a record such as {"message":"touch-up"}. */
  public interface HostEventListener {
    void onHostEvent(String eventJson);
  }

  /** Receives a text of the view's: a console log entry, or the reason a record was refused. */
  public interface TextListener {
    void onText(String text);
  }

  // The C interface's result codes.
  private static final int OK = 0;
  private static final int NULL_ARGUMENT = 1;
  private static final int INVALID_ARGUMENT = 2;
  private static final int INVALID_STATE = 3;
  private static final int OUT_OF_MEMORY = 4;

  // Which of the native callbacks to set.
  private static final int HOST_EVENTS = 0, LOG = 1, REJECTIONS = 2;

  private static final int ENVIRONMENT_DEVICE = 0, ENVIRONMENT_SIMULATOR = 1;

  // One thread frees every view that was dropped without close().
  private static final Cleaner CLEANER = Cleaner.create();

  static { System.loadLibrary("chartview_jni"); }

  private final NativeView nativeView;
  private final Cleaner.Cleanable cleanable;
  private HostEventListener hostEventListener;
  private TextListener logListener;
  private TextListener rejectionListener;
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
    nativeView = new NativeView(created[0]);
    cleanable = CLEANER.register(this, nativeView);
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

  /** Sets the view's IANA time zone, such as "Europe/Berlin", from the next build of a chart. */
  public synchronized void setTimeZone(String ianaName) {
    byte[] name = utf8(ianaName);
    run(view -> nativeSetTimeZone(view, name));
  }

  /**
   * How many threads read a data event's long list of bars: 1 for the calling thread only
   * (the library starts none), more for up to that many (at most four are used), 0 for the
   * library's choice, where a view starts. They run only inside {@link #advance}, while an
   * event's handling runs. A negative number is refused.
   */
  public synchronized void setReaderThreads(int threads) {
    run(view -> nativeSetReaderThreads(view, threads));
  }

  /** Replaces the built-in font faces by font files, before {@link #start}; null keeps one. */
  public synchronized void setFonts(String regularPath, String boldPath) {
    byte[] regular = utf8(regularPath), bold = utf8(boldPath);
    run(view -> nativeSetFonts(view, regular, bold));
  }

  /** Runs the app's start-up once; it ends by sending {"message":"chart-initialized"}. */
  public synchronized void start() { run(view -> nativeStart(view)); }

  /**
   * Sends the runtime event {@code name} with the JSON text of its fields, such as
   * {"otherKey":{"bars":[...],"chartType":"usual"}}. The app handles it 200 ms of view time
   * later; a record it refuses is reported to the log and the rejection listener, not thrown.
   */
  public synchronized void sendEvent(String name, String fieldsJson) {
    byte[] nameBytes = utf8(name), fields = utf8(fieldsJson);
    run(view -> nativeSendEvent(view, nameBytes, fields));
  }

  /** Delivers a touch in {@code phase} (one of the TOUCH_ constants) at content x, y. */
  public synchronized void touch(int phase, double x, double y) {
    run(view -> nativeTouch(view, phase, x, y));
  }

  /**
   * Runs an operation of the chart on screen: "zoomIn" and "zoomOut" (no arguments), or
   * "appendData" with argsJson "[value]", one bar more. argsJson is a JSON array of numbers, or
   * null for none.
   */
  public synchronized void call(String operation, String argsJson) {
    byte[] operationBytes = utf8(operation), args = utf8(argsJson);
    run(view -> nativeCall(view, operationBytes, args));
  }

  /** Moves the view's clock forward, running every timer that falls due on the way. */
  public synchronized void advance(double milliseconds) {
    run(view -> nativeAdvance(view, milliseconds));
  }

  /** The view time at which something next happens by itself, or -1 when nothing is pending. */
  public synchronized double nextDeadline() {
    run(view -> nativeNextDeadline(view, doubleResult));
    return doubleResult[0];
  }

  /** Whether a render now would draw something else than the last render did. */
  public synchronized boolean needsRender() {
    run(view -> nativeNeedsRender(view, intResult));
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
    run(view -> nativeRender(view, argb, width, height));
  }

  /** Sets a new content size; the chart on screen is built again for it, at its zoom. */
  public synchronized void resize(double contentWidth, double contentHeight) {
    run(view -> nativeResize(view, contentWidth, contentHeight));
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
    run(view -> nativeAccessibleSummary(view, textResult));
    return takeText();
  }

  /** The number of nodes: one per bar of the chart on screen, 0 before the first chart. */
  public synchronized int accessibleCount() {
    run(view -> nativeAccessibleCount(view, intResult));
    return intResult[0];
  }

  /**
   * Node {@code index} (from 0) of the chart on screen: the bar's bounds in content coordinates,
   * its label as a person would hear it, its value and whether it is selected.
   *
   * @throws IllegalArgumentException for an index that is negative or from the count on
   */
  public synchronized AccessibleNode accessibleNode(int index) {
    run(view -> nativeAccessibleNode(view, index, textResult));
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
    run(view -> {
      int result = nativeAccessibleAt(view, x, y, intResult);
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
  public synchronized void selectBar(int index) { run(view -> nativeSelectBar(view, index)); }

  /**
   * Ends the selection made by {@link #selectBar} or a touch: the pointer removed and
   * {"message":"touch-up"} to the host, once; nothing when nothing is selected.
   *
   * @throws IllegalStateException as for selectBar
   */
  public synchronized void clearSelection() { run(view -> nativeClearSelection(view)); }

  /** The index of the selected bar, or -1 when none is. */
  public synchronized int selectedBar() {
    run(view -> nativeSelectedBar(view, intResult));
    return intResult[0];
  }

  /**
   * Frees the view; its listeners are not called again. A second close does nothing.
   *
   * @throws IllegalStateException when called from inside one of the view's own listeners
   */
  @Override
  public synchronized void close() {
    long view = nativeView.address;
    if (view == 0) {
      return;
    }
    check(NativeView.nativeDestroy(view));
    nativeView.address = 0;
    cleanable.clean();
  }

  // What the Cleaner holds: the native view alone, never the ChartView or its listeners, which
  // would keep the ChartView reachable for ever.
  private static final class NativeView implements Runnable {
    volatile long address;

    NativeView(long address) { this.address = address; }

    @Override
    public void run() {
      long view = address;
      address = 0;
      // Only ever reached once nothing can call the view: no listener of it is running.
      if (view != 0) {
        nativeDestroy(view);
      }
    }

    static native int nativeDestroy(long view);
  }

  private long open() {
    long view = nativeView.address;
    if (view == 0) {
      throw new IllegalStateException("the view is closed");
    }
    return view;
  }

  private void setCallback(int which, boolean on) {
    run(view -> nativeSetCallback(view, which, on));
  }

  @FunctionalInterface
  private interface NativeCall {
    int run(long view);
  }

  // Runs one call of the C interface and throws what it gave: a listener's failure first, else
  // the result's. A call made from inside a listener has failures of its own: the running
  // call's are put aside until it is done.
  private void run(NativeCall body) {
    long view = open();
    Throwable outer = listenerFailure;
    listenerFailure = null;
    int result = OK;
    try {
      result = body.run(view);
    } catch (Throwable undelivered) {
      // A listener failure that the native side could not hand over (out of memory).
      hold(undelivered);
    }
    Throwable failure = listenerFailure;
    listenerFailure = outer;
    // The native call had `this` for its listeners; it must stay reachable until here, or the
    // Cleaner could free the view under a running call.
    Reference.reachabilityFence(this);
    if (failure != null) {
      if (result != OK) {
        failure.addSuppressed(failureOf(result));
      }
      throw ChartView.<RuntimeException>unchecked(failure);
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

  private void deliverText(TextListener listener, byte[] utf8) {
    try {
      if (listener != null) {
        listener.onText(text(utf8));
      }
    } catch (Throwable failure) {
      hold(failure);
    }
  }

  // A listener may throw a checked exception (Kotlin and Java lambdas wrapping it do): the
  // call throws it as it was.
  @SuppressWarnings("unchecked")
  private static <T extends Throwable> T unchecked(Throwable failure) throws T {
    throw(T) failure;
  }

  private static void check(int result) {
    if (result != OK) {
      throw ChartView.<RuntimeException>unchecked(failureOf(result));
    }
  }

  private static Throwable failureOf(int result) {
    String text = text(nativeResultText(result));
    switch (result) {
      case NULL_ARGUMENT:
      case INVALID_ARGUMENT:
        return new IllegalArgumentException(text);
      case INVALID_STATE:
        return new IllegalStateException(text);
      case OUT_OF_MEMORY:
        return new OutOfMemoryError(text);
      default:
        return new RuntimeException(text);
    }
  }

  private static String text(byte[] utf8) { return new String(utf8, StandardCharsets.UTF_8); }

  // The text a call has just written, no longer held by the view.
  private String takeText() {
    String taken = text(textResult[0]);
    textResult[0] = null;
    return taken;
  }

  /**
   * The text as UTF-8, or null for null. The C interface takes NUL-terminated UTF-8, so a NUL
   * character would cut the text short, and a lone surrogate has no UTF-8 form: both are
   * refused rather than sent changed.
   */
  private static byte[] utf8(String text) {
    if (text == null) {
      return null;
    }
    int length = text.length();
    for (int i = 0; i < length; ++i) {
      char c = text.charAt(i);
      if (c == 0) {
        throw new IllegalArgumentException(
            "a text holds a NUL character (at " + i + "), which the view cannot take");
      }
      if (Character.isHighSurrogate(c) && i + 1 < length
          && Character.isLowSurrogate(text.charAt(i + 1))) {
        ++i;
      } else if (Character.isSurrogate(c)) {
        throw new IllegalArgumentException(
            "a text holds a lone surrogate (at " + i + "), which has no UTF-8 form");
      }
    }
    return text.getBytes(StandardCharsets.UTF_8);
  }

  private static native int nativeCreate(double contentWidth, double contentHeight, int environment,
      double densityDpi, double epochSeconds, long[] created);

  private static native byte[] nativeVersion();

  private static native byte[] nativeResultText(int result);

  private native int nativeSetCallback(long view, int which, boolean on);

  private native int nativeSetTimeZone(long view, byte[] ianaName);

  private native int nativeSetReaderThreads(long view, int threads);

  private native int nativeSetFonts(long view, byte[] regularPath, byte[] boldPath);

  private native int nativeStart(long view);

  private native int nativeSendEvent(long view, byte[] name, byte[] fieldsJson);

  private native int nativeTouch(long view, int phase, double x, double y);

  private native int nativeCall(long view, byte[] operation, byte[] argsJson);

  private native int nativeAdvance(long view, double milliseconds);

  private native int nativeNextDeadline(long view, double[] deadline);

  private native int nativeNeedsRender(long view, int[] needs);

  private native int nativeRender(long view, int[] argb, int width, int height);

  private native int nativeResize(long view, double contentWidth, double contentHeight);

  private native int nativeAccessibleSummary(long view, byte[][] summary);

  private native int nativeAccessibleCount(long view, int[] count);

  private native int nativeAccessibleNode(long view, int index, byte[][] node);

  private native int nativeAccessibleAt(long view, double x, double y, int[] index);

  private native int nativeSelectBar(long view, int index);

  private native int nativeClearSelection(long view);

  private native int nativeSelectedBar(long view, int[] index);
}
