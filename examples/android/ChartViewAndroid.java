// NOT COMPILED: a sketch on paper. There is no Android SDK on the machines this project is
// built on, so this file is neither built nor run (and is in no build); it shows how an app
// would host a chart in an android.view.View over the Java binding (org.chartview.ChartView).
//
// What it shows:
//   - a Choreographer frame loop that sleeps until nextDeadline(), moves the view's clock by
//     the time that passed, and redraws only when needsRender() says so;
//   - drawing with draw(width, height, DrawTarget) onto the View's Canvas (CanvasTarget.java,
//     the system's fonts, which measure the texts too), or render(ByteBuffer) into a Bitmap;
//   - touches with the finger's pointer id, mapped from pixels to content units through the
//     fit the view draws with (one scale, the content centred: a letterbox around it);
//   - density: content units are dp, the display's dpi goes to the view;
//   - lifecycle: the clock is held while the app is paused, the view closed on detach;
//   - the zone's offsets from java.util.TimeZone, which Android knows without a zone database;
//   - the screen reader: an ExploreByTouchHelper over the accessibility nodes, refreshed from
//     the build listener.
package com.example.chart;

import android.content.Context;
import android.graphics.Bitmap;
import android.graphics.Canvas;
import android.graphics.Rect;
import android.os.Bundle;
import android.util.Log;
import android.view.Choreographer;
import android.view.KeyEvent;
import android.view.MotionEvent;
import android.view.View;
import android.view.accessibility.AccessibilityEvent;
import androidx.core.view.ViewCompat;
import androidx.core.view.accessibility.AccessibilityNodeInfoCompat;
import androidx.customview.widget.ExploreByTouchHelper;
import java.nio.ByteBuffer;
import java.util.List;
import java.util.TimeZone;
import org.chartview.AccessibleNode;
import org.chartview.ChartView;
import org.json.JSONException;
import org.json.JSONObject;

/**
 * One chart in a View. Created and used on the UI thread, which every call of the chart and
 * every listener runs on. The Activity (or a lifecycle observer) calls {@link #resume} and
 * {@link #pause}; a detached view is closed, so a host that shows the chart again makes a new
 * one.
 */
public final class ChartViewAndroid extends View implements Choreographer.FrameCallback {
  /** What the app hears of the chart: the host-bound records, such as a selected bar's. */
  public interface HostEvents {
    void onHostEvent(String json);
  }

  private static final String TAG = "chart";

  private final ChartView chart;
  private final CanvasTarget target = new CanvasTarget();
  private final Nodes nodes = new Nodes();
  private final Choreographer choreographer = Choreographer.getInstance();
  private final float density; // pixels per dp
  private HostEvents hostEvents;
  private boolean closed;

  // The content size the chart was last laid out at, in dp: the fit maps pixels through it.
  private double contentWidth, contentHeight;

  // The view's clock: it runs while the app is resumed, on System.nanoTime's time base (which
  // Choreographer's frame times are on too), and stands still while it is paused, so a timer
  // due 200 ms after an event still fires 200 ms of shown time after it.
  private boolean resumed;
  private long clockNanos; // the moment the view's clock was last moved to
  private double viewTimeMs; // how far it has been moved

  // The default zone's id when it was last given to the chart: every zone given is held until
  // close, so a zone is given again only when the user changed it.
  private String zoneId;

  // The summary of the chart on screen, for the View's own description and the nodes' actions.
  private String summaryLabel = "No chart is shown";
  private boolean selectable;

  /** A chart of contentWidthDp x contentHeightDp, laid out again at the View's size in dp. */
  public ChartViewAndroid(Context context, double contentWidthDp, double contentHeightDp) {
    super(context);
    density = getResources().getDisplayMetrics().density;
    contentWidth = contentWidthDp;
    contentHeight = contentHeightDp;
    chart = new ChartView(contentWidthDp, contentHeightDp, false,
        getResources().getDisplayMetrics().densityDpi, System.currentTimeMillis() / 1000.0);
    // The system's fonts lay the chart out as they draw it (before start). The library's own
    // faces are then used by render() alone, which needs addFallbackFont for scripts they lack.
    chart.setTextMeasurer(CanvasTarget.MEASURER);
    chart.setLogListener(line -> Log.d(TAG, line));
    chart.setRejectionListener(reason -> Log.w(TAG, "chart data refused: " + reason));
    chart.setHostEventListener(this::onHostEvent);
    chart.setBuildListener(this::onBuilt);
    giveTimeZone();
    ViewCompat.setAccessibilityDelegate(this, nodes);
    setFocusable(true);
    setContentDescription(summaryLabel);
    chart.start();
  }

  public void setHostEvents(HostEvents listener) { hostEvents = listener; }

  /** Sends the chart's record: {"otherKey":{"bars":[...],"chartType":"usual"}}. */
  public void sendData(String fieldsJson) {
    if (closed) return;
    catchUp(System.nanoTime());
    chart.sendEvent("barChartSetData", fieldsJson);
    schedule();
  }

