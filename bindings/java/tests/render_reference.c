/*
 * Draws a session through the C host interface and writes the buffer as it came: premultiplied
 * bytes in FORMAT's order (a chartview_pixel_format, RGBA when it is left out), row after row.
 * The Java binding's pixels for the same session must be these.
 *
 *   render_reference CONTENT_W CONTENT_H FIELDS_FILE TOUCH_X TOUCH_Y WIDTH HEIGHT OUT [FORMAT]
 *
 * The session: start, the "barChartSetData" event with the file's fields, 250 ms, a touch that
 * begins at TOUCH_X, TOUCH_Y, then the render.
 */
#include <chartview/chartview.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

#include "read_file.h"

static int check(chartview_result result, const char* what) {
  if (result == CHARTVIEW_OK) return 1;
  fprintf(stderr, "render_reference: %s: %s\n", what, chartview_result_text(result));
  return 0;
}

int main(int argc, char** argv) {
  chartview_view* view = NULL;
  char* fields;
  uint32_t* pixels;
  int width, height, format, ok;
  FILE* out;
  if (argc != 9 && argc != 10) {
    fprintf(stderr,
            "usage: render_reference CONTENT_W CONTENT_H FIELDS_FILE TOUCH_X TOUCH_Y WIDTH "
            "HEIGHT OUT [FORMAT]\n");
    return 2;
  }
  format = argc == 10 ? atoi(argv[9]) : CHARTVIEW_PIXEL_RGBA8888;
  width = atoi(argv[6]);
  height = atoi(argv[7]);
  fields = read_file(argv[3]);
  pixels = width > 0 && height > 0 ? calloc((size_t)width * (size_t)height, 4) : NULL;
  if (!fields || !pixels) {
    fprintf(stderr, "render_reference: cannot read %s or size the buffer\n", argv[3]);
    return 1;
  }
  ok = check(chartview_view_create(atof(argv[1]), atof(argv[2]), CHARTVIEW_ENVIRONMENT_DEVICE, 160,
                                   0, &view),
             "create") &&
       check(chartview_view_start(view), "start") &&
       check(chartview_view_send_event(view, "barChartSetData", fields), "send") &&
       check(chartview_view_advance(view, 250), "advance") &&
       check(chartview_view_touch(view, CHARTVIEW_TOUCH_BEGAN, atof(argv[4]), atof(argv[5])),
             "touch") &&
       check(chartview_view_render(view, pixels, width, height, (size_t)width * 4, format),
             "render");
  if (view) chartview_view_destroy(view);
  if (ok) {
    out = fopen(argv[8], "wb");
    ok = out &&
         fwrite(pixels, 4, (size_t)width * (size_t)height, out) == (size_t)width * (size_t)height;
    if (out && fclose(out) != 0) ok = 0;
    if (!ok) fprintf(stderr, "render_reference: cannot write %s\n", argv[8]);
  }
  free(pixels);
  free(fields);
  return ok ? 0 : 1;
}
