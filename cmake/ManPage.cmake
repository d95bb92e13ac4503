# cmake -DPROGRAM=path -DNAME=netprops -DVERSION=x.y.z -DOUT=netprops.1
#   (also writes netprops.1.gz)
#       [-DCOMPLETION=file] -P ManPage.cmake
# Writes a program's manual page from its own --help text, and that of each of
# its subcommands, so the two never say different things; with COMPLETION,
# also the bash completion of the subcommands and their options.
#
# The help text is CLI11's: a description line, "Usage: ...", headings ending
# in ':' ("Options:", "Subcommands:", and the footer's "Exit codes:",
# "Environment:"), items indented by two spaces with the description after a
# gap of two or more, and plain paragraphs.

function(run_help out)
  execute_process(COMMAND ${PROGRAM} ${ARGN} --help OUTPUT_VARIABLE text ERROR_VARIABLE err RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0 OR text STREQUAL "")
    message(FATAL_ERROR "${PROGRAM} ${ARGN} --help failed (${rc}): ${err}")
  endif()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# CMake lists split on ';' and treat brackets specially: both are hidden
# while the text is handled line by line.
function(help_lines out text)
  string(REPLACE ";" "@SEMI@" text "${text}")
  string(REPLACE "[" "@LB@" text "${text}")
  string(REPLACE "]" "@RB@" text "${text}")
  string(REPLACE "\\" "@BS@" text "${text}")
  string(REGEX REPLACE "\n$" "" text "${text}")
  string(REPLACE "\n" ";" lines "${text}")
  set(${out} "${lines}" PARENT_SCOPE)
endfunction()

