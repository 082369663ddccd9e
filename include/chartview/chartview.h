/*
 * chartview: an embeddable interactive bar-chart view, for native hosts.
 *
 * The host creates a view, starts it, feeds it runtime events and touches, drives its clock
 * and asks it for pixels; the view calls the host back with host-bound events and console log
 * lines. Every function returns a chartview_result; none of them aborts or throws on bad
 * arguments.
 *
 * Threads: a view is used from one thread at a time (any thread, but never two at once), and
 * its callbacks run on the thread that made the call. A call on a view while another thread's
 * call on it runs returns CHARTVIEW_ERROR_INVALID_STATE and does nothing (it is never queued);
 * the host still orders destroy after every other call. Views are fully independent of each
 * other: two views in one process, on one thread or on two, share no state. A data event
 * whose list of bars is longer than 8 MiB is read by up to four threads: the calling one and
 * up to three of the library's, which run only inside chartview_view_advance, while the
 * handling of that event (due 200 ms after it was sent) runs, and end before that handling
 * does. chartview_view_set_reader_threads chooses how many, or none.
 *
 * Memory: the library frees everything it allocates; strings passed in are copied before the
 * call returns, and strings passed to callbacks live only until the callback returns.
 * Texts are shaped, measured and drawn up to their first 262,144 characters (2^18, more
 * than any view is wide at one content unit a character), with at most 32 combining marks on
 * one base character; the chart keeps and reports the whole text. The shaped texts a view
 * keeps for reuse take at most 8 MiB, plus the one shaped last.
 *
 * Re-entry: a callback may answer at once. chartview_view_send_event, chartview_view_touch,
 * chartview_view_touch_pointer and chartview_view_call made from inside a callback of the
 * same view check their arguments, are queued and return CHARTVIEW_OK; they run in the order
 * they were made as soon as the running call's own work is done, before that call returns to
 * the host. What they send in turn queues behind them. The running call's result is its own,
 * or the first failure among the queued calls when it succeeded itself. The reads, which
 * change nothing (chartview_view_selected_bar, chartview_view_accessible_summary, _count,
 * _node and _at), answer at once from inside a callback too, from the view as it is at that
 * moment: inside the host-event callback of a bar's record, selected_bar gives that bar's
 * index. Every other function given the view from inside one of its callbacks returns
 * CHARTVIEW_ERROR_INVALID_STATE.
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

/* long long and unsigned long long themselves, spelled so that the header still compiles as
   C89 (which lacks them) under GCC and clang. */
#if defined(__GNUC__)
__extension__ typedef long long chartview_long_long;
__extension__ typedef unsigned long long chartview_unsigned_long_long;
#else
typedef long long chartview_long_long;
typedef unsigned long long chartview_unsigned_long_long;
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
  CHARTVIEW_ERROR_INTERNAL = 5,
  /* The library was built without what the call needs: a library built without its
     renderer (CMake option CHARTVIEW_RENDERER=OFF) draws nothing and has no font files, so
     chartview_view_render, chartview_view_set_fonts and chartview_view_add_fallback_font
     give this. */
  CHARTVIEW_ERROR_UNSUPPORTED = 6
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
   so the faces change only before any is; after it, CHARTVIEW_ERROR_INVALID_STATE. A library
   built without its renderer has no faces: CHARTVIEW_ERROR_UNSUPPORTED. */
CHARTVIEW_API chartview_result chartview_view_add_fallback_font(chartview_view* view,
                                                                const char* path);

/* Text measuring by the host's fonts, for layout and screen-reader bounds: fills width,
   ascent and descent in content units for `utf8` at `size` (bold or not). Before start.
   `utf8` is NUL-terminated, `length` bytes without the NUL; `size` is the font size in
   content units; `bold` is 1 for the bold system font, else 0. The function returns 0 when
   it filled the three numbers. */
typedef int (*chartview_measure_callback)(const char* utf8, size_t length, double size, int bold,
                                          double* width, double* ascent, double* descent,
                                          void* user);
