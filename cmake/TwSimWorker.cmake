# A program that simulates finds the ngspice worker beside itself. In the build tree the
# worker lives in libexec/tracewright (beside bin/, as installed); every other program that
# simulates (the command line, the tests, the benchmarks) gets a link to it in its own folder.
function(tw_beside_sim_worker target)
  add_dependencies(${target} tracewright-ngspice)
  # Several targets of one folder may make the same link at once: one that finds the link
  # made by another has what it needs.
  set(link $<TARGET_FILE_DIR:${target}>/tracewright-ngspice)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND sh -c "ln -sfn \"$1\" \"$2\" 2>/dev/null || test -L \"$2\"" sh
            $<TARGET_FILE:tracewright-ngspice> ${link}
    VERBATIM)
endfunction()