function(unhide out text)
  string(REPLACE "@SEMI@" ";" text "${text}")
  string(REPLACE "@LB@" "[" text "${text}")
  string(REPLACE "@RB@" "]" text "${text}")
  string(REPLACE "@BS@" "\\" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# Roff text: backslashes and hyphens escaped, no line may start with a
# control character.
function(roff out text)
  unhide(text "${text}")
  string(REPLACE "\\" "\\e" text "${text}")
  string(REPLACE "-" "\\-" text "${text}")
  if(text MATCHES "^[.']")
    set(text "\\&${text}")
  endif()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# Splits the help text of one program or subcommand into its parts:
# <prefix>_DESCRIPTION, <prefix>_USAGE (after the program's name) and the
# roff of its sections; <prefix>_ITEMS_<heading> lists the item terms.
function(parse_help prefix text heading_macro)
  help_lines(lines "${text}")
  set(description "")
  set(usage "")
  set(body "")
  set(heading "")
  set(in_item FALSE)
  set(pending_term "")
  set(terms_options "")
  set(terms_subcommands "")
  foreach(line IN LISTS lines)
    if(description STREQUAL "" AND usage STREQUAL "" AND NOT line MATCHES "^Usage: ")
      set(description "${line}")
    elseif(line MATCHES "^Usage: [^ ]+ ?(.*)$")
      set(usage "${CMAKE_MATCH_1}")
    elseif(line STREQUAL "")
      set(in_item FALSE)
    elseif(line MATCHES "^([A-Z][^:]*):$")
      set(heading "${CMAKE_MATCH_1}")
      if(heading_macro STREQUAL ".SH")
        string(TOUPPER "${heading}" shown)
        string(APPEND body ".SH ${shown}\n")
      else()
        string(APPEND body ".PP\n.I ${heading}:\n")
      endif()
      set(in_item FALSE)
    elseif(line MATCHES "^    +(.*)$" AND (in_item OR NOT pending_term STREQUAL ""))
      # A description on its own line (after a long term) or continued.
      roff(desc "${CMAKE_MATCH_1}")
      if(NOT pending_term STREQUAL "")
        roff(term "${pending_term}")
        string(APPEND body ".TP\n.B ${term}\n")
        set(pending_term "")
      endif()
      string(APPEND body "${desc}\n")
      set(in_item TRUE)
    elseif(line MATCHES "^  ([^ ].*)$")
      set(item "${CMAKE_MATCH_1}")
      string(FIND "${item}" "  " gap)
      if(gap EQUAL -1)
        set(pending_term "${item}")
        set(term "${item}")
      else()
        string(SUBSTRING "${item}" 0 ${gap} term)
        string(SUBSTRING "${item}" ${gap} -1 desc)
        string(STRIP "${desc}" desc)
        roff(rterm "${term}")
        roff(rdesc "${desc}")
        string(APPEND body ".TP\n.B ${rterm}\n${rdesc}\n")
        set(in_item TRUE)
      endif()
      if(heading STREQUAL "Options")
        list(APPEND terms_options "${term}")
      elseif(heading STREQUAL "Subcommands")
        list(APPEND terms_subcommands "${term}")
      endif()
    else()
      roff(para "${line}")
      string(APPEND body ".PP\n${para}\n")
      set(in_item FALSE)
    endif()
  endforeach()
  set(${prefix}_DESCRIPTION "${description}" PARENT_SCOPE)
  set(${prefix}_USAGE "${usage}" PARENT_SCOPE)
  set(${prefix}_BODY "${body}" PARENT_SCOPE)
  set(${prefix}_OPTIONS "${terms_options}" PARENT_SCOPE)
  set(${prefix}_SUBCOMMANDS "${terms_subcommands}" PARENT_SCOPE)
endfunction()

# "-h,--help" -> "-h --help"; "--lang TEXT:{en,ja}" -> "--lang", with the
# values "en ja" in <out>_VALUES.
function(option_names out term)
  string(FIND "${term}" " " space)
  set(values "")
  if(space EQUAL -1)
    set(names "${term}")
  else()
    string(SUBSTRING "${term}" 0 ${space} names)
    if(term MATCHES ":{([^}]*)}")
      string(REPLACE "," " " values "${CMAKE_MATCH_1}")
    endif()
  endif()
  string(REPLACE "," " " names "${names}")
  set(${out} "${names}" PARENT_SCOPE)
  set(${out}_VALUES "${values}" PARENT_SCOPE)
endfunction()

run_help(top_text)
parse_help(TOP "${top_text}" ".SH")
string(TOUPPER "${NAME}" upper)
set(summary "${TOP_DESCRIPTION}")
string(REGEX REPLACE "^${NAME}: " "" summary "${summary}")
roff(summary "${summary}")
roff(usage "${TOP_USAGE}")
roff(name "${NAME}")
set(page ".\\\" Written by ManPage.cmake from '${NAME} --help'; do not edit.\n")
string(APPEND page ".TH ${upper} 1 \"\" \"${NAME} ${VERSION}\" \"User Commands\"\n")
string(APPEND page ".SH NAME\n${name} \\- ${summary}\n")
string(APPEND page ".SH SYNOPSIS\n.B ${name}\n${usage}\n")
string(APPEND page ".SH DESCRIPTION\n${summary}.\n")
string(APPEND page "${TOP_BODY}")

set(completion_cases "")
set(value_cases "")
set(top_words "")
foreach(term IN LISTS TOP_OPTIONS)
  option_names(names "${term}")
  string(APPEND top_words " ${names}")
endforeach()

if(TOP_SUBCOMMANDS)
  string(APPEND page ".SH COMMANDS\n")
  foreach(sub IN LISTS TOP_SUBCOMMANDS)
    run_help(sub_text ${sub})
    parse_help(SUB "${sub_text}" ".PP")
    roff(rsub "${sub}")
    roff(desc "${SUB_DESCRIPTION}")
    string(REGEX REPLACE "^${sub} ?" "" usage "${SUB_USAGE}")
    roff(usage "${usage}")
    string(APPEND page ".SS \"${name} ${rsub}\"\n${desc}\n.PP\n.B ${name} ${rsub}\n${usage}\n${SUB_BODY}")
    string(APPEND top_words " ${sub}")
    set(words "")
    foreach(term IN LISTS SUB_OPTIONS)
      option_names(names "${term}")
      string(APPEND words " ${names}")
      if(NOT names_VALUES STREQUAL "")
        string(REPLACE " " "|" alternatives "${names}")
        string(APPEND value_cases "        ${sub}:${alternatives}) words=\"${names_VALUES}\" ;;\n")
      endif()
    endforeach()
    string(STRIP "${words}" words)
    string(APPEND completion_cases "        ${sub}) words=\"${words}\" ;;\n")
  endforeach()
endif()
file(WRITE ${OUT} "${page}")
# Installed compressed, as Debian keeps its manual pages.
file(ARCHIVE_CREATE OUTPUT ${OUT}.gz PATHS ${OUT} FORMAT raw COMPRESSION GZip)

if(COMPLETION)
  string(STRIP "${top_words}" top_words)
  string(REPLACE ";" "|" sub_alternatives "${TOP_SUBCOMMANDS}")
  string(REPLACE "-" "_" function "_${NAME}")
  file(WRITE ${COMPLETION} "# bash completion for ${NAME}, written by ManPage.cmake from '${NAME} --help'.
${function}() {
    local cur=\${COMP_WORDS[COMP_CWORD]} prev=\${COMP_WORDS[COMP_CWORD-1]}
    local sub='' words='' i
    for ((i = 1; i < COMP_CWORD; i++)); do
        case \${COMP_WORDS[i]} in
        ${sub_alternatives}) sub=\${COMP_WORDS[i]}; break ;;
        esac
    done
    case \${sub}:\${prev} in
${value_cases}    esac
    if [[ -n \${words} ]]; then
        COMPREPLY=(\$(compgen -W \"\${words}\" -- \"\${cur}\"))
        return
    fi
    case \${sub} in
        '') words=\"${top_words}\" ;;
${completion_cases}    esac
    # The arguments of a subcommand are files: the default completion.
    if [[ -z \${sub} || \${cur} == -* ]]; then
        COMPREPLY=(\$(compgen -W \"\${words}\" -- \"\${cur}\"))
    else
        COMPREPLY=()
    fi
}
complete -o default -F ${function} ${NAME}
")
endif()
