/*
 * chartview: an embeddable interactive bar-chart view, for native hosts.
 *
 * The host creates a view, starts it, feeds it runtime events and touches, drives its clock
 * and asks it for pixels; the view calls the host back with host-bound events and console log
 * lines. Every function returns a chartview_result; none of them aborts or throws on bad
 * arguments.
 *
 * Threads: a view is used from one thread at a time (any thread, but never two at once), and
 * its callbacks run on the thread that made the call. Views are fully independent of each
 * other: two views in one process, on one thread or on two, share no state. A data event
 * whose list of bars is longer than 8 MiB is read by up to four threads: the calling one and
 * up to three of the library's, which run only inside chartview_view_advance, while the
 * handling of that event (due 200 ms after it was sent) runs, and end before that handling
 * does. chartview_view_set_reader_threads chooses how many, or none.
 *
 * Memory: the library frees everything it allocates; strings passed in are copied before the
 * call returns, and strings passed to callbacks live only until the callback returns.
 *
 * Re-entry: a callback may answer at once. chartview_view_send_event, chartview_view_touch
 * and chartview_view_call made from inside a callback of the same view check their
 * arguments, are queued and return CHARTVIEW_OK; they run in the order they were made as
 * soon as the running call's own work is done, before that call returns to the host. What
 * they send in turn queues behind them. The running call's result is its own, or the first
 * failure among the queued calls when it succeeded itself. Every other function given the
 * view from inside one of its callbacks returns CHARTVIEW_ERROR_INVALID_STATE.
 */
#ifndef CHARTVIEW_CHARTVIEW_H
#define CHARTVIEW_CHARTVIEW_H

#include <stddef.h>

#if defined(_WIN32)
#if defined(CHARTVIEW_BUILDING_LIBRARY)
#define CHARTVIEW_API __declspec(dllexport)
#else
#define CHARTVIEW_API __declspec(dllimport)
#endif
#elif defined(__GNUC__)
#define CHARTVIEW_API __attribute__((visibility("default")))
#else
#define CHARTVIEW_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* A view: one running chart app with its own display, clock, event bus and callbacks. */
typedef struct chartview_view chartview_view;

typedef enum chartview_result {
  CHARTVIEW_OK = 0,
  /* A pointer argument that must not be NULL was NULL. */
  CHARTVIEW_ERROR_NULL_ARGUMENT = 1,
  /* A number, size or enum value outside what the function takes. */
  CHARTVIEW_ERROR_INVALID_ARGUMENT = 2,
  /* The view cannot take the call now: it has already started, or a call on it is running. */
  CHARTVIEW_ERROR_INVALID_STATE = 3,
  CHARTVIEW_ERROR_OUT_OF_MEMORY = 4,
  /* Anything else that went wrong inside. After it
     (and after CHARTVIEW_ERROR_OUT_OF_MEMORY) the view may be left part-way through a step;
     destroying it is always safe. */
  CHARTVIEW_ERROR_INTERNAL = 5
} chartview_result;

/* Where the view believes it runs. In the simulator the app feeds itself test data. */
typedef enum chartview_environment {
  CHARTVIEW_ENVIRONMENT_DEVICE = 0,
  CHARTVIEW_ENVIRONMENT_SIMULATOR = 1
} chartview_environment;

typedef enum chartview_touch_phase {
  CHARTVIEW_TOUCH_BEGAN = 0,
  CHARTVIEW_TOUCH_MOVED = 1,
  CHARTVIEW_TOUCH_ENDED = 2,
  CHARTVIEW_TOUCH_CANCELED = 3
} chartview_touch_phase;

/* Byte order of a pixel in memory, whatever the machine's endianness. Colours are
   premultiplied by alpha. */
typedef enum chartview_pixel_format {
  CHARTVIEW_PIXEL_RGBA8888 = 0,
  CHARTVIEW_PIXEL_BGRA8888 = 1
} chartview_pixel_format;

/* A host-bound event: the JSON text of a record such as {"message":"touch-up"} or
   {"data":{...the selected bar...}}, NUL-terminated, `length` bytes without the NUL. */
typedef void (*chartview_host_event_callback)(const char* event_json, size_t length, void* user);

