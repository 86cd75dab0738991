# Writes a C++ source holding the bytes of a file: cmake -DINPUT=… -DOUTPUT=… -DNAME=… -P EmbedFile.cmake
# Used to carry the skinkit module inside the program.
file(READ "${INPUT}" hex HEX)
file(SIZE "${INPUT}" size)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
# Break the initialiser into lines of 32 bytes.
string(REGEX REPLACE "((0x[0-9a-f][0-9a-f],){32})" "\\1\n" bytes "${bytes}")
file(WRITE "${OUTPUT}"
"// Generated from ${INPUT} by EmbedFile.cmake; do not edit.\n"
"#include <cstddef>\n"
"extern const unsigned char ${NAME}[];\n"
"extern const std::size_t ${NAME}Size;\n"
"alignas(16) const unsigned char ${NAME}[] = {\n${bytes}\n};\n"
"const std::size_t ${NAME}Size = ${size};\n")
