/*
 * A host's frame loop: the view's clock follows the wall clock, the loop sleeps until the
 * view's next deadline, advances the clock to it and renders only when the view says that
 * something changed. A real host also wakes for the user's touches; this one has none.
 *
 * It sends a chart, lets the waiting circle turn until the chart is built, then idles, and
 * prints how many frames it rendered, how often it woke and the CPU time it used, over all
 * and while idle:
 *
 *   frame_loop [--seconds S] [--every-frame]
 *
 * S defaults to 3. --every-frame is the loop without the view's help, for comparison: it
 * advances and renders 60 times a second whatever happens.
 */
#define _POSIX_C_SOURCE 200809L
#include <chartview/chartview.h>
#include <errno.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <time.h>

#define CONTENT_WIDTH 360
#define CONTENT_HEIGHT 640

static const char chart_json[] =
    "{\"otherKey\":{\"chartType\":\"usual\",\"bars\":["
    "{\"xLabel\":1,\"y\":4},{\"xLabel\":2,\"y\":7},{\"xLabel\":3,\"y\":5}]}}";

static double wall_ms(void) {
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return (double)now.tv_sec * 1000.0 + (double)now.tv_nsec / 1e6;
}

static double cpu_ms(void) {
  struct rusage usage;
  getrusage(RUSAGE_SELF, &usage);
  return (double)(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000.0 +
         (double)(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000.0;
}

static void sleep_ms(double ms) {
  struct timespec span;
  if (ms <= 0) return;
  span.tv_sec = (time_t)(ms / 1000.0);
  span.tv_nsec = (long)((ms - (double)span.tv_sec * 1000.0) * 1e6);
  while (nanosleep(&span, &span) != 0 && errno == EINTR) {
  }
}

static int check(chartview_result result, const char* what) {
  if (result == CHARTVIEW_OK) return 1;
  fprintf(stderr, "frame_loop: %s: %s\n", what, chartview_result_text(result));
  return 0;
}

int main(int argc, char** argv) {
  double seconds = 3;
  int every_frame = 0, i;
  chartview_view* view = NULL;
  uint32_t* pixels = NULL;
  double start, view_now = 0, end_ms, idle_since_ms = -1, idle_cpu = 0;
  long frames = 0, wakeups = 0;
  int ok = 1;

  for (i = 1; i < argc; ++i) {
    if (strcmp(argv[i], "--seconds") == 0 && i + 1 < argc) {
      seconds = atof(argv[++i]);
    } else if (strcmp(argv[i], "--every-frame") == 0) {
      every_frame = 1;
    } else {
      fprintf(stderr, "usage: frame_loop [--seconds S] [--every-frame]\n");
      return 2;
    }
  }
  pixels = malloc((size_t)CONTENT_WIDTH * CONTENT_HEIGHT * 4);
  if (!pixels) return 1;
  ok = check(chartview_view_create(CONTENT_WIDTH, CONTENT_HEIGHT, CHARTVIEW_ENVIRONMENT_DEVICE, 160,
                                   (double)time(NULL), &view),
             "create") &&
       check(chartview_view_start(view), "start") &&
       check(chartview_view_send_event(view, "barChartSetData", chart_json), "send");

  start = wall_ms();
  end_ms = seconds * 1000.0;
  while (ok) {
    double now = wall_ms() - start, deadline = -1, wake;
    int needs = 0;
    if (now >= end_ms) break;
    /* The view's clock follows the wall clock: everything due by now runs. */
    ok = check(chartview_view_advance(view, now - view_now), "advance");
    view_now = now;
    ok = ok && check(chartview_view_needs_render(view, &needs), "needs_render");
    if (every_frame) needs = 1;
    if (ok && needs) {
      ok = check(chartview_view_render(view, pixels, CONTENT_WIDTH, CONTENT_HEIGHT,
                                       (size_t)CONTENT_WIDTH * 4, CHARTVIEW_PIXEL_BGRA8888),
                 "render");
      ++frames;
      /* ...here a host would hand the pixels to its screen. */
    }
    ok = ok && check(chartview_view_next_deadline(view, &deadline), "next_deadline");
    if (!ok) break;
    if (deadline < 0 && idle_since_ms < 0) {
      /* Nothing pending: from here on the loop only waits. */
      idle_since_ms = now;
      idle_cpu = cpu_ms();
    }
    wake = deadline < 0 || deadline > end_ms ? end_ms : deadline;
    if (every_frame) wake = now + 1000.0 / 60;
    sleep_ms(wake - (wall_ms() - start));
    ++wakeups;
  }
  if (ok) {
    const double total_cpu = cpu_ms();
    const double wall = wall_ms() - start;
    printf("frames %ld, wake-ups %ld, CPU %.1f ms in %.0f ms of wall time\n", frames, wakeups,
           total_cpu, wall);
    if (idle_since_ms >= 0) {
      printf("idle from %.0f ms: CPU %.3f ms in %.0f ms of wall time\n", idle_since_ms,
             total_cpu - idle_cpu, wall - idle_since_ms);
    }
  }
  if (view) chartview_view_destroy(view);
  free(pixels);
  return ok ? 0 : 1;
}
