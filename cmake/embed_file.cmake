# Turns a file into a C++ source that holds its bytes, so that the library needs no file at
# run time. Run with cmake -P and the variables INPUT, OUTPUT, FUNCTION (the name of the
# function, in namespace chartview::embedded, that returns the bytes) and HEADER (the header,
# from the source tree's top, that declares it); chartview_embed_file in embed.cmake does.
foreach(var INPUT OUTPUT FUNCTION HEADER)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "embed_file.cmake needs -D${var}=...")
  endif()
endforeach()

file(READ "${INPUT}" hex HEX)
string(LENGTH "${hex}" hex_length)
if(hex_length EQUAL 0)
  message(FATAL_ERROR "embed_file.cmake: ${INPUT} is empty")
endif()
# Sixteen bytes a line, then each pair of hex digits as one initialiser.
string(REPEAT "[0-9a-f]" 32 line_of_hex)
string(REGEX REPLACE "(${line_of_hex})" "\\1\n" hex "${hex}")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
get_filename_component(name "${INPUT}" NAME)

file(WRITE "${OUTPUT}" "// Generated at build time from ${name} by embed_file.cmake; change that file instead.
#include \"${HEADER}\"

namespace chartview::embedded {

namespace {
const unsigned char kBytes[] = {
${bytes}
};
}  // namespace

std::span<const unsigned char> ${FUNCTION}() { return kBytes; }

}  // namespace chartview::embedded
")
