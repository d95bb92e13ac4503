# cmake -DIN=file -DOUT=file.cpp -DSYMBOL=name -P Embed.cmake
file(READ ${IN} hex HEX)
string(LENGTH "${hex}" hexlen)
math(EXPR count "${hexlen} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," bytes "${hex}")
file(WRITE ${OUT} "// Generated from ${IN}; do not edit.\n#include <string_view>\n"
  "namespace netprops::embedded {\nstatic const char data[] = {${bytes} 0};\n"
  "extern const std::string_view ${SYMBOL};\nconst std::string_view ${SYMBOL}(data, ${count});\n}\n")
