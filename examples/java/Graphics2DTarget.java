import java.awt.BasicStroke;
import java.awt.Color;
import java.awt.Font;
import java.awt.GradientPaint;
import java.awt.Graphics2D;
import java.awt.RenderingHints;
import java.awt.Shape;
import java.awt.font.FontRenderContext;
import java.awt.font.LineMetrics;
import java.awt.geom.Line2D;
import java.awt.geom.Path2D;
import java.awt.geom.Rectangle2D;
import java.awt.image.BufferedImage;
import java.awt.image.DataBufferInt;
import java.util.ArrayDeque;
import java.util.Deque;
import java.util.HashMap;
import java.util.Map;
import org.chartview.DrawTarget;
import org.chartview.TextMeasurer;

/**
 * The view's drawing calls on a java.awt.Graphics2D, antialiased, with the desktop's own fonts:
 * what a Swing host, or one drawing into a BufferedImage, hands ChartView.draw. {@link #MEASURER}
 * measures with the same fonts, so that the view lays its texts out as they are drawn.
 */
public final class Graphics2DTarget implements DrawTarget {
  private static final String FAMILY = Font.SANS_SERIF;
  // Antialiased, fractional metrics: the widths that drawing uses, at any size.
  private static final FontRenderContext MEASURING = new FontRenderContext(null, true, true);

  private final Graphics2D g;
  private final Deque<Shape> clips = new ArrayDeque<>();
  // The image drawImage copies into, kept while the images keep their size (the loading
  // indicator's frames do).
  private BufferedImage image;

  /** Draws on {@code g} from its current transform and clip. */
  public Graphics2DTarget(Graphics2D g) {
    this.g = g;
    g.setRenderingHint(RenderingHints.KEY_ANTIALIASING, RenderingHints.VALUE_ANTIALIAS_ON);
    g.setRenderingHint(
        RenderingHints.KEY_TEXT_ANTIALIASING, RenderingHints.VALUE_TEXT_ANTIALIAS_ON);
    g.setRenderingHint(
        RenderingHints.KEY_FRACTIONALMETRICS, RenderingHints.VALUE_FRACTIONALMETRICS_ON);
    // Shapes where the view puts them, not moved to the pixel grid.
    g.setRenderingHint(RenderingHints.KEY_STROKE_CONTROL, RenderingHints.VALUE_STROKE_PURE);
  }

  /** Measures with the fonts the targets draw with, for ChartView.setTextMeasurer. */
  public static final TextMeasurer MEASURER = (text, size, bold) -> {
    Font font = new Font(FAMILY, bold ? Font.BOLD : Font.PLAIN, 1).deriveFont((float) size);
    LineMetrics line = font.getLineMetrics(text, MEASURING);
    return new double[] {
        font.getStringBounds(text, MEASURING).getWidth(), line.getAscent(), line.getDescent()};
  };

  // A frame sets its texts in a few sizes: each font is made once.
  private final Map<Long, Font> fonts = new HashMap<>();

  private Font font(double size, boolean bold) {
    long key = Float.floatToIntBits((float) size) << 1 | (bold ? 1 : 0);
    return fonts.computeIfAbsent(
        key, k -> new Font(FAMILY, bold ? Font.BOLD : Font.PLAIN, 1).deriveFont((float) size));
  }

  @Override
  public void save() {
    clips.push(g.getClip() == null ? NO_CLIP : g.getClip());
  }

  @Override
  public void restore() {
    Shape clip = clips.pop();
    g.setClip(clip == NO_CLIP ? null : clip);
  }

  // Stands for "no clip" in the stack, which holds no null.
  private static final Shape NO_CLIP = new Rectangle2D.Double();

  @Override
  public void clipRect(double x, double y, double w, double h) {
    g.clip(new Rectangle2D.Double(x, y, w, h));
  }

  @Override
  public void fillRect(double x, double y, double w, double h, int argb) {
    g.setPaint(new Color(argb, true));
    g.fill(new Rectangle2D.Double(x, y, w, h));
  }

  @Override
  public void fillRectGradient(
      double x, double y, double w, double h, int topArgb, int bottomArgb) {
    g.setPaint(new GradientPaint(
        0, (float) y, new Color(topArgb, true), 0, (float) (y + h), new Color(bottomArgb, true)));
    g.fill(new Rectangle2D.Double(x, y, w, h));
  }

  @Override
  public void strokeLine(double x1, double y1, double x2, double y2, double width, int argb) {
    g.setPaint(new Color(argb, true));
    g.setStroke(new BasicStroke((float) width, BasicStroke.CAP_BUTT, BasicStroke.JOIN_MITER));
    g.draw(new Line2D.Double(x1, y1, x2, y2));
  }

  @Override
  public void strokePolyline(double[] xy, int points, double width, int argb) {
    if (points < 2) {
      return;
    }
    Path2D.Double path = new Path2D.Double(Path2D.WIND_NON_ZERO, points);
    path.moveTo(xy[0], xy[1]);
    for (int i = 1; i < points; ++i) {
      path.lineTo(xy[2 * i], xy[2 * i + 1]);
    }
    g.setPaint(new Color(argb, true));
    g.setStroke(new BasicStroke((float) width, BasicStroke.CAP_BUTT, BasicStroke.JOIN_MITER, 10));
    g.draw(path);
  }

  @Override
  public void drawText(String text, double x, double y, double anchorX, double anchorY, double size,
      boolean bold, int argb) {
    Font font = font(size, bold);
    FontRenderContext context = g.getFontRenderContext();
    LineMetrics line = font.getLineMetrics(text, context);
    double width = font.getStringBounds(text, context).getWidth();
    double top = y - anchorY * (line.getAscent() + line.getDescent());
    g.setFont(font);
    g.setPaint(new Color(argb, true));
    g.drawString(text, (float) (x - anchorX * width), (float) (top + line.getAscent()));
  }

  @Override
  public void drawImage(int[] argbPremultiplied, int imageWidth, int imageHeight, double x,
      double y, double w, double h) {
    if (image == null || image.getWidth() != imageWidth || image.getHeight() != imageHeight) {
      image = new BufferedImage(imageWidth, imageHeight, BufferedImage.TYPE_INT_ARGB_PRE);
    }
    // An INT_ARGB_PRE image's pixels are the words the view hands over.
    int[] pixels = ((DataBufferInt) image.getRaster().getDataBuffer()).getData();
    System.arraycopy(argbPremultiplied, 0, pixels, 0, imageWidth * imageHeight);
    g.drawImage(image, (int) Math.round(x), (int) Math.round(y), (int) Math.round(w),
        (int) Math.round(h), null);
  }

  @Override
  public void beginLayer(int layer, long revision) {
    // Drawn every frame: a host that records layers keeps them by revision here.
  }

  @Override
  public void endLayer(int layer) {}
}