/* Sets the function that measures every text of the view from now on, with `user` passed
   back to it; NULL returns to the built-in measuring. With a measurer set, a text's box is
   its width by ascent plus descent, so the host's font lays the chart out: labels are
   anchored by the host's widths and the accessibility bounds are the host's boxes (the value
   grid's paddings keep their rule by the number of digits). A call that returns non-zero, or
   gives a number that is not finite or is negative, has that text measured by the built-in
   rule and writes one log line, "text measurer failed, measured built in:" with the text as a
   JSON string, or "text measurer gave no usable size, measured built in:" with the text and
   its width:, ascent: and descent:, fields separated by tabs. The function is called from
   inside the view's calls (chartview_view_start, the build that a sent event causes after
   chartview_view_advance, chartview_view_resize, ...) on their thread, and must not call the
   view (CHARTVIEW_ERROR_INVALID_STATE).
   The built-in measuring is the shaped text of the view's fonts, or, in a library built
   without its renderer, an estimate by the built-in system font's metrics: each printable
   ASCII character its advance width in that font (Roboto Regular or Bold), control
   characters a space, combining marks (U+0300 to U+036F) nothing, East Asian wide characters
   and emoji one em, any other character the mean advance of the font's digits and Latin
   letters; no kerning. Its height is the font's line height, 1.171875 em.
   Only before chartview_view_start, as the fonts: texts are measured when they are made;
   after it, CHARTVIEW_ERROR_INVALID_STATE. */
CHARTVIEW_API chartview_result chartview_view_set_text_measurer(chartview_view* view,
                                                                chartview_measure_callback measure,
                                                                void* user);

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
   shows the content pixel for pixel. A library built without its renderer gives
   CHARTVIEW_ERROR_UNSUPPORTED and writes nothing. */
CHARTVIEW_API chartview_result chartview_view_render(chartview_view* view, void* pixels, int width,
                                                     int height, size_t stride, int format);

/* A host's own canvas: chartview_view_draw says what a frame shows as calls on it, so that a
   host draws with its platform's canvas (fonts, font scale, GPU, caching) instead of taking
   pixels.

   Coordinates are in the buffer's pixels, after the same fit into width x height as
   chartview_view_render (the content scaled by one factor and centred). Colours are straight
   (not premultiplied) RGBA, each component 0..1. Every call of one frame, in order, says
   everything that frame shows, over a transparent target: a host that replays them into
   Cairo with the plain Cairo calls named below gets chartview_view_render's pixels, text
   aside.
     save, restore      push and pop the clip (cairo_save, cairo_restore); they nest.
     clip_rect          intersects the clip with the rectangle (cairo_rectangle, cairo_clip).
     fill_rect          fills the rectangle, antialiased at edges between pixels
                        (cairo_rectangle, cairo_set_source_rgba, cairo_fill).
     fill_rect_gradient as fill_rect, with a vertical gradient from top_rgba at the
                        rectangle's top edge to bottom_rgba at its bottom edge, linear in the
                        straight components (a linear cairo pattern with stops 0 and 1).
     stroke_line        a segment of that width centred on it, with butt ends.
     stroke_polyline    `points` points, xy[2 i] and xy[2 i + 1], joined by mitred joins
                        (mitre limit 10) with butt ends.
     draw_text          see below.
     draw_image         premultiplied RGBA8888 pixels (bytes r, g, b, a, `stride` bytes a row),
                        valid during the call only, drawn into the rectangle x, y, width,
                        height: the loading indicator's frame, scaled as the content is,
                        and the columns of bars thinner than a pixel merged into one image,
                        at whole pixels, image pixel for buffer pixel.
     begin_layer,       opened and closed around what changes together: layer 0, the chart
     end_layer          and what lies under it, and layer 1, what is drawn over it (the
                        pointer line that follows a finger). While a layer's `revision` is
                        unchanged it shows the same, so a host may replay a layer it recorded
                        (a Picture, a RenderNode, a CGLayer) instead of the calls between.
   Opacity that a group of the display passes on is folded into the colours and images of
   what it holds. Bars thinner than a device pixel reach the canvas merged: a chart of a
   million bars is a few calls per device column, never a call per bar; where bars meet
   inside a pixel column, the column comes as an image, so a host's separate fills leave no
   seam. So do the lines of a column axis (at a million bars a line every few bars, a few
   thousandths of a pixel apart) where they are at least a device pixel wide, end on whole
   device rows (as at the content's own size) and lie close enough that this takes fewer
   calls: their rows come as opaque fill_rect calls on whole pixels, one per stretch of
   device columns of one colour, with Cairo's blend of the lines already in the colour, and
   the few lines that reach a column outside such a stretch still come as strokes. The
   labels among those lines then come after them, not between them, and of the labels that
   look alike, one that would start within a device pixel of the last one drawn is left out
   (a band of overlapping labels no one can read). Elsewhere each line comes as a stroke.
   Each callback may be NULL: what it would draw is then skipped. */
