import java.awt.Dimension;
import java.awt.Graphics;
import java.awt.Graphics2D;
import java.awt.event.KeyAdapter;
import java.awt.event.KeyEvent;
import java.awt.event.MouseAdapter;
import java.awt.event.MouseEvent;
import java.awt.event.WindowAdapter;
import java.awt.event.WindowEvent;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import javax.swing.JFrame;
import javax.swing.JPanel;
import javax.swing.SwingUtilities;
import javax.swing.Timer;
import org.chartview.ChartView;

/**
 * A desktop window host in plain Java: one chart view in a Swing window, the mouse as the
 * finger. It sends a chart as soon as the view announces itself, prints every host-bound event
 * on standard output, and wakes only when the view has something to do: a Timer sleeps until
 * the view's next deadline, and a frame is painted only when the view needs one. The view draws
 * with Swing's own Graphics2D and the desktop's fonts (Graphics2DTarget), which measure its
 * texts too where the library takes a host's measurer.
 *
 *   java -Djava.library.path=LIB_DIR -cp chartview.jar:SwingHost.jar SwingHost [FIELDS.json]
 *
 * FIELDS.json holds the "barChartSetData" event's fields, {"otherKey":{...}}; without it the
 * host sends a week of runs.
 *
 * Without the mouse: Left and Right select the previous and the next bar, Home and End the
 * first and the last, Backspace clears the selection, and the tooltip says the bar under the
 * mouse as a screen reader would.
 */
@SuppressWarnings("serial") // a window, never serialised
public final class SwingHost extends JPanel {
  private static final double CONTENT_WIDTH = 640, CONTENT_HEIGHT = 960;
  private static final String WEEK =
      "{\"otherKey\":{\"chartType\":\"usual\",\"xName\":\" day\",\"yName\":\" km\",\"bars\":["
      + "{\"xLabel\":\"Mo\",\"y\":4.2},{\"xLabel\":\"Tu\",\"y\":7},{\"xLabel\":\"We\",\"y\":5.5},"
      + "{\"xLabel\":\"Th\",\"y\":9,\"color1\":[255,160,0],\"note\":\"longest run \uD83C\uDFC3\"},"
      + "{\"xLabel\":\"Fr\",\"y\":3},{\"xLabel\":\"Sa\",\"y\":11.5},{\"xLabel\":\"Su\",\"y\":6}]}}";

  private final ChartView view;
  private final Timer timer;
  private final long startNanos = System.nanoTime();
  private double viewTime; // ms the view's clock has been advanced by

  private SwingHost(String fieldsJson) {
    setPreferredSize(new Dimension((int) CONTENT_WIDTH / 2, (int) CONTENT_HEIGHT / 2));
    view = new ChartView(
        CONTENT_WIDTH, CONTENT_HEIGHT, false, 96, System.currentTimeMillis() / 1000.0);
    view.setLogListener(line -> System.err.println("log: " + line));
    view.setRejectionListener(reason -> System.err.println("refused: " + reason));
    view.setHostEventListener(event -> {
      System.out.println("host event: " + event);
      // Sent from inside the listener: the view queues it and runs it before start() returns.
      if (event.equals("{\"message\":\"chart-initialized\"}")) {
        view.sendEvent("barChartSetData", fieldsJson);
      }
    });
    view.setTextMeasurer(Graphics2DTarget.MEASURER);
    timer = new Timer(0, e -> wake());
    timer.setRepeats(false);

    MouseAdapter finger = new MouseAdapter() {
      @Override
      public void mousePressed(MouseEvent e) {
        requestFocusInWindow(); // the keys go to the chart touched last
        touch(ChartView.TOUCH_BEGAN, e);
      }
      @Override
      public void mouseDragged(MouseEvent e) {
        touch(ChartView.TOUCH_MOVED, e);
      }
      @Override
      public void mouseReleased(MouseEvent e) {
        touch(ChartView.TOUCH_ENDED, e);
      }
    };
    addMouseListener(finger);
    addMouseMotionListener(finger);
    setFocusable(true);
    addKeyListener(new KeyAdapter() {
      @Override
      public void keyPressed(KeyEvent e) {
        select(e.getKeyCode());
      }
    });
    setToolTipText(""); // registers the panel; getToolTipText says what is under the mouse
    addComponentListener(new java.awt.event.ComponentAdapter() {
      @Override
      public void componentResized(java.awt.event.ComponentEvent e) {
        repaint(); // a frame of the new size
        wake();
      }
    });
    view.start();
  }