/* One console log entry, NUL-terminated, `length` bytes without the NUL: a line whose fields
   are separated by tabs, or a pretty-printed record of several lines written at once. */
typedef void (*chartview_log_callback)(const char* text, size_t length, void* user);

/* A short English text for a result code; never NULL, also for an unknown code. */
CHARTVIEW_API const char* chartview_result_text(int result);

/* The library's version, "MAJOR.MINOR.PATCH": the version of its CMake package and of
   chartview.pc. Never NULL; the text lives as long as the library is loaded. */
CHARTVIEW_API const char* chartview_version(void);

/* Creates a view of content_width x content_height content units (each from 1 to 16384), in
   `environment` (a chartview_environment), with the display's horizontal density in dpi
   (finite, above 0; it is only logged) and the wall-clock time at view time 0 in seconds
   since 1970 (of magnitude at most 1e15). The view's clock starts at 0 ms. On success
   *out_view holds the view, else NULL. Nothing runs until chartview_view_start. The view
   needs no font of the machine: its fonts are built into the library (see
   chartview_view_set_fonts). Its time zone is the one TZ names at this call (see
   chartview_view_set_time_zone). */
CHARTVIEW_API chartview_result chartview_view_create(double content_width, double content_height,
                                                     int environment, double density_dpi,
                                                     double epoch_seconds,
                                                     chartview_view** out_view);

/* Destroys the view and everything it holds; its callbacks are not called again. */
CHARTVIEW_API chartview_result chartview_view_destroy(chartview_view* view);

/* Sets the function that receives host-bound events, with `user` passed back to it; NULL
   stops the delivery. Set it before chartview_view_start to receive "chart-initialized". */
CHARTVIEW_API chartview_result chartview_view_set_host_event_callback(
    chartview_view* view, chartview_host_event_callback callback, void* user);

/* Sets the function that receives console log entries, with `user` passed back to it; NULL
   stops the log (and its formatting). */
CHARTVIEW_API chartview_result chartview_view_set_log_callback(chartview_view* view,
                                                               chartview_log_callback callback,
                                                               void* user);

/* Adds the font file at `path` as a fallback face: characters the system font lacks are
   taken from the fallback faces in the order they were added, then from the faces the
   desktop's font configuration (fontconfig) finds, where there is one. A file that is not a
   usable font gives CHARTVIEW_ERROR_INVALID_ARGUMENT and changes nothing. Before
   chartview_view_start, as chartview_view_set_fonts: texts are measured when they are made,
   so the faces change only before any is; after it, CHARTVIEW_ERROR_INVALID_STATE. */
CHARTVIEW_API chartview_result chartview_view_add_fallback_font(chartview_view* view,
                                                                const char* path);

/* Runs the app's start-up once: the waiting screen, the data listener and, last, the
   host-bound message "chart-initialized". A second call gives CHARTVIEW_ERROR_INVALID_STATE.
   Events sent before it reach no listener and are dropped. */
CHARTVIEW_API chartview_result chartview_view_start(chartview_view* view);

/* Sends the runtime event `name` (any name; the app listens for "barChartSetData") with the
   JSON text of the event's fields, e.g. {"otherKey":{"bars":[...],"chartType":"usual"}}, or
   {} for an event without fields. Both texts are copied. The app reads the fields when it
   handles the event, 200 ms of view time after it arrives: text that is not valid JSON, or a
   record it refuses, is not an error here; the app writes one log line and keeps the chart it
   shows. */
CHARTVIEW_API chartview_result chartview_view_send_event(chartview_view* view, const char* name,
                                                         const char* fields_json);

/* Delivers a touch in `phase` (a chartview_touch_phase) at x, y in content coordinates
   (finite). A host that renders scaled converts its own pixels back into content units. */
CHARTVIEW_API chartview_result chartview_view_touch(chartview_view* view, int phase, double x,
                                                    double y);

/* Moves the view's clock forward by `milliseconds` (finite, 0 or more, and the clock stays
   at most 2^53 ms: a step beyond is refused, also by 1 ms at 2^53), running every timer that
   falls due on the way, in due order. The view has no clock of its own: the host calls this
   from its frame loop. */
CHARTVIEW_API chartview_result chartview_view_advance(chartview_view* view, double milliseconds);