  /** From the Activity's onResume: the clock runs again from where it stood. */
  public void resume() {
    if (closed || resumed) return;
    resumed = true;
    clockNanos = System.nanoTime();
    giveTimeZone(); // the user may have changed the zone while the app was away
    schedule();
  }

  /** From the Activity's onPause: the clock is moved to now and held there. */
  public void pause() {
    if (closed || !resumed) return;
    catchUp(System.nanoTime());
    resumed = false;
    choreographer.removeFrameCallback(this);
  }

  @Override
  protected void onDetachedFromWindow() {
    super.onDetachedFromWindow();
    choreographer.removeFrameCallback(this);
    resumed = false;
    closed = true;
    chart.close(); // its native memory, over a megabyte, now rather than when collected
  }

  // --- The frame loop ---------------------------------------------------------------------

  @Override
  public void doFrame(long frameTimeNanos) {
    if (closed) return;
    catchUp(frameTimeNanos);
    schedule();
  }

  // Moves the view's clock to `nowNanos` while the app runs, running what falls due on the way.
  private void catchUp(long nowNanos) {
    if (!resumed || nowNanos <= clockNanos) return; // a frame's time may precede a touch's
    double elapsedMs = (nowNanos - clockNanos) / 1e6;
    clockNanos = nowNanos;
    viewTimeMs += elapsedMs;
    chart.advance(elapsedMs);
  }

  // Draws if the chart changed, then sleeps until it next has something to do: the next vsync
  // while it animates, a delayed frame for a timer, none at all when nothing is pending (a
  // touch or new data wakes it).
  private void schedule() {
    if (closed) return;
    if (chart.needsRender()) invalidate();
    choreographer.removeFrameCallback(this);
    if (!resumed) return;
    double deadline = chart.nextDeadline();
    if (deadline < 0) return;
    double waitMs = deadline - viewTimeMs;
    if (waitMs <= 0) {
      choreographer.postFrameCallback(this);
    } else {
      choreographer.postFrameCallbackDelayed(this, (long) Math.ceil(waitMs));
    }
  }

  // --- Drawing ----------------------------------------------------------------------------

  @Override
  protected void onSizeChanged(int width, int height, int oldWidth, int oldHeight) {
    if (closed || width == 0 || height == 0) return;
    // Content in dp: the chart's texts and paddings keep their size on every screen.
    try {
      chart.resize(width / density, height / density);
      contentWidth = width / density;
      contentHeight = height / density;
    } catch (IllegalArgumentException tooSmall) {
      // The chart keeps its size and is drawn fitted into the View, letterboxed.
      Log.w(TAG, "chart kept its size: " + tooSmall.getMessage());
    }
    schedule();
  }

  @Override
  protected void onDraw(Canvas canvas) {
    if (closed) return;
    chart.draw(getWidth(), getHeight(), target.on(canvas));
  }

  // The other way to draw: the library's own pixels, written in place into a direct buffer
  // and copied into a Bitmap, for a library built with its renderer. An ARGB_8888 Bitmap holds
  // premultiplied R, G, B, A bytes, what PIXEL_RGBA8888 is.
  private Bitmap frame;
  private ByteBuffer framePixels;

  @SuppressWarnings("unused")
  private void drawRendered(Canvas canvas) {
    int width = getWidth(), height = getHeight();
    if (frame == null || frame.getWidth() != width || frame.getHeight() != height) {
      frame = Bitmap.createBitmap(width, height, Bitmap.Config.ARGB_8888);
      framePixels = ByteBuffer.allocateDirect(frame.getRowBytes() * height);
    }
    chart.render(framePixels, width, height, frame.getRowBytes(), ChartView.PIXEL_RGBA8888);
    framePixels.rewind(); // render leaves the position alone; the copy reads from it
    frame.copyPixelsFromBuffer(framePixels);
    canvas.drawBitmap(frame, 0, 0, null);
  }

  // The fit the chart is drawn with: a content point is at offset + scale x point, in pixels.
  private double scale() {
    return Math.min(getWidth() / contentWidth, getHeight() / contentHeight);
  }
  private double offsetX() { return (getWidth() - contentWidth * scale()) / 2; }
  private double offsetY() { return (getHeight() - contentHeight * scale()) / 2; }
  private double contentX(float x) { return (x - offsetX()) / scale(); }
  private double contentY(float y) { return (y - offsetY()) / scale(); }

  // --- Touches ----------------------------------------------------------------------------

