%{
// The project-file grammar for bison; builds the same tree as our parser.
#include "GeneratedParser.h"
#include "GeneratedParserState.h"

GeneratedParserState generated_state;
int setupyylex();
static void setupyyerror(const char*) {}
%}
%define api.prefix {setupyy}
%code requires {
#include <cstddef>
struct GeneratedText {
    const char* data;
    std::size_t size;
};
}
%union {
    GeneratedText text;
}
%token SECTION ENDSECTION KEY LIST VALUE ENDLIST COMMENT EOL
%token <text> STRING NAME
%%
file: %empty | file section | file eol ;
eol: EOL | COMMENT EOL ;
section: SECTION NAME { generated_state.section = project::setup_append_section(generated_state.file, {$2.data, $2.size}); }
         eol body section_end ;
section_end: ENDSECTION NAME | ENDSECTION eol ;
body: %empty | body key_line | body list | body eol ;
key_line: KEY NAME STRING { project::setup_append_key(generated_state.section, {$2.data, $2.size}, {$3.data, $3.size}); } eol ;
list: LIST NAME { generated_state.list = project::setup_append_list(generated_state.section, {$2.data, $2.size}); }
      eol list_blank values list_end ;
list_blank: %empty | eol ;
values: %empty | values VALUE STRING { project::setup_append_value(generated_state.list, {$3.data, $3.size}); } eol ;
list_end: ENDLIST NAME | ENDLIST eol ;
%%
int generated_setup_parse(std::string_view text, project::_SetupFile* file, int& errorLine) {
    generated_state = GeneratedParserState{};
    generated_state.file = file;
    generated_scan_begin(text.data(), text.size());
    const int rc = setupyyparse();
    generated_scan_end();
    errorLine = rc == 0 ? 0 : generated_state.line;
    return rc == 0 ? 0 : -2;
}