typedef struct chartview_canvas {
  void (*save)(void* user);
  void (*restore)(void* user);
  void (*clip_rect)(void* user, double x, double y, double width, double height);
  void (*fill_rect)(void* user, double x, double y, double width, double height,
                    const float rgba[4]);
  void (*fill_rect_gradient)(void* user, double x, double y, double width, double height,
                             const float top_rgba[4], const float bottom_rgba[4]);
  void (*stroke_line)(void* user, double x1, double y1, double x2, double y2, double width,
                      const float rgba[4]);
  void (*stroke_polyline)(void* user, const double* xy, size_t points, double width,
                          const float rgba[4]);
  /* The text's anchor point, its anchor fractions (0 left/top, 1 right/bottom), its size in
     pixels, bold or not; the host measures and places it with its own font: its box, as wide
     as the host measures the text and as tall as its ascent plus descent, has the anchor
     fractions of its width and height at x, y, and its baseline lies the ascent below the
     box's top. */
  void (*draw_text)(void* user, const char* utf8, size_t length, double x, double y,
                    double anchor_x, double anchor_y, double size, int bold, const float rgba[4]);
  /* Premultiplied RGBA8888 pixels, valid during the call: the loading indicator's frame and
     the merged columns of bars thinner than a pixel. */
  void (*draw_image)(void* user, const unsigned char* rgba, int image_width, int image_height,
                     size_t stride, double x, double y, double width, double height);
  /* Opened and closed around what changes together, so a host can keep a layer it has
     recorded (a Picture, a RenderNode, a CGLayer) while `revision` is unchanged. */
  void (*begin_layer)(void* user, int layer, chartview_unsigned_long_long revision);
  void (*end_layer)(void* user, int layer);
} chartview_canvas;

/* Draws the view as it is at its current time as calls on `canvas`, with `user` passed to
   each, for a target of width x height pixels (each 1 to 32767): the frame that
   chartview_view_render would give, as drawing calls. Drawing changes nothing in the view: it
   counts as a render for chartview_view_needs_render (0 after it, as after a render). The
   callbacks may not call back into the view: any call on it from inside them gives
   CHARTVIEW_ERROR_INVALID_STATE (sends, touches and operations are not queued here). */
CHARTVIEW_API chartview_result chartview_view_draw(chartview_view* view, int width, int height,
                                                   const chartview_canvas* canvas, void* user);

/* Sets the time zone whose clock the view's times of day show (a sleep chart's time labels),
   by its name in the IANA zone database, e.g. "Europe/Berlin", "America/New_York" or "UTC",
   or by a POSIX TZ rule such as "IST-5:30" or "CET-1CEST,M3.5.0,M10.5.0/3" (a summer time
   with the rule of its dates; a name the database has wins over the rule of the same text).
   TZ may hold such a rule too.
   A view starts in the zone that the process's TZ names when the view is created (the
   system's own zone when TZ is unset, UTC when TZ names no zone); the library reads TZ at no
   other time and never sets it. The zone takes effect from the next build of a chart: the
   chart on screen keeps its labels until then. A name the zone database does not have that
   is no valid POSIX rule, or a path, gives CHARTVIEW_ERROR_INVALID_ARGUMENT and changes
   nothing: no file outside the zone database is opened for it. Before or after
   chartview_view_start. */
CHARTVIEW_API chartview_result chartview_view_set_time_zone(chartview_view* view,
                                                            const char* iana_name);

/* How many threads read a data event's long list of bars (see Threads above): 1 for the
   calling thread only, so that the library starts no thread at all; 2 or more for up to that
   many, the calling one included (at most four are used); 0 for the library's choice, as many
   as the machine has cores up to four, which is where a view starts. A negative number gives
   CHARTVIEW_ERROR_INVALID_ARGUMENT and changes nothing. It holds from the next event handled;
   the reading is the same whatever the number. Before or after chartview_view_start. */
CHARTVIEW_API chartview_result chartview_view_set_reader_threads(chartview_view* view, int threads);

/* Replaces the fonts the view measures and draws its texts with: the system font (regular)
   and the bold system font, which are built into the library, by the fonts of these files,
   each a path to a TrueType or OpenType file (its first face is used). NULL keeps that
   built-in face. Both faces are replaced, or neither: a file that is not a usable font (one
   that cannot be read, or is not a scalable font with a Unicode character map) gives
   CHARTVIEW_ERROR_INVALID_ARGUMENT, one log line naming the file (set the log callback
   first to see it) and no change. The files are read before the call returns. Only before
   chartview_view_start; after it, CHARTVIEW_ERROR_INVALID_STATE. A library built without its
   renderer has no faces: CHARTVIEW_ERROR_UNSUPPORTED (chartview_view_set_text_measurer gives
   the host's). */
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
/* The selected bar's index, or -1. */
CHARTVIEW_API chartview_result chartview_view_selected_bar(chartview_view* view,
                                                           chartview_long_long* out_index);

