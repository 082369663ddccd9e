/*
 * Runs a script of accessibility and selection calls through the C host interface and prints
 * what a host sees, one line each: the calls' outcomes, the host-bound events and the log
 * entries, in the order they come. The Java binding must show a Java host the same.
 *
 *   accessibility_reference CONTENT_W CONTENT_H COMMAND...
 *
 * Commands (each a few arguments):
 *   event FIELDS_FILE      the "barChartSetData" event with the file's fields, then 250 ms
 *   touch PHASE X Y        PHASE 0 began, 1 moved, 2 ended, 3 canceled
 *   summary | count | node I | at X Y | select I | clear | selected
 * Each call's outcome line is "COMMAND ARGS -> OUTCOME": the text, number or "ok" it gave, or
 * the result's name ("invalid-argument", "invalid-state", ...). Host events are "host JSON",
 * log entries "log TEXT" with their line breaks written as \n.
 */
#include <chartview/chartview.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "read_file.h"

static const char* result_name(chartview_result result) {
  switch (result) {
    case CHARTVIEW_OK:
      return "ok";
    case CHARTVIEW_ERROR_NULL_ARGUMENT:
      return "null-argument";
    case CHARTVIEW_ERROR_INVALID_ARGUMENT:
      return "invalid-argument";
    case CHARTVIEW_ERROR_INVALID_STATE:
      return "invalid-state";
    case CHARTVIEW_ERROR_OUT_OF_MEMORY:
      return "out-of-memory";
    default:
      return "internal";
  }
}

static void print_escaped(const char* prefix, const char* text, size_t length) {
  size_t i;
  fputs(prefix, stdout);
  for (i = 0; i < length; ++i) {
    if (text[i] == '\n') {
      fputs("\\n", stdout);
    } else {
      putchar(text[i]);
    }
  }
  putchar('\n');
}

static void on_host_event(const char* json, size_t length, void* user) {
  (void)user;
  print_escaped("host ", json, length);
}

static void on_log(const char* text, size_t length, void* user) {
  (void)user;
  print_escaped("log ", text, length);
}

/* The text a call gives, printed as its outcome once the call has returned. */
struct given_text {
  char* text;
  size_t length;
};

static void on_text(const char* text, size_t length, void* user) {
  struct given_text* given = user;
  free(given->text);
  given->text = malloc(length + 1);
  if (!given->text) return;
  memcpy(given->text, text, length + 1);
  given->length = length;
}

/* An index as the script writes it: a negative one is out of range, as one past the end. */
static size_t index_of(const char* text) {
  long long index = strtoll(text, NULL, 10);
  return index < 0 ? (size_t)-1 : (size_t)index;
}

static void print_outcome(char** command, int arguments, const char* outcome) {
  int i;
  for (i = 0; i <= arguments; ++i) printf("%s ", command[i]);
  printf("-> %s\n", outcome);
}

static void print_text_outcome(char** command, int arguments, chartview_result result,
                               struct given_text* given) {
  if (result == CHARTVIEW_OK && given->text) {
    print_outcome(command, arguments, given->text);
  } else {
    print_outcome(command, arguments, result_name(result));
  }
  free(given->text);
  given->text = NULL;
}

static void print_number_outcome(char** command, int arguments, chartview_result result,
                                 long long number) {
  char text[32];
  if (result != CHARTVIEW_OK) {
    print_outcome(command, arguments, result_name(result));
    return;
  }
  sprintf(text, "%lld", number);
  print_outcome(command, arguments, text);
}

/* Runs the command at argv[*at], moving *at past it; 0 for a command it does not know. */
static int run_command(chartview_view* view, int argc, char** argv, int* at) {
  char** command = argv + *at;
  const char* name = command[0];
  int left = argc - *at - 1;
  struct given_text given = {NULL, 0};
  chartview_result result;
  if (strcmp(name, "event") == 0 && left >= 1) {
    char* fields = read_file(command[1]);
    if (!fields) {
      fprintf(stderr, "accessibility_reference: cannot read %s\n", command[1]);
      return 0;
    }
    result = chartview_view_send_event(view, "barChartSetData", fields);
    free(fields);
    if (result == CHARTVIEW_OK) result = chartview_view_advance(view, 250);
    print_outcome(command, 1, result_name(result));
    *at += 2;
  } else if (strcmp(name, "touch") == 0 && left >= 3) {
    result = chartview_view_touch(view, atoi(command[1]), atof(command[2]), atof(command[3]));
    print_outcome(command, 3, result_name(result));
    *at += 4;
  } else if (strcmp(name, "summary") == 0) {
    result = chartview_view_accessible_summary(view, on_text, &given);
    print_text_outcome(command, 0, result, &given);
    *at += 1;
  } else if (strcmp(name, "count") == 0) {
    size_t count = 0;
    result = chartview_view_accessible_count(view, &count);
    print_number_outcome(command, 0, result, (long long)count);
    *at += 1;
  } else if (strcmp(name, "node") == 0 && left >= 1) {
    result = chartview_view_accessible_node(view, index_of(command[1]), on_text, &given);
    print_text_outcome(command, 1, result, &given);
    *at += 2;
  } else if (strcmp(name, "at") == 0 && left >= 2) {
    size_t index = 0;
    result = chartview_view_accessible_at(view, atof(command[1]), atof(command[2]), &index);
    print_number_outcome(command, 2, result, (long long)index);
    *at += 3;
  } else if (strcmp(name, "select") == 0 && left >= 1) {
    result = chartview_view_select_bar(view, index_of(command[1]));
    print_outcome(command, 1, result_name(result));
    *at += 2;
  } else if (strcmp(name, "clear") == 0) {
    result = chartview_view_clear_selection(view);
    print_outcome(command, 0, result_name(result));
    *at += 1;
  } else if (strcmp(name, "selected") == 0) {
    chartview_long_long selected = 0;
    result = chartview_view_selected_bar(view, &selected);
    print_number_outcome(command, 0, result, selected);
    *at += 1;
  } else {
    fprintf(stderr, "accessibility_reference: unknown command or too few arguments: %s\n", name);
    return 0;
  }
  return 1;
}

int main(int argc, char** argv) {
  chartview_view* view = NULL;
  int at = 3, ok;
  if (argc < 3) {
    fprintf(stderr, "usage: accessibility_reference CONTENT_W CONTENT_H COMMAND...\n");
    return 2;
  }
  ok = chartview_view_create(atof(argv[1]), atof(argv[2]), CHARTVIEW_ENVIRONMENT_DEVICE, 160, 0,
                             &view) == CHARTVIEW_OK &&
       chartview_view_set_host_event_callback(view, on_host_event, NULL) == CHARTVIEW_OK &&
       chartview_view_set_log_callback(view, on_log, NULL) == CHARTVIEW_OK &&
       chartview_view_start(view) == CHARTVIEW_OK;
  if (!ok) fprintf(stderr, "accessibility_reference: cannot start a view\n");
  while (ok && at < argc) ok = run_command(view, argc, argv, &at);
  if (view) chartview_view_destroy(view);
  return ok && fflush(stdout) == 0 ? 0 : 1;
}