/* Draws the view as it is at its current time into the caller's buffer of width x height
   pixels (each 1 to 32767), `stride` bytes from one row to the next (a multiple of 4 and at
   least 4 x width), in `format` (a chartview_pixel_format). `pixels` must be aligned to 4
   bytes. The content is scaled by one factor to fit the buffer and centred in it; what lies
   outside the content is transparent. A buffer of the content size, for whole content sizes,
   shows the content pixel for pixel. */
CHARTVIEW_API chartview_result chartview_view_render(chartview_view* view, void* pixels, int width,
                                                     int height, size_t stride, int format);

/* Sets the time zone whose clock the view's times of day show (a sleep chart's time labels),
   by its name in the IANA zone database, e.g. "Europe/Berlin", "America/New_York" or "UTC".
   A view starts in the zone that the process's TZ names when the view is created (the
   system's own zone when TZ is unset, UTC when TZ names no zone); the library reads TZ at no
   other time and never sets it. The zone takes effect from the next build of a chart: the
   chart on screen keeps its labels until then. A name the zone database does not have, or a
   path, gives CHARTVIEW_ERROR_INVALID_ARGUMENT and changes nothing. Before or after
   chartview_view_start. */
CHARTVIEW_API chartview_result chartview_view_set_time_zone(chartview_view* view,
                                                            const char* iana_name);

/* How many threads read a data event's long list of bars (see Threads above): 1 for the
   calling thread only, so that the library starts no thread at all; 2 or more for up to that
   many, the calling one included (at most four are used); 0 for the library's choice, as many
   as the machine has cores up to four, which is where a view starts. A negative number gives
   CHARTVIEW_ERROR_INVALID_ARGUMENT and changes nothing. It holds from the next event handled;
   the reading is the same whatever the number. Before or after chartview_view_start. */
CHARTVIEW_API chartview_result chartview_view_set_reader_threads(chartview_view* view,
                                                                 int threads);

/* Replaces the fonts the view measures and draws its texts with: the system font (regular)
   and the bold system font, which are built into the library, by the fonts of these files,
   each a path to a TrueType or OpenType file (its first face is used). NULL keeps that
   built-in face. Both faces are replaced, or neither: a file that is not a usable font (one
   that cannot be read, or is not a scalable font with a Unicode character map) gives
   CHARTVIEW_ERROR_INVALID_ARGUMENT, one log line naming the file (set the log callback
   first to see it) and no change. The files are read before the call returns. Only before
   chartview_view_start; after it, CHARTVIEW_ERROR_INVALID_STATE. */
CHARTVIEW_API chartview_result chartview_view_set_fonts(chartview_view* view,
                                                        const char* regular_path,
                                                        const char* bold_path);

/* The view time in ms at which something next happens without the host: a timer falls due
   (the handling of a sent event, 200 ms after it) or a playing animation shows its next
   frame; -1 when nothing is pending. A host loop sleeps until then, advances the clock to it
   and renders if chartview_view_needs_render says so. */
CHARTVIEW_API chartview_result chartview_view_next_deadline(chartview_view* view, double* out_ms);

/* Sets *out_needs to 1 when a render now would draw something else than the last render did
   (always before the first render), else 0: the view tracks every change of what it shows
   (a build, a zoom, the pointer following a touch, the next frame of an animation as the
   clock moves), so a host draws only when this says so. */
CHARTVIEW_API chartview_result chartview_view_needs_render(chartview_view* view, int* out_needs);

/* Runs an operation of the component on screen, as a session script's "call" entries do.
   args_json is a JSON array of numbers, or NULL for none. The operations:
     "zoomIn", "zoomOut"   no arguments
     "appendData"          "[value]": one bar more on the bar chart
     "selectBar"           "[index]": as chartview_view_select_bar, with its results; an index
                           that is not a whole number from 0 on names no bar
     "clearSelection"      no arguments: as chartview_view_clear_selection, with its results
   An unknown operation or arguments it does not take give CHARTVIEW_ERROR_INVALID_ARGUMENT;
   what the component refuses besides (appending before any chart is shown, say) it logs. */
CHARTVIEW_API chartview_result chartview_view_call(chartview_view* view, const char* operation,
                                                   const char* args_json);