  // Brings the view's clock to the real time, has the panel painted if the view changed, and
  // sleeps until the next thing the view has to do. Every input ends here too.
  private void wake() {
    double now = (System.nanoTime() - startNanos) / 1e6;
    if (now > viewTime) {
      view.advance(now - viewTime);
      viewTime = now;
    }
    if (view.needsRender()) {
      repaint();
    }
    double deadline = view.nextDeadline();
    // Nothing pending: sleep until the next input.
    if (deadline < 0) {
      return;
    }
    timer.setInitialDelay((int) Math.max(1, Math.ceil(deadline - viewTime)));
    timer.restart();
  }

  // A mouse position goes back into content units the way the content is drawn.
  private void touch(int phase, MouseEvent e) {
    double[] content = contentPoint(e.getX(), e.getY());
    wake(); // the view's clock at the time of the touch
    view.touch(phase, content[0], content[1]);
    wake();
  }

  // The selection as the keys move it, from no selection Right to the first bar and Left to
  // the last. The bar reaches the host-event listener as a touched one does.
  private void select(int key) {
    int count = view.accessibleCount(), selected = view.selectedBar(), next;
    if (count == 0 && key != KeyEvent.VK_BACK_SPACE) {
      return; // no bar to go to
    }
    switch (key) {
      case KeyEvent.VK_BACK_SPACE:
        next = -1;
        break;
      case KeyEvent.VK_HOME:
        next = 0;
        break;
      case KeyEvent.VK_END:
        next = count - 1;
        break;
      case KeyEvent.VK_LEFT:
        next = selected < 0 ? count - 1 : Math.max(selected - 1, 0);
        break;
      case KeyEvent.VK_RIGHT:
        next = selected < 0 ? 0 : Math.min(selected + 1, count - 1);
        break;
      default:
        return;
    }
    wake(); // the view's clock at the time of the key
    try {
      if (next < 0) {
        view.clearSelection();
      } else if (next != selected) {
        view.selectBar(next);
      }
    } catch (IllegalStateException noSelection) {
      // A sleep chart, or one of no type, takes no selection; nor does the waiting screen.
    }
    wake();
  }

  // A content point from a point of the panel: the content is drawn scaled by one factor and
  // centred.
  private double[] contentPoint(int x, int y) {
    double scale = Math.min(getWidth() / CONTENT_WIDTH, getHeight() / CONTENT_HEIGHT);
    return new double[] {(x - (getWidth() - CONTENT_WIDTH * scale) / 2) / scale,
        (y - (getHeight() - CONTENT_HEIGHT * scale) / 2) / scale};
  }

  @Override
  public String getToolTipText(MouseEvent e) {
    double[] content = contentPoint(e.getX(), e.getY());
    int node = view.accessibleAt(content[0], content[1]);
    return node < 0 ? null : view.accessibleNode(node).label();
  }

  // Swing's own back buffer: the view's calls land on it, over the panel's background.
  @Override
  protected void paintComponent(Graphics g) {
    super.paintComponent(g);
    Graphics2D canvas = (Graphics2D) g.create();
    try {
      view.draw(Math.max(getWidth(), 1), Math.max(getHeight(), 1), new Graphics2DTarget(canvas));
    } finally {
      canvas.dispose();
    }
  }

  public static void main(String[] args) throws Exception {
    String fields =
        args.length > 0 ? Files.readString(Path.of(args[0]), StandardCharsets.UTF_8) : WEEK;
    SwingUtilities.invokeLater(() -> {
      SwingHost host = new SwingHost(fields);
      JFrame window = new JFrame("chartview " + ChartView.version());
      window.setDefaultCloseOperation(JFrame.DISPOSE_ON_CLOSE);
      window.addWindowListener(new WindowAdapter() {
        @Override
        public void windowClosed(WindowEvent e) {
          host.timer.stop();
          host.view.close();
        }
      });
      window.add(host);
      window.pack();
      window.setVisible(true);
      host.requestFocusInWindow();
    });
  }
}
