# help2man fills an indented block of --help into one paragraph; a command
# list reads as one command a line. Breaks each line of the blocks that follow
# a "commands:" heading until the next paragraph.
# Run: cmake -DPAGE=<page.1> -P cmake/ManCommandLines.cmake
file(STRINGS "${PAGE}" lines)
set(out "")
set(in_commands FALSE)
foreach(line IN LISTS lines)
    if(line MATCHES "^\\.SS \"?commands:")
        set(in_commands TRUE)
        string(APPEND out "${line}\n")
        continue()
    endif()
    if(in_commands AND line MATCHES "^\\.(PP|SH|SS)")
        set(in_commands FALSE)
    endif()
    string(APPEND out "${line}\n")
    if(in_commands AND NOT line MATCHES "^\\.")
        string(APPEND out ".br\n")
    endif()
endforeach()
file(WRITE "${PAGE}" "${out}")
