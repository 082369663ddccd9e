package org.chartview;

import java.lang.ref.PhantomReference;
import java.lang.ref.ReferenceQueue;
import java.util.Collections;
import java.util.HashSet;
import java.util.Set;

/**
 * The native view's address, and the phantom reference by which a ChartView dropped without
 * close() is freed: it holds the address alone, never the ChartView or its listeners, which
 * would keep the ChartView reachable for ever.
 *
 * <p>Why a view is never freed under a running call: the address is not passed to the native
 * methods but read inside JNI, from the ChartView the method was called on. A native method's
 * receiver is a JNI local reference until the method returns, and every listener runs inside
 * that method, so the ChartView stays strongly reachable for the whole call, whatever the
 * compiler makes of the Java code around it: the collector cannot enqueue this reference
 * before every call on the view has returned, and none can be made after.
 */
final class NativeView extends PhantomReference<ChartView> {
  private static final ReferenceQueue<ChartView> DROPPED = new ReferenceQueue<ChartView>();
  // A phantom reference is enqueued only while it is itself reachable: here until freed.
  private static final Set<NativeView> UNFREED =
      Collections.synchronizedSet(new HashSet<NativeView>());

  // 0 once freed. Set to 0 only under this reference's lock, so that close() and the thread
  // that frees dropped views never both free it, and that thread sees what close() did.
  // Read unlocked by the methods of the ChartView, under its lock, and by its native methods
  // in the same calls: the freeing thread never runs while one of those can.
  long address;

  NativeView(ChartView view, long address) {
    super(view, DROPPED);
    this.address = address;
    UNFREED.add(this);
  }

  synchronized int destroy() {
    if (address == 0) {
      return Results.OK;
    }
    int result = nativeDestroy(address);
    if (result == Results.OK) {
      address = 0;
    }
    return result;
  }

  // After close(): a cleared reference is not enqueued. If the collector is quicker, the
  // freeing thread finds the view freed already.
  void forget() {
    clear();
    UNFREED.remove(this);
  }

  static void startFreeingDropped() {
    Thread freer = new Thread(new Runnable() {
      @Override
      public void run() {
        for (;;) {
          try {
            ((NativeView) DROPPED.remove()).free();
          } catch (InterruptedException ignored) {
            // Not a request to stop: dropped views are still to be freed.
          }
        }
      }
    }, "chartview-free-dropped");
    freer.setDaemon(true);
    freer.start();
  }

  private void free() {
    destroy();
    UNFREED.remove(this);
  }

  private static native int nativeDestroy(long view);
}