/* Sets the function called each time a data event is refused, with the reason: the text that
   follows "rejected barChartSetData: " in its log line (the line is written as before).
   `user` is passed back to it; NULL stops it. */
CHARTVIEW_API chartview_result chartview_view_set_rejection_callback(
    chartview_view* view, chartview_log_callback callback, void* user);

/* Gives the view a new content size (the limits of chartview_view_create), as after a
   rotation: the start-up screen is laid out again and the chart on screen is built again at
   that size from the record it was last built from, at its current zoom. When the chart
   cannot be laid out at that size the result is CHARTVIEW_ERROR_INVALID_ARGUMENT, a log line
   says why, and the view keeps its size and chart. */
CHARTVIEW_API chartview_result chartview_view_resize(chartview_view* view, double content_width,
                                                     double content_height);

/* The chart on screen as a screen reader hears it, worked out from the chart's state. The
   summary, passed to `callback` as one JSON object:
     {"role":"chart","chartType":"usual","count":12,"valueRange":[0,780],"units":"km.",
      "label":"Usual bar chart, 12 bars, values from 0 to 780 km."}
   chartType is "usual", "sleep", "percent" or "none"; valueRange is null without bars; a sleep
   chart adds "timeSpan":[first, last], its first and last clock times. Before the first chart
   is built the count is 0 and chartType "none", with the label "No chart is shown".
   `callback` is called once, before the call returns. */
CHARTVIEW_API chartview_result chartview_view_accessible_summary(chartview_view* view,
                                                                 chartview_log_callback callback,
                                                                 void* user);
/* The number of nodes: one per bar of the chart on screen. */
CHARTVIEW_API chartview_result chartview_view_accessible_count(chartview_view* view,
                                                               size_t* out_count);
/* One node as JSON:
     {"index":3,"role":"bar","bounds":[x0,y0,x1,y1],"label":"...","value":780,"selected":false}
   with bounds in content coordinates (x0 <= x1, y0 <= y1) and the label as a person would
   hear it: the column label or clock time as drawn with its unit, the value with its unit,
   and the place ("4 d., 780 km., 4 of 12"). An index from the count on gives
   CHARTVIEW_ERROR_INVALID_ARGUMENT and no call. O(1). */
CHARTVIEW_API chartview_result chartview_view_accessible_node(chartview_view* view, size_t index,
                                                              chartview_log_callback callback,
                                                              void* user);
/* The node under a point in content coordinates (explore by touch), edges included;
   CHARTVIEW_ERROR_INVALID_ARGUMENT where there is none (a gap, off the bars). O(log n). */
CHARTVIEW_API chartview_result chartview_view_accessible_at(chartview_view* view, double x,
                                                            double y, size_t* out_index);

/* Selects bar `index` as a touch would: the pointer line at the bar's centre, the bar's record
   to the host, the listeners' text. The selection stays until cleared, replaced by another
   select_bar, ended by a touch on the chart (whose gesture then ends with its own
   "touch-up"), or the chart is built again (then "touch-up" is sent). Sleep charts and charts
   of no type take no selection, nor does the view before its first chart:
   CHARTVIEW_ERROR_INVALID_STATE. An index from the bar count on:
   CHARTVIEW_ERROR_INVALID_ARGUMENT. */
CHARTVIEW_API chartview_result chartview_view_select_bar(chartview_view* view, size_t index);
/* Ends a selection made by select_bar or a touch: the pointer removed, "touch-up" to the host,
   once (with a finger still down, its gesture sends it when the finger lifts). Nothing is
   sent when nothing is selected. CHARTVIEW_ERROR_INVALID_STATE as for select_bar. */
CHARTVIEW_API chartview_result chartview_view_clear_selection(chartview_view* view);
/* long long itself, spelled so that the header still compiles as C89 (which lacks it) under
   GCC and clang. */
#if defined(__GNUC__)
__extension__ typedef long long chartview_long_long;
#else
typedef long long chartview_long_long;
#endif
/* The selected bar's index, or -1. */
CHARTVIEW_API chartview_result chartview_view_selected_bar(chartview_view* view,
                                                           chartview_long_long* out_index);

#ifdef __cplusplus
}
#endif

#endif /* CHARTVIEW_CHARTVIEW_H */
