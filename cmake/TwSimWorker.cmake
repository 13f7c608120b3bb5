# A program that simulates finds the ngspice worker beside itself. In the build tree the
# worker lives in libexec/tracewright (beside bin/, as installed); every other program that
# simulates (the command line, the tests, the benchmarks) gets a link to it in its own folder.
function(tw_beside_sim_worker target)
  add_dependencies(${target} tracewright-ngspice)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E create_symlink $<TARGET_FILE:tracewright-ngspice>
            $<TARGET_FILE_DIR:${target}>/tracewright-ngspice
    VERBATIM)
endfunction()
