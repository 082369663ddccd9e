/*
 * A small native host: it embeds one chart view, sends it a usual chart, taps a bar, prints
 * every host-bound event it receives on standard output (the view's log goes to standard
 * error) and writes what the view shows to a PNG file.
 *
 *   host [OUTPUT.png]
 */
#include <cairo.h>
#include <chartview/chartview.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#define CONTENT_WIDTH 640
#define CONTENT_HEIGHT 960

/* Five bars; the fourth carries a field of the host's own, which comes back with it. */
static const char chart_json[] =
    "{\"otherKey\":{\"chartType\":\"usual\",\"xName\":\" day\",\"yName\":\" km\",\"bars\":["
    "{\"xLabel\":1,\"y\":4.2,\"color1\":[0,100,255]},"
    "{\"xLabel\":2,\"y\":7,\"color1\":[0,100,255]},"
    "{\"xLabel\":3,\"y\":5.5,\"color1\":[0,100,255]},"
    "{\"xLabel\":4,\"y\":9,\"color1\":[255,160,0],\"note\":\"longest run\"},"
    "{\"xLabel\":5,\"y\":3,\"color1\":[0,100,255]}]}}";

/* Five bars between side paddings of 50 share 640 units: each 106 wide with a gap of 2, so
   the fourth spans x 374 to 480; its value 9 of a maximum of 10 rises from the baseline at
   y 910 to about y 114. */
#define TAP_X 427.0
#define TAP_Y 800.0

static void on_host_event(const char* event_json, size_t length, void* user) {
  int* count = (int*)user;
  ++*count;
  printf("host event: %.*s\n", (int)length, event_json);
  fflush(stdout);
}

static void on_log(const char* text, size_t length, void* user) {
  (void)user;
  fprintf(stderr, "log: %.*s\n", (int)length, text);
}

static int check(chartview_result result, const char* what) {
  if (result == CHARTVIEW_OK) return 1;
  fprintf(stderr, "host: %s: %s\n", what, chartview_result_text(result));
  return 0;
}

/* Advances the view's clock frame by frame, as a host's display loop would. */
static int run_frames(chartview_view* view, int frames) {
  int i;
  for (i = 0; i < frames; ++i) {
    if (!check(chartview_view_advance(view, 1000.0 / 30.0), "advance")) return 0;
  }
  return 1;
}

/* Cairo's ARGB32 holds each pixel as one native-endian 32-bit word. */
static void rgba_to_cairo(unsigned char* pixels, int width, int height, int stride) {
  int x, y;
  for (y = 0; y < height; ++y) {
    unsigned char* p = pixels + (size_t)y * (size_t)stride;
    for (x = 0; x < width; ++x, p += 4) {
      const unsigned int word = ((unsigned int)p[3] << 24) | ((unsigned int)p[0] << 16) |
                                ((unsigned int)p[1] << 8) | (unsigned int)p[2];
      memcpy(p, &word, 4);
    }
  }
}

static int write_png(chartview_view* view, const char* path) {
  const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, CONTENT_WIDTH);
  unsigned char* pixels = (unsigned char*)malloc((size_t)stride * CONTENT_HEIGHT);
  cairo_surface_t* surface;
  cairo_status_t status;
  if (!pixels) {
    fprintf(stderr, "host: out of memory\n");
    return 0;
  }
  if (!check(chartview_view_render(view, pixels, CONTENT_WIDTH, CONTENT_HEIGHT, (size_t)stride,
                                   CHARTVIEW_PIXEL_RGBA8888),
             "render")) {
    free(pixels);
    return 0;
  }
  rgba_to_cairo(pixels, CONTENT_WIDTH, CONTENT_HEIGHT, stride);
  surface = cairo_image_surface_create_for_data(pixels, CAIRO_FORMAT_ARGB32, CONTENT_WIDTH,
                                                CONTENT_HEIGHT, stride);
  status = cairo_surface_write_to_png(surface, path);
  cairo_surface_destroy(surface);
  free(pixels);
  if (status != CAIRO_STATUS_SUCCESS) {
    fprintf(stderr, "host: cannot write %s: %s\n", path, cairo_status_to_string(status));
    return 0;
  }
  printf("wrote %s\n", path);
  return 1;
}

int main(int argc, char** argv) {
  const char* png_path = argc > 1 ? argv[1] : "chart.png";
  chartview_view* view = NULL;
  int host_events = 0;
  int ok;

  if (!check(chartview_view_create(CONTENT_WIDTH, CONTENT_HEIGHT, CHARTVIEW_ENVIRONMENT_DEVICE,
                                   160.0, (double)time(NULL), &view),
             "create")) {
    return 1;
  }
  /* The callbacks go in before start-up, which ends by announcing the view to the host. */
  ok = check(chartview_view_set_host_event_callback(view, on_host_event, &host_events),
             "set host event callback") &&
       check(chartview_view_set_log_callback(view, on_log, NULL), "set log callback") &&
       check(chartview_view_start(view), "start") &&
       check(chartview_view_send_event(view, "barChartSetData", chart_json), "send event") &&
       /* The view builds the chart 200 ms after the event arrives. */
       run_frames(view, 8) &&
       check(chartview_view_touch(view, CHARTVIEW_TOUCH_BEGAN, TAP_X, TAP_Y), "touch began") &&
       run_frames(view, 2) && write_png(view, png_path) &&
       check(chartview_view_touch(view, CHARTVIEW_TOUCH_ENDED, TAP_X, TAP_Y), "touch ended");

  if (!check(chartview_view_destroy(view), "destroy")) ok = 0;
  printf("%d host events\n", host_events);
  return ok ? 0 : 1;
}
