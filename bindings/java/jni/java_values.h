#pragma once

// Values across the boundary: Java's byte[] texts as the C interface's, and its results into
// the arrays the Java side passes for them.

#include <chartview/chartview.h>
#include <jni.h>

#include <cstddef>
#include <limits>
#include <new>
#include <string>
#include <string_view>

namespace chartview::jni {

// A Java byte[] as the NUL-terminated text the C interface takes; a null array is NULL.
class Utf8Argument {
 public:
  Utf8Argument(JNIEnv* env, jbyteArray bytes) : present_(bytes != nullptr) {
    if (!bytes) return;
    const jsize size = env->GetArrayLength(bytes);
    text_.resize(static_cast<std::size_t>(size));
    env->GetByteArrayRegion(bytes, 0, size, reinterpret_cast<jbyte*>(text_.data()));
  }
  const char* get() const { return present_ ? text_.c_str() : nullptr; }

 private:
  bool present_;
  std::string text_;
};

inline jbyteArray byteArrayOf(JNIEnv* env, std::string_view text) {
  const auto size = static_cast<jsize>(text.size());
  jbyteArray bytes = env->NewByteArray(size);
  if (bytes) env->SetByteArrayRegion(bytes, 0, size, reinterpret_cast<const jbyte*>(text.data()));
  return bytes;
}

// A text the C interface hands to a callback before the call returns (a summary, a node),
// kept for the Java side. The library is C++ but the callback is a C function: nothing
// thrown may leave it.
struct CollectedText {
  std::string text;
  bool taken = false;

  static void collect(const char* text, std::size_t length, void* user) {
    auto& out = *static_cast<CollectedText*>(user);
    try {
      out.text.assign(text, length);
      out.taken = true;
    } catch (const std::bad_alloc&) {
      out.taken = false;
    }
  }
};

// A call that gives a text: on success the text goes into out[0].
template <class Call>
chartview_result giveText(JNIEnv* env, jobjectArray out, Call call) {
  CollectedText collected;
  const chartview_result result = call(&CollectedText::collect, &collected);
  if (result != CHARTVIEW_OK) return result;
  if (!collected.taken ||
      collected.text.size() > static_cast<std::size_t>(std::numeric_limits<jsize>::max())) {
    return CHARTVIEW_ERROR_OUT_OF_MEMORY;
  }
  jbyteArray bytes = byteArrayOf(env, collected.text);
  if (!bytes) return CHARTVIEW_ERROR_OUT_OF_MEMORY;  // with the JVM's OutOfMemoryError pending
  env->SetObjectArrayElement(out, 0, bytes);
  env->DeleteLocalRef(bytes);
  return CHARTVIEW_OK;
}

// One int for the Java side, in the array it passed for it.
inline chartview_result giveInt(JNIEnv* env, jintArray out, jint value) {
  env->SetIntArrayRegion(out, 0, 1, &value);
  return CHARTVIEW_OK;
}

// A count or an index, which Java holds in an int: more bars than that would take far more
// memory than a JVM process has, so beyond is a failure, never a number cut short.
inline chartview_result giveIndex(JNIEnv* env, jintArray out, std::size_t value) {
  if (value > static_cast<std::size_t>(std::numeric_limits<jint>::max())) {
    return CHARTVIEW_ERROR_INTERNAL;
  }
  return giveInt(env, out, static_cast<jint>(value));
}

// Java's int indices: a negative one is out of range as any index past the end is, so the C
// interface decides on it as on those (after what it checks first, the chart's type).
inline std::size_t sizeIndexOf(jint index) {
  return index < 0 ? std::numeric_limits<std::size_t>::max() : static_cast<std::size_t>(index);
}

}  // namespace chartview::jni