  @Override
  public boolean onTouchEvent(MotionEvent event) {
    if (closed) return false;
    catchUp(System.nanoTime());
    switch (event.getActionMasked()) {
      case MotionEvent.ACTION_DOWN:
        // A scrolling parent would take the drag away from the selection.
        if (getParent() != null) getParent().requestDisallowInterceptTouchEvent(true);
        touch(event, event.getActionIndex(), ChartView.TOUCH_BEGAN);
        break;
      case MotionEvent.ACTION_POINTER_DOWN:
        // Another finger: the chart ignores it while the first one owns the gesture.
        touch(event, event.getActionIndex(), ChartView.TOUCH_BEGAN);
        break;
      case MotionEvent.ACTION_MOVE:
        for (int i = 0; i < event.getPointerCount(); ++i) touch(event, i, ChartView.TOUCH_MOVED);
        break;
      case MotionEvent.ACTION_UP:
      case MotionEvent.ACTION_POINTER_UP:
        touch(event, event.getActionIndex(), ChartView.TOUCH_ENDED);
        break;
      case MotionEvent.ACTION_CANCEL:
        for (int i = 0; i < event.getPointerCount(); ++i) touch(event, i, ChartView.TOUCH_CANCELED);
        break;
      default:
        return false;
    }
    schedule();
    return true;
  }

  // Pointer ids stay with their finger while it is down, whatever its index in the event.
  private void touch(MotionEvent event, int index, int phase) {
    chart.touch(event.getPointerId(index), phase, contentX(event.getX(index)),
        contentY(event.getY(index)));
  }

  // --- Listeners (they run inside the chart's calls, on the UI thread) ----------------------

  private void onHostEvent(String json) {
    if (hostEvents != null) hostEvents.onHostEvent(json);
    // A selection that ends changes the nodes' "selected".
    if (json.equals("{\"message\":\"touch-up\"}")) nodes.invalidateRoot();
  }

  // After every build: the chart on screen is new, its nodes too. Reads answer from inside a
  // listener, so the helper may ask the chart at once.
  private void onBuilt(String summaryJson) {
    try {
      JSONObject summary = new JSONObject(summaryJson);
      summaryLabel = summary.getString("label");
      String type = summary.getString("chartType");
      // Sleep charts and charts of no type take no selection: selectBar would throw there.
      selectable = !type.equals("sleep") && !type.equals("none");
    } catch (JSONException unreadable) {
      Log.w(TAG, "chart summary unreadable: " + summaryJson);
    }
    setContentDescription(summaryLabel);
    nodes.invalidateRoot();
  }

  private void giveTimeZone() {
    TimeZone zone = TimeZone.getDefault();
    if (zone.getID().equals(zoneId)) return;
    zoneId = zone.getID();
    chart.setTimeZone(zone); // its offsets from the next build of a chart
  }

  // --- The screen reader ------------------------------------------------------------------

  @Override
  public boolean dispatchHoverEvent(MotionEvent event) {
    return (!closed && nodes.dispatchHoverEvent(event)) || super.dispatchHoverEvent(event);
  }

  @Override
  public boolean dispatchKeyEvent(KeyEvent event) {
    return (!closed && nodes.dispatchKeyEvent(event)) || super.dispatchKeyEvent(event);
  }

  @Override
  protected void onFocusChanged(boolean gained, int direction, Rect previous) {
    super.onFocusChanged(gained, direction, previous);
    if (!closed) nodes.onFocusChanged(gained, direction, previous);
  }

  /** One virtual view per bar, from the chart's accessibility nodes. */
  private final class Nodes extends ExploreByTouchHelper {
    Nodes() { super(ChartViewAndroid.this); }

    @Override
    protected int getVirtualViewAt(float x, float y) {
      if (closed) return INVALID_ID;
      int index = chart.accessibleAt(contentX(x), contentY(y));
      return index < 0 ? INVALID_ID : index;
    }

    @Override
    protected void getVisibleVirtualViews(List<Integer> ids) {
      if (closed) return;
      for (int i = 0, n = chart.accessibleCount(); i < n; ++i) ids.add(i);
    }

    @Override
    protected void onPopulateNodeForVirtualView(int id, AccessibilityNodeInfoCompat info) {
      if (closed || id >= chart.accessibleCount()) {
        // Asked for a node of a chart since rebuilt with fewer bars: an empty one, not a throw.
        info.setContentDescription("");
        info.setBoundsInParent(new Rect());
        return;
      }
      AccessibleNode node = chart.accessibleNode(id);
      double s = scale(), x = offsetX(), y = offsetY();
      info.setContentDescription(node.label()); // "4 d., 780 km., 4 of 12"
      info.setBoundsInParent(new Rect((int) Math.floor(x + node.left() * s),
          (int) Math.floor(y + node.top() * s), (int) Math.ceil(x + node.right() * s),
          (int) Math.ceil(y + node.bottom() * s)));
      info.setSelected(node.selected());
      if (selectable) info.addAction(AccessibilityNodeInfoCompat.ACTION_CLICK);
    }

    @Override
    protected boolean onPerformActionForVirtualView(int id, int action, Bundle arguments) {
      if (closed || !selectable || action != AccessibilityNodeInfoCompat.ACTION_CLICK
          || id >= chart.accessibleCount()) {
        return false;
      }
      chart.selectBar(id); // the host-event listener gets the bar, as from a touch
      schedule();
      invalidateVirtualView(id);
      sendEventForVirtualView(id, AccessibilityEvent.TYPE_VIEW_CLICKED);
      return true;
    }
  }
}
