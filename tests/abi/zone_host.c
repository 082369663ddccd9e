/*
 * A host that shows a night across New York's change to summer time (14 March 2021, 2am EST
 * becomes 3am EDT) in the zone it names, or from offsets of its own as a phone's zone API
 * would give them, and prints what a screen reader hears of each bar and a hash of the
 * pixels:
 *
 *   zone_host name|offsets
 *
 * Exits 3 when the view refuses the zone's name.
 */
#include <chartview/chartview.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#define WIDTH 300
#define HEIGHT 200
#define BARS 40

/* New York in 2021 as the host knows it: EDT from 14 March 07:00 UTC to 7 November 06:00 UTC,
   EST otherwise; the host knows no other year. */
static int new_york_2021(double utc_ms, double* offset_seconds, void* user) {
  (void)user;
  if (utc_ms < 1609459200000.0 || utc_ms >= 1640995200000.0) return 1;
  *offset_seconds = utc_ms >= 1615705200000.0 && utc_ms < 1636264800000.0 ? -14400 : -18000;
  return 0;
}

static void print_text(const char* text, size_t length, void* user) {
  (void)user;
  fwrite(text, 1, length, stdout);
  fputc('\n', stdout);
}

static int check(chartview_result result, const char* what) {
  if (result == CHARTVIEW_OK) return 1;
  fprintf(stderr, "%s: %s\n", what, chartview_result_text(result));
  return 0;
}

int main(int argc, char** argv) {
  static uint32_t pixels[WIDTH * HEIGHT];
  char fields[BARS * 48 + 64];
  size_t used, i;
  uint64_t hash = 1469598103934665603u;
  const unsigned char* bytes = (const unsigned char*)pixels;
  chartview_view* view = NULL;
  int by_name;

  if (argc != 2 || (strcmp(argv[1], "name") != 0 && strcmp(argv[1], "offsets") != 0)) {
    fprintf(stderr, "usage: zone_host name|offsets\n");
    return 2;
  }
  by_name = strcmp(argv[1], "name") == 0;
  if (!check(chartview_view_create(WIDTH, HEIGHT, CHARTVIEW_ENVIRONMENT_DEVICE, 160, 0, &view),
             "create")) {
    return 1;
  }
  if (by_name) {
    if (chartview_view_set_time_zone(view, "America/New_York") != CHARTVIEW_OK) {
      fprintf(stderr, "the zone database has no America/New_York\n");
      chartview_view_destroy(view);
      return 3;
    }
  } else if (!check(chartview_view_set_time_zone_offsets(view, new_york_2021, NULL), "offsets")) {
    return 1;
  }
  /* Ten minutes apart from midnight EST (05:00 UTC). */
  used = (size_t)sprintf(fields, "{\"otherKey\":{\"chartType\":\"sleep\",\"bars\":[");
  for (i = 0; i < BARS; ++i) {
    used += (size_t)sprintf(fields + used, "%s{\"xLabel\":%.0f,\"y\":1}", i ? "," : "",
                            1615698000000.0 + 600000.0 * (double)i);
  }
  sprintf(fields + used, "]}}");
  if (!check(chartview_view_start(view), "start") ||
      !check(chartview_view_send_event(view, "barChartSetData", fields), "send") ||
      !check(chartview_view_advance(view, 200), "advance") ||
      !check(chartview_view_accessible_summary(view, print_text, NULL), "summary")) {
    return 1;
  }
  for (i = 0; i < BARS; ++i) {
    if (!check(chartview_view_accessible_node(view, i, print_text, NULL), "node")) return 1;
  }
  if (!check(
          chartview_view_render(view, pixels, WIDTH, HEIGHT, WIDTH * 4, CHARTVIEW_PIXEL_RGBA8888),
          "render")) {
    return 1;
  }
  for (i = 0; i < sizeof pixels; ++i) hash = (hash ^ bytes[i]) * 1099511628211u;
  printf("pixels %016llx\n", (unsigned long long)hash);
  chartview_view_destroy(view);
  return 0;
}
