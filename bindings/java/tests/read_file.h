/* A whole file as a NUL-terminated text, for the C reference hosts; NULL when it cannot be read.
   The caller frees it. */
#ifndef CHARTVIEW_JAVA_TESTS_READ_FILE_H
#define CHARTVIEW_JAVA_TESTS_READ_FILE_H

#include <stdio.h>
#include <stdlib.h>

static char* read_file(const char* path) {
  FILE* file = fopen(path, "rb");
  char* text = NULL;
  long size;
  if (!file) return NULL;
  if (fseek(file, 0, SEEK_END) == 0 && (size = ftell(file)) >= 0 && fseek(file, 0, SEEK_SET) == 0 &&
      (text = malloc((size_t)size + 1)) != NULL) {
    if (fread(text, 1, (size_t)size, file) != (size_t)size) {
      free(text);
      text = NULL;
    } else {
      text[size] = '\0';
    }
  }
  fclose(file);
  return text;
}

#endif
