package org.chartview;

/** The C interface's result codes, and the exceptions a call the view refuses throws. */
final class Results {
  static final int OK = 0;
  private static final int NULL_ARGUMENT = 1;
  static final int INVALID_ARGUMENT = 2;
  private static final int INVALID_STATE = 3;
  private static final int OUT_OF_MEMORY = 4;
  private static final int UNSUPPORTED = 6;

  private Results() {}

  // A listener may throw a checked exception (Kotlin and Java lambdas wrapping it do): the
  // call throws it as it was.
  @SuppressWarnings("unchecked")
  static <T extends Throwable> T unchecked(Throwable failure) throws T {
    throw(T) failure;
  }

  static void check(int result) {
    if (result != OK) {
      throw Results.<RuntimeException>unchecked(failureOf(result));
    }
  }

  static Throwable failureOf(int result) {
    String text = Utf8.text(nativeResultText(result));
    switch (result) {
      case NULL_ARGUMENT:
      case INVALID_ARGUMENT:
        return new IllegalArgumentException(text);
      case INVALID_STATE:
        return new IllegalStateException(text);
      case OUT_OF_MEMORY:
        return new OutOfMemoryError(text);
      case UNSUPPORTED:
        return new UnsupportedOperationException(text);
      default:
        return new RuntimeException(text);
    }
  }

  private static native byte[] nativeResultText(int result);
}
