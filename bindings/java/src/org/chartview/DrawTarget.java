package org.chartview;

/**
 * A host's own canvas, which {@link ChartView#draw} tells what a frame shows, call after call,
 * so that the host draws it with its platform's canvas (its fonts, font scale, GPU and caching)
 * instead of taking pixels.
 *
 * <p>Coordinates are in the target's pixels, after the same fit into width x height as {@link
 * ChartView#render(int[], int, int)}: the content scaled by one factor and centred. Colours are
 * packed 0xAARRGGBB words, not premultiplied (what android.graphics.Paint.setColor and
 * java.awt.Color take); opacity that a group of the chart passes on is already folded into them.
 * The calls of one frame, in order, say everything the frame shows over a transparent target.
 *
 * <p>The calls may not call back into the view: any call on it from inside them throws {@link
 * IllegalStateException}. An exception a call throws ends the frame for the target (it is
 * called no more in that frame) and is thrown by {@link ChartView#draw}.
 */
public interface DrawTarget {
  /** Pushes the clip; calls nest. */
  void save();

  /** Pops the clip that the matching {@link #save} pushed. */
  void restore();

  /** Intersects the clip with the rectangle. */
  void clipRect(double x, double y, double w, double h);

  /** Fills the rectangle, antialiased where its edges fall between pixels. */
  void fillRect(double x, double y, double w, double h, int argb);

  /**
   * As {@link #fillRect}, with a vertical gradient from topArgb at the rectangle's top edge to
   * bottomArgb at its bottom edge, linear in the straight (not premultiplied) components.
   */
  void fillRectGradient(double x, double y, double w, double h, int topArgb, int bottomArgb);

  /** A segment of that width centred on it, with butt ends. */
  void strokeLine(double x1, double y1, double x2, double y2, double width, int argb);

  /**
   * {@code points} points, x at xy[2 i] and y at xy[2 i + 1], joined by mitred joins (mitre
   * limit 10) with butt ends. The array may be longer than 2 x points; it is the binding's,
   * reused for the next call: copy what must outlive this one.
   */
  void strokePolyline(double[] xy, int points, double width, int argb);

  /**
   * A text at its anchor point, measured and placed with the host's own font of {@code size}
   * pixels, bold or not: the text's box, as wide as the host measures it and as tall as its
   * ascent plus descent, has the fractions anchorX of its width and anchorY of its height (0 left
   * or top, 1 right or bottom) at x, y, and its baseline lies the ascent below the box's top.
   */
  void drawText(String text, double x, double y, double anchorX, double anchorY, double size,
      boolean bold, int argb);

  /**
   * An image of imageWidth x imageHeight pixels, row after row from index 0, each a packed
   * premultiplied 0xAARRGGBB word (what a BufferedImage of TYPE_INT_ARGB_PRE holds), drawn into
   * the rectangle x, y, w, h, which is always of whole pixels, image pixel for target pixel: the
   * loading indicator's frame, and the columns of bars thinner than a pixel merged into one
   * image. The array may be longer than the image; it is the binding's, reused for the next
   * call: copy what must outlive this one.
   */
  void drawImage(int[] argbPremultiplied, int imageWidth, int imageHeight, double x, double y,
      double w, double h);

  /**
   * Opens a layer, closed by {@link #endLayer} with the same number: layer 0 is the chart and
   * what lies under it, layer 1 what is drawn over it (the pointer line that follows a finger).
   * While a layer's revision is unchanged it shows the same, so a host may replay what it
   * recorded of it (a Picture, a RenderNode) instead of the calls in between.
   */
  void beginLayer(int layer, long revision);

  /** Closes the layer {@link #beginLayer} opened. */
  void endLayer(int layer);
}
