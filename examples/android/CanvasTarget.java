// NOT COMPILED: a sketch on paper. There is no Android SDK on the machines this project is
// built on, so this file is neither built nor run; it shows how a host would hand the view's
// drawing calls to android.graphics.Canvas and Paint.
package com.example.chart;

import android.graphics.Bitmap;
import android.graphics.Canvas;
import android.graphics.LinearGradient;
import android.graphics.Paint;
import android.graphics.Path;
import android.graphics.Rect;
import android.graphics.RectF;
import android.graphics.Shader;
import android.graphics.Typeface;
import org.chartview.DrawTarget;
import org.chartview.TextMeasurer;

/** The view's calls on a View's Canvas, in the system's fonts and at its font scale. */
final class CanvasTarget implements DrawTarget {
  private final Paint fill = new Paint(Paint.ANTI_ALIAS_FLAG);
  private final Paint stroke = new Paint(Paint.ANTI_ALIAS_FLAG);
  private final Paint text = new Paint(Paint.ANTI_ALIAS_FLAG);
  private final Paint.FontMetrics metrics = new Paint.FontMetrics();
  private final Path path = new Path();
  private final RectF rect = new RectF();
  private final Rect src = new Rect();
  private Bitmap image;
  private Canvas canvas;

  CanvasTarget() {
    stroke.setStyle(Paint.Style.STROKE);
    stroke.setStrokeCap(Paint.Cap.BUTT);
    stroke.setStrokeJoin(Paint.Join.MITER);
    stroke.setStrokeMiter(10);
  }

  /** From onDraw: chart.draw(getWidth(), getHeight(), target.on(canvas)). */
  CanvasTarget on(Canvas canvas) {
    this.canvas = canvas;
    return this;
  }

  /** For ChartView.setTextMeasurer, before start(): the same typefaces, in content units. */
  static final TextMeasurer MEASURER = (s, size, bold) -> {
    Paint p = new Paint(Paint.ANTI_ALIAS_FLAG);
    p.setTypeface(bold ? Typeface.DEFAULT_BOLD : Typeface.DEFAULT);
    p.setTextSize((float) size);
    Paint.FontMetrics m = p.getFontMetrics();
    return new double[] {p.measureText(s), -m.ascent, m.descent};
  };

  @Override public void save() { canvas.save(); }
  @Override public void restore() { canvas.restore(); }

  @Override public void clipRect(double x, double y, double w, double h) {
    canvas.clipRect((float) x, (float) y, (float) (x + w), (float) (y + h));
  }

  @Override public void fillRect(double x, double y, double w, double h, int argb) {
    fill.setShader(null);
    fill.setColor(argb);
    canvas.drawRect((float) x, (float) y, (float) (x + w), (float) (y + h), fill);
  }

  @Override
  public void fillRectGradient(double x, double y, double w, double h, int top, int bottom) {
    fill.setShader(new LinearGradient(0, (float) y, 0, (float) (y + h), top, bottom,
        Shader.TileMode.CLAMP));
    canvas.drawRect((float) x, (float) y, (float) (x + w), (float) (y + h), fill);
  }

  @Override
  public void strokeLine(double x1, double y1, double x2, double y2, double width, int argb) {
    stroke.setColor(argb);
    stroke.setStrokeWidth((float) width);
    canvas.drawLine((float) x1, (float) y1, (float) x2, (float) y2, stroke);
  }

  @Override public void strokePolyline(double[] xy, int points, double width, int argb) {
    path.rewind();
    path.moveTo((float) xy[0], (float) xy[1]);
    for (int i = 1; i < points; ++i) path.lineTo((float) xy[2 * i], (float) xy[2 * i + 1]);
    stroke.setColor(argb);
    stroke.setStrokeWidth((float) width);
    canvas.drawPath(path, stroke);
  }

  @Override
  public void drawText(String s, double x, double y, double anchorX, double anchorY, double size,
      boolean bold, int argb) {
    text.setTypeface(bold ? Typeface.DEFAULT_BOLD : Typeface.DEFAULT);
    text.setTextSize((float) size);
    text.setColor(argb);
    text.getFontMetrics(metrics);
    float width = text.measureText(s), ascent = -metrics.ascent;
    float top = (float) (y - anchorY * (ascent + metrics.descent));
    canvas.drawText(s, (float) (x - anchorX * width), top + ascent, text);
  }

  @Override
  public void drawImage(int[] argbPremultiplied, int w, int h, double x, double y, double dw,
      double dh) {
    if (image == null || image.getWidth() != w || image.getHeight() != h) {
      image = Bitmap.createBitmap(w, h, Bitmap.Config.ARGB_8888);
    }
    // setPixels takes straight colours; a premultiplied Bitmap stores them premultiplied again.
    // The words here are premultiplied already: copyPixelsFromBuffer of an IntBuffer takes
    // them as the Bitmap stores them (on a little-endian device, ARGB words are B, G, R, A in
    // memory, which an ARGB_8888 Bitmap is not: swap R and B first, or use render(ByteBuffer)
    // with PIXEL_RGBA8888 for whole frames).
    image.copyPixelsFromBuffer(java.nio.IntBuffer.wrap(swapRedBlue(argbPremultiplied, w * h), 0, w * h));
    src.set(0, 0, w, h);
    rect.set((float) x, (float) y, (float) (x + dw), (float) (y + dh));
    canvas.drawBitmap(image, src, rect, null);
  }

  private int[] swapped = new int[0];

  private int[] swapRedBlue(int[] argb, int count) {
    if (swapped.length < count) swapped = new int[count];
    for (int i = 0; i < count; ++i) {
      int p = argb[i];
      swapped[i] = p & 0xFF00FF00 | (p >>> 16 & 0xFF) | (p & 0xFF) << 16;
    }
    return swapped;
  }

  // Drawn every frame here; a host keeps layer 0 in a RenderNode or Picture while its
  // revision stays, and replays it instead of the calls between beginLayer and endLayer.
  @Override public void beginLayer(int layer, long revision) {}
  @Override public void endLayer(int layer) {}
}
