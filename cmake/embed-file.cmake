# Writes a C++ source that holds a file's bytes as an array:
#
#   cmake -DINPUT=FILE -DOUTPUT=SOURCE -DNAME=IDENTIFIER -P cmake/embed-file.cmake
#
# The source defines `const unsigned char NAME[]` and `const size_t NAME_size`.
file(READ "${INPUT}" hex HEX)
string(LENGTH "${hex}" digits)
math(EXPR size "${digits} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "((0x..,){16})" "\\1\n    " bytes "${bytes}")
file(WRITE "${OUTPUT}" "// Made from ${INPUT} by cmake/embed-file.cmake.\n#include <cstddef>\n\n"
  "extern const unsigned char ${NAME}[] = {\n    ${bytes}\n};\nextern const size_t ${NAME}_size = ${size};\n")
