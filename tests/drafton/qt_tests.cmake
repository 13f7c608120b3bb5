# The bus protocol, the bus client and the viewer, on Qt. Tests that need a session bus run
# under a private one (dbus-run-session with a configuration of our own), every test on Qt's
# offscreen platform, so that the viewers they start inherit it.
find_program(TW_DBUS_RUN_SESSION dbus-run-session REQUIRED)

# One bus knows a service file for the name, pointing at the built viewer; the other none.
set(bus_dir ${CMAKE_CURRENT_BINARY_DIR}/bus)
file(GENERATE OUTPUT ${bus_dir}/services/drafton.application.service
     CONTENT "[D-BUS Service]\nName=drafton.application\nExec=$<TARGET_FILE:drafton>\n")
set(TW_SERVICE_DIR "<servicedir>${bus_dir}/services</servicedir>")
configure_file(support/session.conf.in ${bus_dir}/with-service.conf @ONLY)
set(TW_SERVICE_DIR "")
configure_file(support/session.conf.in ${bus_dir}/without-service.conf @ONLY)
set(bus_environment "QT_QPA_PLATFORM=offscreen")

# tw_add_qt_test_program(AREA LINKED...): the folder's program, with a Qt application.
function(tw_add_qt_test_program area)
  tw_add_test_program(${area} ${ARGN} Qt6::Test Qt6::Widgets)
  string(REPLACE "/" "_" name ${area})
  target_sources(tests_${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/support/qt_test_main.cpp)
  target_compile_definitions(tests_${name} PRIVATE TW_DRAFTON="$<TARGET_FILE:drafton>")
  add_dependencies(tests_${name} drafton)
endfunction()

# tw_bus_test(NAME PROGRAM FILTER BUS): the program's tests of FILTER, on a private bus of
# the BUS configuration (with-service, without-service) or, when BUS is "", on none.
function(tw_bus_test name program filter config)
  if(config)
    set(command ${TW_DBUS_RUN_SESSION} --config-file=${bus_dir}/${config}.conf --
                $<TARGET_FILE:${program}>)
  else()
    set(command $<TARGET_FILE:${program}>)
  endif()
  add_test(NAME bus.${name} COMMAND ${command} --gtest_filter=${filter})
  set_tests_properties(bus.${name} PROPERTIES LABELS bus TIMEOUT 600
                       ENVIRONMENT "${bus_environment}")
endfunction()

tw_add_qt_test_program(drafton/wire drafton_wire)
tw_bus_test(wire tests_drafton_wire "*" "")

tw_add_qt_test_program(drafton/viewer/model drafton_viewer_model drafton_viewer)
tw_bus_test(viewer_model tests_drafton_viewer_model "*" "")

tw_add_qt_test_program(drafton/remote drafton_remote drafton_host tw_driver)
tw_bus_test(remote_records tests_drafton_remote "Model*" "")
tw_bus_test(no_service tests_drafton_remote "NoService.*" without-service)
tw_bus_test(start_by_name tests_drafton_remote "StartByName.*" with-service)
tw_bus_test(no_bus tests_drafton_remote "NoBus.*" "")
set_tests_properties(bus.no_bus PROPERTIES ENVIRONMENT
                     "${bus_environment};DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent/bus")
tw_bus_test(direct_link tests_drafton_remote "DirectLink*" without-service)

tw_add_qt_test_program(drafton/viewer drafton_viewer drafton_remote drafton_host tw_driver
                       tw_bus_labels)
tw_bus_test(viewer_widgets tests_drafton_viewer "ViewerWidgets*" "")
tw_bus_test(running_viewer tests_drafton_viewer "RunningViewer.*" without-service)
tw_bus_test(annotations tests_drafton_viewer "Annotations*" without-service)

# A drawing as the viewer draws it, saved as a picture (not a test; see the file).
add_executable(viewer_screenshot drafton/viewer/tools/viewer_screenshot.cpp)
set_target_properties(viewer_screenshot PROPERTIES RUNTIME_OUTPUT_DIRECTORY
                      ${CMAKE_CURRENT_BINARY_DIR}/drafton)
target_link_libraries(viewer_screenshot PRIVATE drafton_viewer drafton_host tw_driver Qt6::Test
                      tw_warnings)