/* As chartview_view_touch, for the finger `pointer_id` (any number the host keeps for one
   finger while it is down; chartview_view_touch is pointer 0). The first finger down owns the
   gesture until it ends or is cancelled; a finger that comes down while another owns it is
   ignored until it lifts: it selects nothing and its end sends no "touch-up". Outside a
   gesture, a move or an end of pointer 0 is taken as chartview_view_touch has always taken
   it, and one of any other pointer is ignored. */
CHARTVIEW_API chartview_result chartview_view_touch_pointer(chartview_view* view,
                                                            chartview_long_long pointer_id,
                                                            int phase, double x, double y);

/* Called after every build of a chart, the first and each one again (new data, a resize,
   an appended bar), once the chart built is the one shown, with what
   chartview_view_accessible_summary gives for it then: its JSON, NUL-terminated, `length`
   bytes without the NUL. A screen reader is told to refresh from here. A refused record
   builds nothing and calls nothing. */
typedef void (*chartview_build_callback)(const char* summary_json, size_t length, void* user);

/* Sets the function called after every build, with `user` passed back to it; NULL stops it. */
CHARTVIEW_API chartview_result chartview_view_set_build_callback(chartview_view* view,
                                                                 chartview_build_callback built,
                                                                 void* user);

/* The host's own account of its time zone: sets *offset_seconds to the offset east of UTC,
   in seconds, in force at the moment `utc_ms` (ms since 1970 UTC), as a phone's own zone
   API gives it, and returns 0; anything else says that the host cannot tell. */
typedef int (*chartview_zone_offset_callback)(double utc_ms, double* offset_seconds, void* user);

/* Takes the view's clock times (a sleep chart's time labels) from `offset`, with `user` passed
   back to it, instead of the named zone (TZ's, or chartview_view_set_time_zone's), from the
   next build of a chart, as that function's zone does; for a system without a zone database.
   NULL returns to the named zone from the next build. While a callback is set,
   chartview_view_set_time_zone still checks and keeps its name, for when it is cleared. The
   callback runs inside the view's calls (builds, and the accessibility reads of a chart built
   with it), on their thread; a chart built with it keeps calling it until the next build, so
   `user` must stay valid until then, or until the view is destroyed. A moment it fails for,
   or gives an offset for that is not finite or is a day (86400 s) or more from UTC, shows in
   UTC, with one log line for each such moment. Offsets are rounded to whole seconds. */
CHARTVIEW_API chartview_result chartview_view_set_time_zone_offsets(
    chartview_view* view, chartview_zone_offset_callback offset, void* user);
/* Sets how the view's charts look, from a JSON object whose keys are all optional:
     "theme":  "light" (the default) or "dark"
     "colors": {"background", "text", "grid", "axis", "pointer": a colour each,
                "zones": [four colours, red, green, yellow and cyan from the top down]},
               each colour [r, g, b] or [r, g, b, a] with components 0..255 (without a, opaque),
               laid over the theme's
     "clock":  "12h" (the default: "10:40pm") or "24h" ("22:40", "01:00", "06:35")
     "labels": "spec" (the default: every label where the fixed layout puts it) or "fit" (the
               paddings grow and the labels thin out to a whole multiple of their step, or,
               where nothing else would do, are drawn smaller, so that no two texts overlap
               and none is cut by the content's edge)
   {} is the default style, the picture of a view that never set one. Before or after
   chartview_view_start: it takes effect at the next build, and a chart on screen is built
   again at once from the record it was last built from, at its zoom, as a resize builds it;
   the start-up screen takes the background at once. An unknown key, a value of the wrong
   type, a colour component outside 0..255 or a text that is not JSON gives
   CHARTVIEW_ERROR_INVALID_ARGUMENT, one log line "style refused: " with the reason, and no
   change. The accessibility nodes read the texts as drawn (a 24-hour chart's say "22:40"). */
CHARTVIEW_API chartview_result chartview_view_set_style(chartview_view* view,
                                                        const char* style_json);

#ifdef __cplusplus
}
#endif

#endif /* CHARTVIEW_CHARTVIEW_H */
